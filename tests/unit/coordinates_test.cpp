// Coordinates, chunk ids, frustum, SplitMix64, the item-block pairs and RNG.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "coordinates.h"
#include "frustum.h"
#include "item.h"
#include "rng.h"
#include "rng.h"

struct VoxelCase {
    glm::ivec3 global;
    glm::ivec3 chunk;
    glm::ivec3 local;
};

class VoxelConversionTest : public ::testing::TestWithParam<VoxelCase> {};

// The three conversions are checked against one row, so splitting a global voxel and then joining
// its local part back onto its chunk must give the same voxel again.
TEST_P(VoxelConversionTest, GlobalChunkAndLocalAgree) {
    const VoxelCase& c = GetParam();
    EXPECT_EQ(VoxelToChunk(c.global), c.chunk);
    EXPECT_EQ(GlobalToLocalVoxel(c.global), c.local);
    EXPECT_EQ(LocalToGlobalVoxel(c.local, c.chunk), c.global);
}

// Each chunk is 32 voxels wide on x and z, and y is never split, so the chunk's y stays 0 and
// local y equals global y. Negative values round down, not toward zero: for -33 the chunk is
// floor(-33 / 32) = -2 and the local part is -33 - (-64) = 31. For 1000000 the division is exact
// (31250), so the local part is 0.
INSTANTIATE_TEST_SUITE_P(Table, VoxelConversionTest,
                         ::testing::Values(VoxelCase{{-1, 70, 31}, {-1, 0, 0}, {31, 70, 31}},
                                           VoxelCase{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                           VoxelCase{{31, 5, 32}, {0, 0, 1}, {31, 5, 0}},
                                           VoxelCase{{-32, 1, -33}, {-1, 0, -2}, {0, 1, 31}},
                                           VoxelCase{{-33, 127, 64}, {-2, 0, 2}, {31, 127, 0}},
                                           VoxelCase{{1000000, 9, -1000000}, {31250, 0, -31250}, {0, 9, 0}}));

// The id keeps x's two's-complement bits in its high 32 bits and z's in its low 32. y is not
// stored, so {-1, 5, 2} comes back as (-1, 0, 2), and every round-trip case below uses y 0.
TEST(HelpersTest, ChunkIdsKeepTheBitsOfNegativeCoordinates) {
    EXPECT_EQ(ChunkCoordsToID({-1, 5, 2}), 0xFFFFFFFF00000002ull);
    EXPECT_EQ(ChunkIDToCoords(0xFFFFFFFF00000002ull), glm::ivec3(-1, 0, 2));
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int; it checks that the sign bit survives the packing.
    for (glm::ivec3 c : {glm::ivec3(0, 0, 0), glm::ivec3(-7, 0, -9), glm::ivec3(123456, 0, -2147483647 - 1)})
        EXPECT_EQ(ChunkIDToCoords(ChunkCoordsToID(c)), c);
    // Swapping x and z must give a different id, so the two halves are not mixed together.
    EXPECT_NE(ChunkCoordsToID({1, 0, 0}), ChunkCoordsToID({0, 0, 1}));
}

// Halves round away from zero in both directions: 0.5 goes to 1, -0.5 to -1 and -1.5 to -2. Values
// just under a half, such as 2.49 and -0.49, round toward zero.
TEST(HelpersTest, NearestVoxelRoundsHalvesAwayFromZero) {
    EXPECT_EQ(GetNearestVoxel({0.5f, -0.5f, 2.49f}), glm::ivec3(1, -1, 2));
    EXPECT_EQ(GetNearestVoxel({-1.5f, 0.49f, -0.49f}), glm::ivec3(-2, 0, 0));
}

// y is the fastest index, z steps by 128 and x by 32 * 128 = 4096. So (1, 2, 3) gives 4096 + 3 *
// 128 + 2 = 4482, and the last voxel (31, 127, 31) gives 126976 + 3968 + 127 = 131071, which is
// one less than 32 * 32 * 128.
TEST(HelpersTest, ChunkIndexLaysColumnsOutContiguously) {
    EXPECT_EQ(GetChunkIndex(1, 2, 3), 4482);
    EXPECT_EQ(GetChunkIndex(31, 127, 31), BLOCKS_IN_CHUNK - 1);
    EXPECT_EQ(GetChunkIndex(0, 1, 0) - GetChunkIndex(0, 0, 0), 1);
}

TEST(HelpersTest, FrustumSeesChunksInFrontAndNotBehind) {
    // The camera sits at height 64 and looks down -z. In the calls below, the second argument runs
    // along that view axis: -64 lies ahead, 32 lies behind the eye, and -1024 lies past the 500
    // far distance.
    const glm::mat4 proj = glm::perspective(glm::radians(45.0f), 16.0f / 9.0f, 0.1f, 500.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 64, 0), glm::vec3(0, 64, -1), glm::vec3(0, 1, 0));
    Frustum frustum;
    GetFrustumPlanes(proj * view, frustum.data());
    // Each plane comes back with a unit normal, so a point's signed distance to a plane is
    // measured in world units.
    for (const Plane& p : frustum) EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-5f);
    EXPECT_TRUE(ChunkInFrustum(frustum.data(), -16.0f, -64.0f));
    EXPECT_FALSE(ChunkInFrustum(frustum.data(), -16.0f, 32.0f));
    EXPECT_FALSE(ChunkInFrustum(frustum.data(), -16.0f, -1024.0f));  // beyond the far plane
    EXPECT_FALSE(ChunkInFrustum(frustum.data(), 400.0f, -64.0f));    // far to the right
}

TEST(HelpersTest, FrustumKeepsEveryBoxThatIsPartlyVisible) {
    // A right-angled view down -z from the origin: at depth d it spans -d to
    // d across and up; it ends 1 and 100 blocks ahead.
    const glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
    Frustum frustum;
    GetFrustumPlanes(proj * view, frustum.data());
    // "around the eye" holds the whole frustum while all its corners lie outside it; it must still
    // count as visible. The near-plane cases sit between depths 0.5 and 1.5, on either side of the
    // near distance 1.
    const struct {
        const char* box;
        glm::vec3 low, high;
        bool visible;
    } cases[] = {
        {"inside", {-1, -1, -11}, {1, 1, -9}, true},
        {"around the eye", {-200, -200, -200}, {200, 200, 200}, true},
        {"beyond the left side", {-30, -1, -11}, {-25, 1, -9}, false},
        {"beyond the right side", {25, -1, -11}, {30, 1, -9}, false},
        {"below", {-1, -30, -11}, {1, -25, -9}, false},
        {"above", {-1, 25, -11}, {1, 30, -9}, false},
        {"before the near plane", {-0.2f, -0.2f, -0.8f}, {0.2f, 0.2f, -0.5f}, false},
        {"behind the eye", {-1, -1, 2}, {1, 1, 4}, false},
        {"past the far plane", {-1, -1, -130}, {1, 1, -120}, false},
        {"across the left side", {-12, -1, -11}, {-8, 1, -9}, true},
        {"across the right side", {8, -1, -11}, {12, 1, -9}, true},
        {"across the bottom", {-1, -12, -11}, {1, -8, -9}, true},
        {"across the top", {-1, 8, -11}, {1, 12, -9}, true},
        {"across the near plane", {-0.2f, -0.2f, -1.5f}, {0.2f, 0.2f, -0.5f}, true},
        {"across the far plane", {-1, -1, -105}, {1, 1, -95}, true},
    };
    // The box's name is printed with any failure, so a wrong case can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(BoxInFrustum(frustum.data(), c.low, c.high), c.visible) << c.box;
}

// Each call moves the state on by a fixed step and returns a mix of the new state. From 0, one
// call therefore leaves exactly that step in the state. The expected outputs are fixed values for
// seed 0.
TEST(HelpersTest, SplitMix64MatchesThePublishedSequence) {
    uint64_t state = 0;
    EXPECT_EQ(SplitMix64(state), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(state, 0x9E3779B97F4A7C15ull);
    EXPECT_EQ(SplitMix64(state), 0x6E789E6AA1B965F4ull);
}

TEST(HelpersTest, ItemBlockPairsMapBothWays) {
    // A drill is an item with no block, so it maps to air; air in turn maps to no item.
    EXPECT_EQ(ItemIDToBlockID(ItemID::drill_t1), BlockID::air);
    EXPECT_EQ(BlockIDToItemID(BlockID::air), ItemID::none);
    EXPECT_EQ(BlockIDToItemID(BlockID::minilight), ItemID::minilight);
    EXPECT_EQ(ItemIDToBlockID(ItemID::beacon), BlockID::beacon);
    // The loop starts at kind 1 and runs up to BLOCK_KIND_COUNT. Every block kind in that range
    // must have its own item, and that item must map back to the same block.
    for (int b = 1; b < BLOCK_KIND_COUNT; ++b) {
        const auto block = static_cast<BlockID>(b);
        const ItemID item = BlockIDToItemID(block);
        ASSERT_NE(item, ItemID::none) << b;
        EXPECT_EQ(ItemIDToBlockID(item), block) << b;
    }
}

TEST(HelpersTest, ItemFamilies) {
    // The empty item counts as a block. Minilight is a block but not a sprite, and gold is a
    // sprite while its ore is not.
    EXPECT_TRUE(ItemIsBlock(ItemID::none));
    EXPECT_TRUE(ItemIsBlock(ItemID::minilight));
    EXPECT_FALSE(ItemIsSprite(ItemID::minilight));
    EXPECT_TRUE(ItemIsBlock(ItemID::turret_t2));
    EXPECT_TRUE(ItemIsSprite(ItemID::gold));
    EXPECT_FALSE(ItemIsSprite(ItemID::gold_ore));
    EXPECT_TRUE(ItemIsDisk(ItemID::disk18));
    EXPECT_FALSE(ItemIsBlock(ItemID::slug_pistol_t3));
}

// The int Range includes both ends, while the float Range includes 0 but never 1. With 241
// possible values, 20000 draws are nearly certain to hit both 480 and 720.
TEST(HelpersTest, RngRangesIncludeOrExcludeTheirEnds) {
    RNG rng(42);
    bool saw_low = false, saw_high = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = rng.Range(480, 720);
        ASSERT_GE(v, 480);
        ASSERT_LE(v, 720);
        saw_low |= v == 480;
        saw_high |= v == 720;
        const float f = rng.Range(0.0f, 1.0f);
        ASSERT_LT(f, 1.0f);
        ASSERT_GE(f, 0.0f);
    }
    EXPECT_TRUE(saw_low && saw_high);
    // Two generators with the same seed must produce the same first value.
    RNG a(7), b(7);
    EXPECT_EQ(a.Get<uint64_t>(), b.Get<uint64_t>());
}
