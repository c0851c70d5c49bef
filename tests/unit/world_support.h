// world_support.h: shared pieces of the world tests: a fixture that runs
// chunks headless in a temporary moon slot, block-array hashing, and plain
// voxel-queue versions of the light passes and of the greedy mesher written
// straight from their rules. The game's faster versions must match these
// byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "block.h"
#include "chunk.h"
#include "chunk_generation.h"
#include "chunk_manager.h"
#include "coordinates.h"
#include "test_support.h"

inline uint64_t HashBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

inline uint64_t HashBlocks(const BlockID* blocks) { return HashBytes(blocks, BLOCKS_IN_CHUNK); }

// Runs a job's tasks on this thread, capturing its inputs first as a dispatch does.
inline void RunTasks(Chunk* chunk, std::initializer_list<ChunkTaskFn> tasks) {
    chunk->PrepareJob();
    for (ChunkTaskFn task : tasks) (chunk->*task)();
}

// A temporary moon slot with a chunk manager whose chunks are run by hand.
class WorldFixture : public ::testing::Test {
protected:
    static constexpr int SLOT = 1;

    WorldFixture() {
        root_.InitStorage();
        manager_.SetWorld(SLOT, terrain_);
    }

    void SetTerrain(const TerrainSettings& terrain) {
        terrain_ = terrain;
        manager_.SetWorld(SLOT, terrain_);
    }

    Chunk* Make(int x, int z, bool border = false) { return manager_.CreateChunk({x, 0, z}, border); }

    // Fills a chunk by `fill(x, y, z)` and marks it loaded.
    template <typename Fill>
    Chunk* MakeFilled(int cx, int cz, Fill fill) {
        Chunk* chunk = Make(cx, cz);
        for (int x = 0; x < CHUNK_SIZE; ++x)
            for (int z = 0; z < CHUNK_SIZE; ++z)
                for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y) chunk->GetBlocks()[GetChunkIndex(x, y, z)] = fill(x, y, z);
        chunk->SetState(ChunkState::LOADING_BLOCKS);
        return chunk;
    }

    TempDataRoot root_;
    TerrainSettings terrain_{12345, 0.5f, 0.5f};
    ChunkManager manager_;
};

// ---- plain reference versions -------------------------------------------------

namespace reference {

struct ChunkData {
    const BlockID* blocks;
    const uint8_t* light;
};

inline void SpreadQueue(uint8_t* levels, std::deque<int>& queue) {
    while (!queue.empty()) {
        const int index = queue.front();
        queue.pop_front();
        const int x = index / 4096, z = (index / 128) % 32, y = index % 128;
        const int sky = std::max(0, (levels[index] >> 4) - 1);
        const int blk = std::max(0, (levels[index] & 15) - 1);
        const int offsets[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
        for (int k = 0; k < 6; ++k) {
            const int nx = x + offsets[k][0], ny = y + offsets[k][1], nz = z + offsets[k][2];
            if (!BlockIsInChunk(nx, ny, nz)) continue;
            const int n = GetChunkIndex(nx, ny, nz);
            bool raised = false;
            if (k != 1 && (levels[n] >> 4) < sky) {
                levels[n] = static_cast<uint8_t>((sky << 4) | (levels[n] & 15));
                raised = true;
            }
            if ((levels[n] & 15) < blk) {
                levels[n] = static_cast<uint8_t>((levels[n] & 0xF0) | blk);
                raised = true;
            }
            if (raised) queue.push_back(n);
        }
    }
}

inline void SetSky(uint8_t& b, int level) { b = static_cast<uint8_t>((level << 4) | (b & 15)); }
inline void SetBlk(uint8_t& b, int level) { b = static_cast<uint8_t>((b & 0xF0) | level); }

inline void InternalLight(const BlockID* blocks, uint8_t* levels) {
    for (int i = 0; i < BLOCKS_IN_CHUNK; ++i) levels[i] &= 0xF0;
    std::deque<int> queue;
    for (int x = 0; x < 32; ++x) {
        for (int z = 0; z < 32; ++z) {
            bool open = true;
            for (int y = 127; y >= 0; --y) {
                const int i = GetChunkIndex(x, y, z);
                if (open) {
                    if (static_cast<int>(blocks[i]) > 5) {
                        open = false;
                    } else {
                        SetSky(levels[i], 9);
                        queue.push_back(i);
                    }
                }
                if (blocks[i] == BlockID::minilight) {
                    SetBlk(levels[i], 9);
                    queue.push_back(i);
                }
                if (blocks[i] == BlockID::light) {
                    const int offsets[6][3] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
                    for (const auto& o : offsets) {
                        const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
                        if (!BlockIsInChunk(nx, ny, nz)) continue;
                        const int n = GetChunkIndex(nx, ny, nz);
                        if (static_cast<int>(blocks[n]) > 5) continue;
                        SetBlk(levels[n], 9);
                        queue.push_back(n);
                    }
                }
            }
        }
    }
    SpreadQueue(levels, queue);
}

// `neighbors` in the lookup order; null entries are skipped.
inline void ExternalLight(const BlockID* blocks, uint8_t* levels, const std::array<const ChunkData*, 8>& neighbors) {
    std::deque<int> queue;
    const auto pair = [&](int mine, const ChunkData& n, int theirs, int loss) {
        if (static_cast<int>(blocks[mine]) > 5) return;
        bool appended = false;
        const int their_sky = n.light[theirs] >> 4, their_blk = n.light[theirs] & 15;
        if (their_sky >= loss && (levels[mine] >> 4) < their_sky - loss) {
            SetSky(levels[mine], their_sky - loss);
            queue.push_back(mine);
            appended = true;
        }
        if (n.blocks[theirs] == BlockID::light) {
            if (loss == 1) {
                SetBlk(levels[mine], 9);
                if (!appended) queue.push_back(mine);
            } else {
                SetBlk(levels[mine], 8);
                queue.push_back(mine);
            }
        } else if (their_blk >= loss && (levels[mine] & 15) < their_blk - loss) {
            SetBlk(levels[mine], their_blk - loss);
            if (!appended || loss == 2) queue.push_back(mine);
        }
    };
    for (int k = 0; k < 8; ++k) {
        if (!neighbors[k]) continue;
        const ChunkData& n = *neighbors[k];
        for (int u = 0; u < 32 && k < 4; ++u) {
            for (int y = 0; y < 128; ++y) {
                switch (k) {
                    case 0: pair(GetChunkIndex(u, y, 31), n, GetChunkIndex(u, y, 0), 1); break;
                    case 1: pair(GetChunkIndex(31, y, u), n, GetChunkIndex(0, y, u), 1); break;
                    case 2: pair(GetChunkIndex(u, y, 0), n, GetChunkIndex(u, y, 31), 1); break;
                    case 3: pair(GetChunkIndex(0, y, u), n, GetChunkIndex(31, y, u), 1); break;
                }
            }
        }
        if (k < 4) continue;
        const int corners[4][4] = {{31, 31, 0, 0}, {0, 31, 31, 0}, {31, 0, 0, 31}, {0, 0, 31, 31}};
        const int* c = corners[k - 4];
        for (int y = 0; y < 128; ++y) pair(GetChunkIndex(c[0], y, c[1]), n, GetChunkIndex(c[2], y, c[3]), 2);
    }
    SpreadQueue(levels, queue);
}

struct Cell {
    BlockID block = BlockID::air;
    uint8_t light = 0;
    bool back = false;
    bool operator==(const Cell&) const = default;
};

inline Cell FaceBetween(BlockID a, uint8_t la, BlockID b, uint8_t lb) {
    if (ShouldRenderFace(a, b)) return {a, lb, false};
    if (ShouldRenderFace(b, a)) return {b, la, true};
    return {};
}

// Merges a rows x cells mask as the game's mesher does; emit(row, cell, w, h, entry).
template <typename Emit>
void Merge(std::vector<Cell>& mask, int rows, int cells, Emit emit) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cells; ++c) {
            const Cell cell = mask[r * cells + c];
            if (cell.block == BlockID::air) continue;
            int h = 1;
            while (c + h < cells && mask[r * cells + c + h] == cell) ++h;
            int w = 1;
            for (; r + w < rows; ++w) {
                bool ok = true;
                for (int j = c; j < c + h; ++j) ok = ok && mask[(r + w) * cells + j] == cell;
                if (!ok) break;
            }
            for (int k = r; k < r + w; ++k)
                for (int j = c; j < c + h; ++j) mask[k * cells + j] = Cell{};
            emit(r, c, w, h, cell);
            c += h - 1;
        }
    }
}

// `left` and `back` may be null (air in the dark).
inline std::vector<MeshQuad> GreedyMesh(const ChunkData& me, const ChunkData* left, const ChunkData* back) {
    std::vector<MeshQuad> quads;
    const auto at = [&](const ChunkData* c, int x, int y, int z) -> std::pair<BlockID, uint8_t> {
        if (!c) return {BlockID::air, 0};
        const int i = GetChunkIndex(x, y, z);
        return {c->blocks[i], c->light[i]};
    };
    std::vector<Cell> mask(32 * 128);
    for (int x = 0; x < 32; ++x) {
        for (int z = 0; z < 32; ++z)
            for (int y = 0; y < 128; ++y) {
                const auto a = x == 0 ? at(left, 31, y, z) : at(&me, x - 1, y, z);
                const auto b = at(&me, x, y, z);
                mask[z * 128 + y] = FaceBetween(a.first, a.second, b.first, b.second);
            }
        Merge(mask, 32, 128, [&](int z, int y, int w, int h, Cell c) {
            quads.push_back({c.block, {x, y, z}, {0, 0, w}, {0, h, 0}, c.back, c.light});
        });
    }
    for (int z = 0; z < 32; ++z) {
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 128; ++y) {
                const auto a = z == 0 ? at(back, x, y, 31) : at(&me, x, y, z - 1);
                const auto b = at(&me, x, y, z);
                mask[x * 128 + y] = FaceBetween(a.first, a.second, b.first, b.second);
            }
        Merge(mask, 32, 128, [&](int x, int y, int w, int h, Cell c) {
            quads.push_back({c.block, {x, y, z}, {w, 0, 0}, {0, h, 0}, !c.back, c.light});
        });
    }
    std::vector<Cell> ymask(32 * 32);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 32; ++x)
            for (int z = 0; z < 32; ++z) {
                if (y == 127) {
                    ymask[x * 32 + z] = Cell{};
                    continue;
                }
                const auto a = at(&me, x, y, z);
                const auto b = at(&me, x, y + 1, z);
                ymask[x * 32 + z] = FaceBetween(a.first, a.second, b.first, b.second);
            }
        Merge(ymask, 32, 32, [&](int x, int z, int w, int h, Cell c) {
            quads.push_back({c.block, {x, y, z}, {w, 0, 0}, {0, 0, h}, c.back, c.light});
        });
    }
    return quads;
}

}  // namespace reference

inline bool SameQuad(const MeshQuad& a, const MeshQuad& b) {
    return a.block == b.block && a.base_coords == b.base_coords && a.du == b.du && a.dv == b.dv &&
           a.back_face == b.back_face && a.light == b.light;
}
