// A disk that refuses chunk files for a while and then takes them again costs
// the player nothing: an edited chunk whose write is refused keeps its
// blocks, comes back with them and reaches the disk once it can, and a long
// flight while every write is refused keeps only the edited chunks' files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "chunk_file.h"
#include "stream_driver.h"

namespace fs = std::filesystem;

namespace {

constexpr glm::ivec3 MARK_IN_CHUNK(3, 120, 3);

glm::ivec3 MarkIn(int chunk_x) { return glm::ivec3(chunk_x * CHUNK_SIZE, 0, 0) + MARK_IN_CHUNK; }

fs::path ChunkFileOf(int moon_id, int chunk_x) { return ChunkFilePath(moon_id, ChunkCoordsToID({chunk_x, 0, 0})); }

// The block at the mark of a chunk as its file on disk holds it.
BlockID StoredMark(int moon_id, int chunk_x) {
    std::vector<BlockID> blocks(BLOCKS_IN_CHUNK);
    if (!LoadChunkFromDisk(ChunkFileOf(moon_id, chunk_x), blocks.data())) return BlockID::air;
    return blocks[GetChunkIndex(MARK_IN_CHUNK.x, MARK_IN_CHUNK.y, MARK_IN_CHUNK.z)];
}

// Drives the world until the chunk files it keeps for a refusing disk number `files`.
bool WaitForRefusedFiles(StreamWorld& world, size_t files) {
    return StepUntil([&] { return world.chunks.GetRefusedChunkFiles().files == files; },
                     [&] {
                         world.chunks.HandleChunkJobs();
                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     });
}

// An edit of chunk (0, 0) whose write is refused once (a folder stands where
// its file goes): the chunk comes back with it, before or after the disk
// takes writes again, and it is on disk once the moon is left and in the
// world when it is entered again.
TEST(StreamRefusedWrites, AnEditSurvivesARefusedWrite) {
    struct Case {
        const char* name;
        bool recovers_while_away;
        bool comes_back;
    };
    const Case cases[] = {
        {"comes back while the disk still refuses", false, true},
        {"comes back once the disk takes writes again", true, true},
        {"the moon is left once the disk takes writes again", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamWorld world;
        const auto move_to = [&](int chunk_x) {
            world.chunks.AdjustChunkPatchAround({chunk_x, 0, 0}, 1);
            ASSERT_TRUE(world.DriveUntilIdle());
        };
        world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        ASSERT_TRUE(world.DriveUntilIdle());
        world.chunks.HandlePlayerModification(MarkIn(0), BlockID::beacon);
        ASSERT_TRUE(world.DriveUntilIdle());
        const fs::path blocker = ChunkFileOf(StreamWorld::SLOT, 0);
        fs::create_directories(blocker / "in the way");

        testing::internal::CaptureStderr();
        move_to(8);
        ASSERT_TRUE(WaitForRefusedFiles(world, 1));
        if (c.recovers_while_away) {
            fs::remove_all(blocker);
            move_to(9);  // other chunks' writes land, and the refused one is tried again
            move_to(10);
            EXPECT_TRUE(WaitForRefusedFiles(world, 0)) << "the kept file reaches the disk while the moon is played";
            EXPECT_EQ(StoredMark(StreamWorld::SLOT, 0), BlockID::beacon);
        }
        if (c.comes_back) {
            move_to(0);
            EXPECT_EQ(world.chunks.GetBlockAt(MarkIn(0)), BlockID::beacon) << "the chunk came back without its edit";
        }
        if (!c.recovers_while_away) fs::remove_all(blocker);
        world.Leave();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Could not write chunk file"), std::string::npos) << err;
        EXPECT_EQ(StoredMark(StreamWorld::SLOT, 0), BlockID::beacon) << "not on disk once the moon is left";

        world.Enter();
        world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        ASSERT_TRUE(world.DriveUntilIdle());
        EXPECT_EQ(world.chunks.GetBlockAt(MarkIn(0)), BlockID::beacon) << "lost after entering again";
    }
}

// A flight of 64 chunks at distance 1 while every chunk write is refused:
// over three hundred chunks leave the patch, but only the three edited on
// the way are kept, as encoded files, and once the disk takes writes again
// they reach it. (The benchmark flies 200 chunks and measures what is kept.)
TEST(StreamRefusedWrites, AFlightWhileEveryWriteIsRefusedKeepsOnlyTheEditedChunks) {
    constexpr int FLIGHT = 64;
    constexpr int EDIT_EVERY = 16;  // chunks 16, 32 and 48 leave edited; 64 stays in the map
    StreamWorld world;
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
    RefuseWritesIn(world.ChunkFolder());

    testing::internal::CaptureStderr();
    std::vector<int> edited;
    for (int x = 1; x <= FLIGHT; ++x) {
        if (x % EDIT_EVERY == 0) {
            world.chunks.HandlePlayerModification(MarkIn(x), BlockID::beacon);
            edited.push_back(x);
        }
        world.chunks.AdjustChunkPatchAround({x, 0, 0}, 1);
        ASSERT_TRUE(world.DriveUntilIdle());
    }
    const size_t left_edited = edited.size() - 1;
    ASSERT_TRUE(WaitForRefusedFiles(world, left_edited));
    const RefusedChunkFiles kept = world.chunks.GetRefusedChunkFiles();
    RecordProperty("kept_bytes", static_cast<int>(kept.bytes));
    // Each kept file is the run-length file, far below the 128 KiB of its blocks.
    EXPECT_LT(kept.bytes, left_edited * BLOCKS_IN_CHUNK / 4) << kept.bytes << " bytes kept";

    TakeWritesAgainIn(world.ChunkFolder());
    world.Leave();
    testing::internal::GetCapturedStderr();
    for (int x : edited) EXPECT_EQ(StoredMark(StreamWorld::SLOT, x), BlockID::beacon) << "chunk " << x;
}

}  // namespace
