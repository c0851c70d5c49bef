// Streaming the chunk patch: which chunks are loaded, promoted, demoted and
// stored as the centre crosses chunk borders, with every pin released.
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "block_array.h"
#include "stream_driver.h"

namespace {

using Column = std::pair<int, int>;

std::set<Column> PatchColumns(glm::ivec3 center, int d) {
    std::set<Column> columns;
    for (int x = center.x - d - 1; x <= center.x + d + 1; ++x)
        for (int z = center.z - d - 1; z <= center.z + d + 1; ++z) columns.insert({x, z});
    return columns;
}

bool OnRing(glm::ivec3 center, int d, Column c) {
    return std::abs(c.first - center.x) == d + 1 || std::abs(c.second - center.z) == d + 1;
}

// The map holds exactly the patch; ring chunks hold internal light only,
// interior chunks are meshed, and nothing is pinned or busy.
void ExpectSettledPatch(StreamWorld& world, glm::ivec3 center, int d) {
    std::set<Column> loaded;
    for (Chunk* chunk : world.chunks.GetAllChunks()) {
        const Column c{chunk->GetCoords().x, chunk->GetCoords().z};
        loaded.insert(c);
        EXPECT_EQ(chunk->GetPinCount(), 0) << c.first << "," << c.second;
        EXPECT_FALSE(chunk->HasJobInFlight());
        EXPECT_EQ(chunk->IsBorderChunk(), OnRing(center, d, c)) << c.first << "," << c.second;
        const ChunkState expected = OnRing(center, d, c) ? ChunkState::INTERNAL_DONE : ChunkState::READY_TO_UPLOAD;
        if (!chunk->IsBorderChunk()) {
            EXPECT_EQ(chunk->GetState(), expected) << c.first << "," << c.second;
        } else {
            EXPECT_GE(chunk->GetState(), expected) << c.first << "," << c.second;
        }
    }
    EXPECT_EQ(loaded, PatchColumns(center, d));
}

class StreamPatch : public ::testing::TestWithParam<int> {};

TEST_P(StreamPatch, CrossingBordersLoadsAndStoresThePatch) {
    const int d = GetParam();
    StreamWorld world;
    const glm::ivec3 start(0, 0, 0);
    world.chunks.CreateInitialPatchAround(start, d);
    ASSERT_TRUE(world.DriveUntilIdle());
    ExpectSettledPatch(world, start, d);
    EXPECT_TRUE(world.StoredChunks().empty());

    // One chunk along +x: the column at x = -d-1 leaves and is stored.
    const glm::ivec3 east(1, 0, 0);
    world.chunks.AdjustChunkPatchAround(east, d);
    ASSERT_TRUE(world.DriveUntilIdle());
    ExpectSettledPatch(world, east, d);
    std::set<Column> expected_stored;
    for (int z = -d - 1; z <= d + 1; ++z) expected_stored.insert({-d - 1, z});
    world.Leave();  // the background writes land, and the patch is stored too
    std::set<Column> stored = world.StoredChunks();
    for (const Column& c : expected_stored) EXPECT_TRUE(stored.contains(c)) << c.first << "," << c.second;
    EXPECT_EQ(stored.size(), PatchColumns(east, d).size() + expected_stored.size());

    // Entered again where it was left, then a diagonal step and back home:
    // everything settles again, chunks that left are read back from their files.
    world.Enter();
    world.chunks.CreateInitialPatchAround(east, d);
    ASSERT_TRUE(world.DriveUntilIdle());
    ExpectSettledPatch(world, east, d);
    for (glm::ivec3 center : {glm::ivec3(2, 0, 1), start}) {
        world.chunks.AdjustChunkPatchAround(center, d);
        ASSERT_TRUE(world.DriveUntilIdle());
        ExpectSettledPatch(world, center, d);
    }
}

INSTANTIATE_TEST_SUITE_P(StreamDistances, StreamPatch, ::testing::Values(1, 3));

TEST(StreamPatchEdges, AdjustingInPlaceChangesNothing) {
    StreamWorld world;
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 2);
    ASSERT_TRUE(world.DriveUntilIdle());
    std::set<Chunk*> before;
    for (Chunk* c : world.chunks.GetAllChunks()) before.insert(c);
    world.chunks.AdjustChunkPatchAround({0, 0, 0}, 2);
    EXPECT_TRUE(world.chunks.IsIdle());
    std::set<Chunk*> after;
    for (Chunk* c : world.chunks.GetAllChunks()) after.insert(c);
    EXPECT_EQ(before, after);
}

TEST(StreamPatchEdges, RaisingAndLoweringTheRenderDistance) {
    StreamWorld world;
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
    world.chunks.AdjustChunkPatchAround({0, 0, 0}, 2);  // old ring promoted
    ASSERT_TRUE(world.DriveUntilIdle());
    ExpectSettledPatch(world, {0, 0, 0}, 2);
    world.chunks.AdjustChunkPatchAround({0, 0, 0}, 1);  // outer ring leaves, next one demoted
    ASSERT_TRUE(world.DriveUntilIdle());
    ExpectSettledPatch(world, {0, 0, 0}, 1);
}

TEST(StreamPatchEdges, ChunksThatLeaveBeforeLoadingAreNotWritten) {
    StreamWorld world;
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    world.chunks.AdjustChunkPatchAround({40, 0, 0}, 1);  // before any job ran
    ASSERT_TRUE(world.DriveUntilIdle());
    ExpectSettledPatch(world, {40, 0, 0}, 1);
    world.Leave();
    for (const Column& c : world.StoredChunks()) EXPECT_GE(c.first, 38) << "a chunk of the first patch was written";
}

// The pool keeps the arrays of chunks that left for the next ones; leaving
// frees those too, and the save frees the rest once written.
TEST(StreamPatchEdges, LeavingGivesEveryBlockArrayBack) {
    const size_t before = LiveBlockArrays();
    StreamWorld world;
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 2);
    ASSERT_TRUE(world.DriveUntilIdle());
    world.chunks.AdjustChunkPatchAround({3, 0, 0}, 2);
    ASSERT_TRUE(world.DriveUntilIdle());
    world.chunks.AdjustChunkPatchAround({0, 0, 0}, 2);  // some pooled arrays now lie idle
    ASSERT_TRUE(world.DriveUntilIdle());
    EXPECT_GT(LiveBlockArrays(), before + world.chunks.GetAllChunks().size());
    world.Leave();
    EXPECT_TRUE(world.chunks.GetAllChunks().empty());
    EXPECT_TRUE(world.chunks.IsIdle());
    EXPECT_EQ(LiveBlockArrays(), before);
}

TEST(StreamPatchEdges, LeavingAndComingBackMidLoadSettles) {
    StreamWorld world;
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 2);
    for (int frame = 0; frame < 3; ++frame) world.chunks.HandleChunkJobs();
    world.chunks.AdjustChunkPatchAround({9, 0, 0}, 2);
    world.chunks.HandleChunkJobs();
    world.chunks.AdjustChunkPatchAround({0, 0, 0}, 2);
    ASSERT_TRUE(world.DriveUntilIdle());
    ExpectSettledPatch(world, {0, 0, 0}, 2);
}

}  // namespace
