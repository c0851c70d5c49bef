// chunk_mesh.cpp: greedy meshing, vertex building and vertex relighting (worker
// thread, inside the chunk's own job). Faces are collected slice by slice
// (x slices, z slices, then y slices) into masks that are merged into quads
// before the next slice. Masks are filled only where the two voxel layers
// differ (equal blocks never show a face), found eight bytes at a time, and
// every merge clears what it consumed, so the per-thread masks are all empty
// between builds. The mesh arrays are written only under `mesh_mutex_`; the
// blocks and light are read under the data locks (neighbours copied first).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "block.h"
#include "chunk.h"
#include "coordinates.h"

namespace {

constexpr int SLICE = CHUNK_SIZE * WORLD_HEIGHT_LIMIT;

// Mask cell: block | light << 8 | back_face << 16; 0 is no face.
using MaskCell = uint32_t;
constexpr MaskCell BACK_FACE = 1u << 16;

MaskCell MakeCell(BlockID block, uint8_t light, bool back_face) {
    return static_cast<MaskCell>(block) | (static_cast<MaskCell>(light) << 8) | (back_face ? BACK_FACE : 0u);
}

// For a lower voxel a and an upper voxel b: 0 no face, 1 a's face toward b,
// 2 b's face toward a.
struct FaceTable {
    uint8_t sides[64][64];
    FaceTable() : sides() {
        for (int a = 0; a < BLOCK_KIND_COUNT; ++a) {
            for (int b = 0; b < BLOCK_KIND_COUNT; ++b) {
                const auto ba = static_cast<BlockID>(a);
                const auto bb = static_cast<BlockID>(b);
                sides[a][b] = ShouldRenderFace(ba, bb) ? 1 : ShouldRenderFace(bb, ba) ? 2 : 0;
            }
        }
    }
};

const FaceTable& Faces() {
    static const FaceTable table;
    return table;
}

MaskCell FaceCell(const FaceTable& faces, BlockID a, BlockID b, uint8_t light_a, uint8_t light_b) {
    switch (faces.sides[static_cast<uint8_t>(a) & 63][static_cast<uint8_t>(b) & 63]) {
        case 1: return MakeCell(a, light_b, false);
        case 2: return MakeCell(b, light_a, true);
        default: return 0;
    }
}

uint64_t Load64(const void* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The range [lo, hi) of y where two 128-byte columns differ; false if none.
bool DifferingRange(const BlockID* a, const BlockID* b, int& lo, int& hi) {
    int first = -1, last = -1;
    uint64_t first_bits = 0, last_bits = 0;
    for (int w = 0; w < 16; ++w) {
        const uint64_t diff = Load64(a + 8 * w) ^ Load64(b + 8 * w);
        if (!diff) continue;
        if (first < 0) {
            first = w;
            first_bits = diff;
        }
        last = w;
        last_bits = diff;
    }
    if (first < 0) return false;
    lo = first * 8 + std::countr_zero(first_bits) / 8;
    hi = last * 8 + (63 - std::countl_zero(last_bits)) / 8 + 1;
    return true;
}

// Scratch of one meshing thread. Every mask is all zero between builds.
struct MeshScratch {
    MaskCell side_mask[SLICE];      // x or z slice: row (z or x) * 128 + y
    int16_t row_lo[CHUNK_SIZE];     // per row, the cells [lo, hi) that were filled
    int16_t row_hi[CHUNK_SIZE];
    MaskCell y_masks[WORLD_HEIGHT_LIMIT][CHUNK_SIZE * CHUNK_SIZE];  // y slice: x * 32 + z
    bool y_used[WORLD_HEIGHT_LIMIT];
    int16_t y_row_lo[WORLD_HEIGHT_LIMIT][CHUNK_SIZE];  // per y slice and row x, the cells [lo, hi) set
    int16_t y_row_hi[WORLD_HEIGHT_LIMIT][CHUNK_SIZE];
    BlockID left_blocks[SLICE];  // left neighbour's x 31: z * 128 + y
    uint8_t left_light[SLICE];
    BlockID back_blocks[SLICE];  // back neighbour's z 31: x * 128 + y
    uint8_t back_light[SLICE];
};

MeshScratch& Scratch() {
    thread_local std::unique_ptr<MeshScratch> scratch = std::make_unique<MeshScratch>();
    return *scratch;
}

// Merges one mask (rows along the first index, cells along the second) and
// clears it. Rows hold faces only in [lo, hi). `emit(row, cell, width, height, mask_cell)`.
template <typename Emit>
void MergeMask(MaskCell* mask, int rows, int cells, const int16_t* lo, const int16_t* hi, Emit emit) {
    for (int r = 0; r < rows; ++r) {
        MaskCell* row = mask + r * cells;
        for (int c = lo[r]; c < hi[r]; ++c) {
            const MaskCell cell = row[c];
            if (!cell) continue;
            int height = 1;
            while (c + height < hi[r] && row[c + height] == cell) ++height;
            int width = 1;
            for (; r + width < rows; ++width) {
                const int k = r + width;
                if (c < lo[k] || c + height > hi[k]) break;
                const MaskCell* next = mask + k * cells;
                bool equal = true;
                for (int j = c; j < c + height && equal; ++j) equal = next[j] == cell;
                if (!equal) break;
            }
            for (int k = r; k < r + width; ++k) std::fill_n(mask + k * cells + c, height, MaskCell{0});
            emit(r, c, width, height, cell);
            c += height - 1;
        }
    }
}

BlockID CellBlock(MaskCell cell) { return static_cast<BlockID>(cell & 0xFF); }
uint8_t CellLight(MaskCell cell) { return static_cast<uint8_t>((cell >> 8) & 0xFF); }
bool CellBackFace(MaskCell cell) { return (cell & BACK_FACE) != 0; }

MeshQuad MakeQuad(MaskCell cell, glm::ivec3 base, glm::vec3 du, glm::vec3 dv, bool back_face) {
    return MeshQuad{CellBlock(cell), base, du, dv, back_face, CellLight(cell)};
}

// Copies a neighbour's slice, or air in the dark when there is none.
void CopyNeighborSlice(const Chunk* neighbor, int axis, int position, BlockID* blocks, uint8_t* light) {
    if (neighbor) {
        neighbor->CopySideSlice(axis, position, blocks, light);
    } else {
        std::memset(blocks, 0, SLICE);
        std::memset(light, 0, SLICE);
    }
}

// What x or z slices are meshed from: the chunk's blocks and light, and the
// neighbour's copied slice that lies before slice 0 (z * 128 + y or x * 128 + y).
struct SideLayers {
    const BlockID* blocks;
    const uint8_t* light;
    const BlockID* edge_blocks;
    const uint8_t* edge_light;
};

// One x slice (AXIS 0, pairs (x - 1, x), mask rows z) or z slice (AXIS 2,
// pairs (z - 1, z), mask rows x); cells run along y. du x dv of an x slice's
// quad points down the axis and of a z slice's up it, so the z slices flip
// the back-face flag to keep every face turned the same way.
template <int AXIS>
void MeshSideSlice(int slice, const SideLayers& layers, const FaceTable& faces, MeshScratch& s,
                   std::vector<MeshQuad>& quads) {
    static_assert(AXIS == 0 || AXIS == 2);
    constexpr bool X_SLICE = AXIS == 0;
    const auto column = [](int slice_at, int row) {
        return X_SLICE ? GetChunkIndex(slice_at, 0, row) : GetChunkIndex(row, 0, slice_at);
    };
    for (int row = 0; row < CHUNK_SIZE; ++row) {
        const BlockID* a = slice == 0 ? layers.edge_blocks + row * 128 : layers.blocks + column(slice - 1, row);
        const uint8_t* la = slice == 0 ? layers.edge_light + row * 128 : layers.light + column(slice - 1, row);
        const BlockID* b = layers.blocks + column(slice, row);
        const uint8_t* lb = layers.light + column(slice, row);
        int lo = 0, hi = 0;
        DifferingRange(a, b, lo, hi);
        s.row_lo[row] = static_cast<int16_t>(lo);
        s.row_hi[row] = static_cast<int16_t>(hi);
        for (int y = lo; y < hi; ++y) s.side_mask[row * 128 + y] = FaceCell(faces, a[y], b[y], la[y], lb[y]);
    }
    MergeMask(s.side_mask, CHUNK_SIZE, 128, s.row_lo, s.row_hi, [&](int row, int y, int w, int h, MaskCell c) {
        const glm::ivec3 base = X_SLICE ? glm::ivec3(slice, y, row) : glm::ivec3(row, y, slice);
        const glm::vec3 du = X_SLICE ? glm::vec3(0, 0, w) : glm::vec3(w, 0, 0);
        quads.push_back(MakeQuad(c, base, du, {0, h, 0}, CellBackFace(c) == X_SLICE));
    });
}

}  // namespace

std::vector<MeshQuad> Chunk::GreedyMesh(const AdjacentNeighbors& neighbors) {
    MeshScratch& s = Scratch();
    const FaceTable& faces = Faces();
    CopyNeighborSlice(neighbors[3], 0, CHUNK_SIZE - 1, s.left_blocks, s.left_light);
    CopyNeighborSlice(neighbors[2], 2, CHUNK_SIZE - 1, s.back_blocks, s.back_light);

    std::vector<MeshQuad> quads;
    quads.reserve(1600);
    std::shared_lock lock(data_mutex_);
    const uint8_t* light = lightmap_.Data();

    const SideLayers x_layers{blocks_, light, s.left_blocks, s.left_light};
    for (int x = 0; x < CHUNK_SIZE; ++x) MeshSideSlice<0>(x, x_layers, faces, s, quads);
    const SideLayers z_layers{blocks_, light, s.back_blocks, s.back_light};
    for (int z = 0; z < CHUNK_SIZE; ++z) MeshSideSlice<2>(z, z_layers, faces, s, quads);

    // y slices: pairs (y, y + 1) for y 0..126; masks rows x, cells z.
    std::fill(std::begin(s.y_used), std::end(s.y_used), false);
    for (int x = 0; x < CHUNK_SIZE; ++x) {
        for (int z = 0; z < CHUNK_SIZE; ++z) {
            const int base = GetChunkIndex(x, 0, z);
            const BlockID* column = blocks_ + base;
            const uint8_t* column_light = light + base;
            const auto add_pair = [&](int y) {
                const MaskCell cell = FaceCell(faces, column[y], column[y + 1], column_light[y], column_light[y + 1]);
                if (!cell) return;
                if (!s.y_used[y]) {
                    s.y_used[y] = true;
                    std::fill_n(s.y_row_lo[y], CHUNK_SIZE, int16_t{CHUNK_SIZE});
                    std::fill_n(s.y_row_hi[y], CHUNK_SIZE, int16_t{0});
                }
                s.y_masks[y][x * CHUNK_SIZE + z] = cell;
                s.y_row_lo[y][x] = std::min<int16_t>(s.y_row_lo[y][x], static_cast<int16_t>(z));
                s.y_row_hi[y][x] = static_cast<int16_t>(z + 1);
            };
            for (int w = 0; w < 15; ++w) {
                uint64_t diff = Load64(column + 8 * w) ^ Load64(column + 8 * w + 1);
                while (diff) {
                    const int byte = std::countr_zero(diff) / 8;
                    add_pair(8 * w + byte);
                    diff &= ~(0xFFull << (8 * byte));
                }
            }
            for (int y = 120; y < WORLD_HEIGHT_LIMIT - 1; ++y) {
                if (column[y] != column[y + 1]) add_pair(y);
            }
        }
    }
    for (int y = 0; y < WORLD_HEIGHT_LIMIT - 1; ++y) {
        if (!s.y_used[y]) continue;
        MergeMask(s.y_masks[y], CHUNK_SIZE, CHUNK_SIZE, s.y_row_lo[y], s.y_row_hi[y],
                  [&](int x, int z, int w, int h, MaskCell c) {
                      quads.push_back(MakeQuad(c, {x, y, z}, {w, 0, 0}, {0, 0, h}, CellBackFace(c)));
                  });
    }
    return quads;
}

namespace {

glm::vec3 InwardNormal(const MeshQuad& quad) {
    const glm::vec3 n = glm::normalize(glm::cross(quad.du, quad.dv));
    return quad.back_face ? -n : n;
}

// Appends one quad's four vertices and six indices. Indices restart every
// MAX_QUADS_PER_DRAW quads (each range is drawn with its own base vertex).
void AppendQuad(std::vector<BlockVertex>& vertices, std::vector<uint16_t>& indices, const MeshQuad& quad,
                glm::vec3 origin, glm::vec3 normal, glm::vec2 tile, glm::vec2 light) {
    const size_t quad_number = vertices.size() / 4;
    const auto b = static_cast<uint16_t>((quad_number % MAX_QUADS_PER_DRAW) * 4);
    const float w = std::abs(quad.du.x + quad.du.y + quad.du.z);
    const float h = std::abs(quad.dv.x + quad.dv.y + quad.dv.z);
    vertices.push_back({origin, {0.0f, 0.0f, tile}, normal, light});
    vertices.push_back({origin + quad.dv, {0.0f, h, tile}, normal, light});
    vertices.push_back({origin + quad.du + quad.dv, {w, h, tile}, normal, light});
    vertices.push_back({origin + quad.du, {w, 0.0f, tile}, normal, light});
    if (!quad.back_face) {
        indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b});
    } else {
        indices.insert(indices.end(), {b, uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), b});
    }
}

}  // namespace

void Chunk::BuildVertices() {
    std::lock_guard mesh_lock(mesh_mutex_);
    SetState(ChunkState::BUILDING_VERTICES);
    const SunTerms sun = ComputeSunTerms(job_.sun);
    const std::vector<MeshQuad> quads =
        GreedyMesh({job_.neighbors[0], job_.neighbors[1], job_.neighbors[2], job_.neighbors[3]});
    static const auto tile_origins = GetAtlasTileOrigins();

    opaque_vertices_.clear();
    opaque_indices_.clear();
    transparent_vertices_.clear();
    transparent_indices_.clear();
    const glm::vec3 chunk_origin(static_cast<float>(coords_.x * CHUNK_SIZE), 0.0f,
                                 static_cast<float>(coords_.z * CHUNK_SIZE));
    for (const MeshQuad& quad : quads) {
        const glm::vec3 normal = InwardNormal(quad);
        const int column = normal.y > 0.0f ? 2 : normal.y < 0.0f ? 0 : 1;
        const auto tiles = tile_origins.find(quad.block);
        const glm::vec2 tile = tiles == tile_origins.end() ? glm::vec2(0.0f) : tiles->second[column];
        const glm::vec3 origin = chunk_origin + glm::vec3(static_cast<float>(quad.base_coords.x) - 0.5f,
                                                         static_cast<float>(quad.base_coords.y) +
                                                             (normal.y != 0.0f ? 0.5f : -0.5f),
                                                         static_cast<float>(quad.base_coords.z) - 0.5f);
        const glm::vec2 light = ComputeVertexLight(quad.block, quad.light >> 4, quad.light & 0x0F, normal, sun);
        if (BlockIsSeeThrough(quad.block)) {
            AppendQuad(transparent_vertices_, transparent_indices_, quad, origin, normal, tile, light);
        } else {
            AppendQuad(opaque_vertices_, opaque_indices_, quad, origin, normal, tile, light);
        }
    }
    meshes_built_.fetch_add(1, std::memory_order_release);
    SetState(ChunkState::READY_TO_UPLOAD);
}

void Chunk::UpdateVertexLighting() {
    std::lock_guard mesh_lock(mesh_mutex_);
    SetState(ChunkState::UPDATING_VERTEX_LIGHTING);
    const SunTerms sun = ComputeSunTerms(job_.sun);
    MeshScratch& s = Scratch();
    CopyNeighborSlice(job_.neighbors[3], 0, CHUNK_SIZE - 1, s.left_blocks, s.left_light);
    CopyNeighborSlice(job_.neighbors[2], 2, CHUNK_SIZE - 1, s.back_blocks, s.back_light);
    std::shared_lock lock(data_mutex_);
    const glm::ivec3 chunk_origin(coords_.x * CHUNK_SIZE, 0, coords_.z * CHUNK_SIZE);
    const auto light_byte_at = [&](glm::ivec3 local) -> uint8_t {
        if (local.y < 0 || local.y >= WORLD_HEIGHT_LIMIT) return 0;
        if (local.x == -1 && local.z >= 0 && local.z < CHUNK_SIZE) return s.left_light[local.z * 128 + local.y];
        if (local.z == -1 && local.x >= 0 && local.x < CHUNK_SIZE) return s.back_light[local.x * 128 + local.y];
        if (!BlockIsInChunk(local.x, local.y, local.z)) return 0;
        return lightmap_.GetCombinedLight(local);
    };
    const auto relight = [&](std::vector<BlockVertex>& vertices) {
        for (size_t q = 0; q + 3 < vertices.size(); q += 4) {
            if (vertices[q].light.x == 2.0f) continue;
            const glm::vec3 n = vertices[q].face_normal;
            const glm::vec3 p = vertices[q].position + glm::vec3(0.5f) - 0.5f * n;
            const glm::ivec3 voxel(std::floor(p.x), std::floor(p.y), std::floor(p.z));
            const uint8_t byte = light_byte_at(voxel - chunk_origin);
            const glm::vec2 light = ComputeVertexLight(BlockID::air, byte >> 4, byte & 0x0F, n, sun);
            for (size_t v = q; v < q + 4; ++v) vertices[v].light = light;
        }
    };
    relight(opaque_vertices_);
    relight(transparent_vertices_);
    meshes_built_.fetch_add(1, std::memory_order_release);
    SetState(ChunkState::READY_TO_UPLOAD);
}
