// Terrain generation: the same blocks for a seed and chunk on every run and
// thread, and the invariants of the layers, the sea and the features.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "chunk_generation.h"
#include "chunk_worker_pool.h"
#include "simplex_noise.h"
#include "world_support.h"

namespace {

struct GeneratedCase {
    TerrainSettings settings;
    int chunk_x, chunk_z;
    uint64_t hash;
};

std::vector<BlockID> Generate(const TerrainSettings& settings, int x, int z) {
    std::vector<BlockID> blocks(BLOCKS_IN_CHUNK, BlockID::beacon);
    GenerateChunk(blocks.data(), x, z, settings);
    return blocks;
}

int Count(const std::vector<BlockID>& blocks, BlockID kind) {
    return static_cast<int>(std::count(blocks.begin(), blocks.end(), kind));
}

const GeneratedCase PINNED[] = {
    {{0, 0.5f, 0.5f}, 0, 0, 0x5109ecb7c20af80aull},
    {{0, 0.5f, 0.5f}, -1, 0, 0x77f09aa8602f1b20ull},
    {{12345, 0.5f, 0.5f}, 3, -7, 0x5f2a3f5772de5a01ull},
    {{12345, 1.0f, 1.0f}, -20, 41, 0xda6e39fb0cee383dull},
    {{0xDEADBEEFCAFEF00Dull, 0.0f, 0.0f}, 1000, -1000, 0x2988eb91a237df2aull},
    {{987654321, 0.8f, 0.2f}, 2, 2, 0x08315128cd4656cdull},
};

}  // namespace

TEST(WorldGenerationTest, PinnedHashesOfAFewChunks) {
    for (const GeneratedCase& c : PINNED) {
        const uint64_t hash = HashBlocks(Generate(c.settings, c.chunk_x, c.chunk_z).data());
        EXPECT_EQ(hash, c.hash) << c.chunk_x << "," << c.chunk_z;
    }
}

namespace {

class WorldGenerationOnWorkersTest : public WorldFixture {};

}  // namespace

TEST_F(WorldGenerationOnWorkersTest, SameBlocksOnWorkersInAnyOrder) {
    SetTerrain({4242, 0.9f, 0.3f});
    std::vector<Chunk*> chunks;
    std::vector<uint64_t> expected;
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z) {
            chunks.push_back(Make(x, z));
            expected.push_back(HashBlocks(Generate(terrain_, x, z).data()));
        }
    for (const unsigned seed : {7u, 8u}) {
        std::vector<size_t> order(chunks.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        {
            ChunkWorkerPool pool(4);
            for (size_t i : order) {
                std::fill_n(chunks[i]->GetBlocks(), BLOCKS_IN_CHUNK, BlockID::beacon);
                chunks[i]->MarkJobInFlight();
                chunks[i]->PrepareJob();
                pool.SubmitJob({chunks[i], {&Chunk::LoadBlocks}, {}});
            }
        }
        for (size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(HashBlocks(chunks[i]->GetBlocks()), expected[i]) << i;
    }
}

TEST(WorldGenerationTest, LayersSeaAndFeaturesKeepTheirPlaces) {
    for (const TerrainSettings settings : {TerrainSettings{1, 0.5f, 0.5f}, TerrainSettings{99, 1.0f, 1.0f},
                                           TerrainSettings{5, 0.0f, 0.0f}}) {
        for (int cx = -2; cx <= 2; ++cx) {
            for (int cz = -2; cz <= 2; ++cz) {
                const std::vector<BlockID> blocks = Generate(settings, cx, cz);
                for (int x = 0; x < CHUNK_SIZE; ++x) {
                    for (int z = 0; z < CHUNK_SIZE; ++z) {
                        ASSERT_FALSE(BlockIsSeeThrough(blocks[GetChunkIndex(x, 0, z)])) << "layer 0 open";
                        for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y) {
                            const BlockID b = blocks[GetChunkIndex(x, y, z)];
                            ASSERT_LT(static_cast<int>(b), BLOCK_KIND_COUNT);
                            if (b == BlockID::water || b == BlockID::sand) {
                                ASSERT_LE(y, GROUND_LEVEL - 1);
                            }
                            if (b == BlockID::topsoil) {
                                ASSERT_GE(y, GROUND_LEVEL);
                            }
                        }
                    }
                }
                if (settings.tree_cover == 0.0f) {
                    for (BlockID tree : {BlockID::moon_leaf, BlockID::moon_wood, BlockID::moon_bark})
                        EXPECT_EQ(Count(blocks, tree), 0) << cx << "," << cz;
                }
            }
        }
    }
}

TEST(WorldGenerationTest, TreesGrowWhereCoverAllows) {
    int tree_blocks = 0;
    for (int cx = 0; cx < 6; ++cx) {
        const std::vector<BlockID> blocks = Generate({31, 1.0f, 0.5f}, cx, 0);
        tree_blocks += Count(blocks, BlockID::moon_leaf) + Count(blocks, BlockID::moon_wood) +
                       Count(blocks, BlockID::moon_bark);
    }
    EXPECT_GT(tree_blocks, 0);
}

TEST(WorldGenerationTest, NoiseIsZeroAtTheOriginAndBounded) {
    EXPECT_EQ(SimplexNoise(0.0, 0.0), 0.0);
    double lo = 0, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const double v = SimplexNoise(i * 0.37 - 3000.0, i * 0.11 + 17.0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GT(lo, -1.1);
    EXPECT_LT(hi, 1.1);
    EXPECT_LT(lo, -0.5);
    EXPECT_GT(hi, 0.5);
}
