// chunk_light.cpp: the chunk's light passes (worker thread, inside the chunk's
// own job). Light spreads one level per step through every block (two across
// a chunk corner), sky light never upward. A pass ends at the least light map
// that holds its seeds and is closed under spreading; because spreading
// ignores blocks, that map is a separable distance transform, computed here by
// sweeping whole rows at once instead of walking a voxel queue. The result is
// the same as the queue walk voxel for voxel (the unit tests keep a queue
// version and compare). The light array is only written under the chunk's
// exclusive data lock; neighbours are copied under their shared locks first,
// never while holding our own.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "chunk.h"
#include "coordinates.h"

namespace {

constexpr int SLICE = CHUNK_SIZE * WORLD_HEIGHT_LIMIT;  // one x slab: 32 z columns of 128

// Light levels plus one (1..10) per voxel, so a level minus one never wraps
// and whole rows can be spread with plain byte maximums.
struct LightPlanes {
    uint8_t sky[BLOCKS_IN_CHUNK];
    uint8_t block[BLOCKS_IN_CHUNK];
};

LightPlanes& Planes() {
    thread_local std::unique_ptr<LightPlanes> planes = std::make_unique<LightPlanes>();
    return *planes;
}

void UnpackSky(const uint8_t* levels, uint8_t* sky) {
    for (int i = 0; i < BLOCKS_IN_CHUNK; ++i) sky[i] = static_cast<uint8_t>((levels[i] >> 4) + 1);
}

void UnpackBlock(const uint8_t* levels, uint8_t* block) {
    for (int i = 0; i < BLOCKS_IN_CHUNK; ++i) block[i] = static_cast<uint8_t>((levels[i] & 0x0F) + 1);
}

void Pack(const uint8_t* sky, const uint8_t* block, uint8_t* levels) {
    for (int i = 0; i < BLOCKS_IN_CHUNK; ++i) levels[i] = static_cast<uint8_t>(((sky[i] - 1) << 4) | (block[i] - 1));
}

// cell = max(cell, from - 1) over `count` cells.
void SpreadRow(uint8_t* cells, const uint8_t* from, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t lowered = static_cast<uint8_t>(from[i] - 1);
        cells[i] = cells[i] > lowered ? cells[i] : lowered;
    }
}

void SpreadAlongX(uint8_t* plane) {
    for (int x = 1; x < CHUNK_SIZE; ++x) SpreadRow(plane + x * SLICE, plane + (x - 1) * SLICE, SLICE);
    for (int x = CHUNK_SIZE - 2; x >= 0; --x) SpreadRow(plane + x * SLICE, plane + (x + 1) * SLICE, SLICE);
}

void SpreadAlongZ(uint8_t* plane) {
    for (int x = 0; x < CHUNK_SIZE; ++x) {
        uint8_t* slab = plane + x * SLICE;
        for (int z = 1; z < CHUNK_SIZE; ++z) SpreadRow(slab + z * 128, slab + (z - 1) * 128, 128);
        for (int z = CHUNK_SIZE - 2; z >= 0; --z) SpreadRow(slab + z * 128, slab + (z + 1) * 128, 128);
    }
}

void SpreadDownColumn(uint8_t* column) {
    for (int y = WORLD_HEIGHT_LIMIT - 2; y >= 0; --y) column[y] = std::max(column[y], uint8_t(column[y + 1] - 1));
}

void SpreadUpColumn(uint8_t* column) {
    for (int y = 1; y < WORLD_HEIGHT_LIMIT; ++y) column[y] = std::max(column[y], uint8_t(column[y - 1] - 1));
}

// The highest voxel of a column that is not see-through, or -1. Works eight
// voxels at a time: a kind above 5 (all kinds are below 128) sets the high
// bit of its byte when 0x7A is added.
int HighestOpaque(const BlockID* column) {
    constexpr uint64_t ADD = 0x7A7A7A7A7A7A7A7Aull;
    constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
    for (int w = WORLD_HEIGHT_LIMIT / 8 - 1; w >= 0; --w) {
        uint64_t word;
        std::memcpy(&word, column + 8 * w, sizeof(word));
        const uint64_t opaque = (word + ADD) & HIGH_BITS;
        if (opaque) return 8 * w + (63 - std::countl_zero(opaque)) / 8;
    }
    return -1;
}

constexpr uint8_t FULL = 10;  // level 9, stored plus one

// Block-light seeds: a minilight voxel has level 9; a light block gives 9 to
// each see-through axis neighbour inside the chunk. Marks every column that
// received a seed; false when there is no light source at all.
bool SeedBlockLight(const BlockID* blocks, uint8_t* block, bool* seeded_columns) {
    bool seeded = false;
    for (const BlockID source : {BlockID::minilight, BlockID::light}) {
        const auto* begin = reinterpret_cast<const uint8_t*>(blocks);
        const auto* end = begin + BLOCKS_IN_CHUNK;
        for (const uint8_t* p = begin; (p = static_cast<const uint8_t*>(std::memchr(p, int(source), end - p)));
             ++p) {
            seeded = true;
            const int index = static_cast<int>(p - begin);
            const int x = index / 4096, z = (index / 128) % 32, y = index % 128;
            if (source == BlockID::minilight) {
                block[index] = FULL;
                seeded_columns[x * CHUNK_SIZE + z] = true;
                continue;
            }
            static constexpr int OFFSETS[6][3] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
            for (const auto& o : OFFSETS) {
                const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
                if (!BlockIsInChunk(nx, ny, nz) || !BlockIsSeeThrough(blocks[GetChunkIndex(nx, ny, nz)])) continue;
                block[GetChunkIndex(nx, ny, nz)] = FULL;
                seeded_columns[nx * CHUNK_SIZE + nz] = true;
            }
        }
    }
    return seeded;
}

// The slices of the eight neighbours that face this chunk.
struct NeighborFaces {
    bool present[8];
    BlockID blocks[8][SLICE];
    uint8_t light[8][SLICE];
};

NeighborFaces& Faces() {
    thread_local std::unique_ptr<NeighborFaces> faces = std::make_unique<NeighborFaces>();
    return *faces;
}

// Per neighbour: the slice of it to copy (axis, position) and, for corners,
// the column inside that slice; then my voxels it faces.
struct NeighborSide {
    int axis;
    int position;
    int corner_column;  // index of the other horizontal coordinate; -1 for edges
    int my_x;           // my column for corners, or my slab for x edges
    int my_z;
};
constexpr NeighborSide SIDES[8] = {
    {2, 0, -1, -1, 31},   // (x, z+1): its z 0 faces my z 31
    {0, 0, -1, 31, -1},   // (x+1, z): its x 0 faces my x 31
    {2, 31, -1, -1, 0},   // (x, z-1)
    {0, 31, -1, 0, -1},   // (x-1, z)
    {0, 0, 0, 31, 31},    // (x+1, z+1): its (0, 0) with my (31, 31)
    {0, 31, 0, 0, 31},    // (x-1, z+1): its (31, 0) with my (0, 31)
    {0, 0, 31, 31, 0},    // (x+1, z-1): its (0, 31) with my (31, 0)
    {0, 31, 31, 0, 0},    // (x-1, z-1): its (31, 31) with my (0, 0)
};

struct Raised {
    bool sky = false;
    bool block = false;
};

void RaiseTo(uint8_t& cell, int value, bool& raised) {
    if (cell < value) {
        cell = static_cast<uint8_t>(value);
        raised = true;
    }
}

// One voxel pair across a side (loss 1) or a corner (loss 2).
void SeedPair(const BlockID* blocks, LightPlanes& planes, int my_index, BlockID their_block, uint8_t their_light,
              int loss, Raised& raised) {
    if (!BlockIsSeeThrough(blocks[my_index])) return;
    const int their_sky = their_light >> 4;
    const int their_block_level = their_light & 0x0F;
    if (their_sky >= loss) RaiseTo(planes.sky[my_index], their_sky - loss + 1, raised.sky);
    if (their_block == BlockID::light) {
        const uint8_t level = static_cast<uint8_t>(FULL - (loss - 1));
        if (loss == 1) {
            RaiseTo(planes.block[my_index], level, raised.block);
        } else {
            planes.block[my_index] = level;  // across a corner: 8, whatever it was
            raised.block = true;
        }
    } else if (their_block_level >= loss) {
        RaiseTo(planes.block[my_index], their_block_level - loss + 1, raised.block);
    }
}

void SeedEdge(const BlockID* blocks, LightPlanes& planes, const NeighborFaces& faces, int n, Raised& raised) {
    const NeighborSide& side = SIDES[n];
    for (int u = 0; u < CHUNK_SIZE; ++u) {
        for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y) {
            const int my_index = side.axis == 0 ? GetChunkIndex(side.my_x, y, u) : GetChunkIndex(u, y, side.my_z);
            const int their = u * 128 + y;
            SeedPair(blocks, planes, my_index, faces.blocks[n][their], faces.light[n][their], 1, raised);
        }
    }
}

void SeedCorner(const BlockID* blocks, LightPlanes& planes, const NeighborFaces& faces, int n, Raised& raised) {
    const NeighborSide& side = SIDES[n];
    for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y) {
        const int their = side.corner_column * 128 + y;
        SeedPair(blocks, planes, GetChunkIndex(side.my_x, y, side.my_z), faces.blocks[n][their],
                 faces.light[n][their], 2, raised);
    }
}

template <typename Fn>
void ForEachBorderColumn(Fn fn) {
    for (int x = 0; x < CHUNK_SIZE; ++x) {
        for (int z = 0; z < CHUNK_SIZE; ++z) {
            if (x == 0 || x == CHUNK_SIZE - 1 || z == 0 || z == CHUNK_SIZE - 1) fn(GetChunkIndex(x, 0, z));
        }
    }
}

}  // namespace

void Chunk::BuildLightmapInternal() {
    SetState(ChunkState::LIGHT_INTERNAL);
    {
        std::unique_lock lock(data_mutex_);
        LightPlanes& planes = Planes();
        UnpackSky(lightmap_.Data(), planes.sky);
        std::memset(planes.block, 1, sizeof(planes.block));
        for (int x = 0; x < CHUNK_SIZE; ++x) {
            for (int z = 0; z < CHUNK_SIZE; ++z) {
                const int base = GetChunkIndex(x, 0, z);
                uint8_t* sky = planes.sky + base;
                const int floor = HighestOpaque(blocks_ + base);
                std::memset(sky + floor + 1, FULL, static_cast<size_t>(WORLD_HEIGHT_LIMIT - 1 - floor));
                // The open run's light falling below its floor (sky light
                // already here is closed under spreading and stays).
                for (int k = 0; k < 8 && floor - k >= 0; ++k) {
                    sky[floor - k] = std::max(sky[floor - k], uint8_t(FULL - 1 - k));
                }
            }
        }
        bool seeded_columns[CHUNK_SIZE * CHUNK_SIZE] = {};
        const bool any_block_light = SeedBlockLight(blocks_, planes.block, seeded_columns);
        SpreadAlongX(planes.sky);
        SpreadAlongZ(planes.sky);
        if (any_block_light) {
            for (int c = 0; c < CHUNK_SIZE * CHUNK_SIZE; ++c) {
                if (!seeded_columns[c]) continue;
                uint8_t* column = planes.block + c * 128;
                SpreadDownColumn(column);
                SpreadUpColumn(column);
            }
            SpreadAlongX(planes.block);
            SpreadAlongZ(planes.block);
        }
        Pack(planes.sky, planes.block, lightmap_.Data());
    }
    SetState(ChunkState::INTERNAL_DONE);
}

void Chunk::BuildLightmapExternal() {
    SetState(ChunkState::LIGHT_EXTERNAL);
    NeighborFaces& faces = Faces();
    for (int n = 0; n < 8; ++n) {
        faces.present[n] = job_.neighbors[n] != nullptr;
        if (faces.present[n]) {
            job_.neighbors[n]->CopySideSlice(SIDES[n].axis, SIDES[n].position, faces.blocks[n], faces.light[n]);
        }
    }
    std::unique_lock lock(data_mutex_);
    LightPlanes& planes = Planes();
    UnpackSky(lightmap_.Data(), planes.sky);
    UnpackBlock(lightmap_.Data(), planes.block);
    Raised raised;
    for (int n = 0; n < 8; ++n) {
        if (!faces.present[n]) continue;
        if (n < 4) {
            SeedEdge(blocks_, planes, faces, n, raised);
        } else {
            SeedCorner(blocks_, planes, faces, n, raised);
        }
    }
    if (raised.sky) {
        ForEachBorderColumn([&](int base) { SpreadDownColumn(planes.sky + base); });
        SpreadAlongX(planes.sky);
        SpreadAlongZ(planes.sky);
    }
    if (raised.block) {
        ForEachBorderColumn([&](int base) {
            SpreadDownColumn(planes.block + base);
            SpreadUpColumn(planes.block + base);
        });
        SpreadAlongX(planes.block);
        SpreadAlongZ(planes.block);
    }
    if (raised.sky || raised.block) Pack(planes.sky, planes.block, lightmap_.Data());
}

SunTerms ComputeSunTerms(const SunValues& sun) {
    SunTerms terms;
    terms.sunlight_direction = sun.sunlight_direction;
    terms.sin_world_time = std::sin(sun.skybox_angle_clamped + SUN_ANGLE_OFFSET);
    terms.ambient_light = terms.sin_world_time >= 0.0f ? 0.5f * terms.sin_world_time : -0.25f * terms.sin_world_time;
    terms.sunlight_factor = terms.ambient_light + 0.5f;
    return terms;
}

glm::vec2 ComputeVertexLight(BlockID block, int sky_level, int block_level, glm::vec3 normal, const SunTerms& sun) {
    if (BlockEmitsLight(block)) return {2.0f, 2.0f};
    const float dot = std::max(0.0f, glm::dot(sun.sunlight_direction, normal));
    const float sky = static_cast<float>(sky_level) * 11.111111f;
    const float blk = static_cast<float>(block_level) * 11.111111f;
    const double ambient = sun.ambient_light;
    const double corrected = (static_cast<double>(sky) * ambient + (1.0 - ambient) * sky * dot) * sun.sunlight_factor;
    const double scaled = corrected != 0.0 ? corrected / 100.0 * 68.0 + 32.0 : 0.0;
    if (sun.sin_world_time > 0.0f) {
        const float both = static_cast<float>(std::max(scaled, static_cast<double>(blk)) / 100.0);
        return {both, both};
    }
    const double red_green = scaled * sun.sunlight_factor * 0.01 + blk / 100.0;
    const double blue = scaled * 0.01 + blk / 100.0;
    return {static_cast<float>(std::clamp(red_green, 0.0, 1.0)), static_cast<float>(std::clamp(blue, 0.0, 1.0))};
}
