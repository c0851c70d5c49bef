// A damaged chunk file that cannot be set aside stays exactly as it was: the
// chunk is generated for play, but neither leaving the patch nor saving the
// moon writes over the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chunk_file.h"
#include "stream_driver.h"
#include "test_support.h"

namespace fs = std::filesystem;

TEST(ChunkSetAside, DamagedFileThatCannotBeSetAsideIsNeverWrittenOver) {
    StreamWorld world;
    fs::create_directories(world.ChunkFolder());
    const fs::path damaged = ChunkFilePath(0, ChunkCoordsToID({0, 0, 0}));
    const std::vector<uint8_t> bytes = {255, 200, 3};  // short, with a kind that does not exist
    WriteAllBytes(damaged, bytes);
    fs::path aside = damaged;
    aside += ".bad";
    fs::create_directories(aside / "occupied");  // a rename target that cannot be replaced

    testing::internal::CaptureStderr();
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("left it in place"), std::string::npos) << err;
    Chunk* chunk = world.chunks.GetChunk({0, 0, 0});
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->KeepsDamagedFile());
    EXPECT_NE(world.chunks.GetBlockAt({5, 1, 5}), BlockID::air) << "the chunk was generated for play";

    world.chunks.AdjustChunkPatchAround({10, 0, 0}, 1);  // the chunk leaves the patch
    ASSERT_TRUE(world.DriveUntilIdle());
    world.Leave();
    EXPECT_EQ(ReadAllBytes(damaged), bytes);
    EXPECT_TRUE(fs::exists(ChunkFilePath(0, ChunkCoordsToID({1, 0, 1})))) << "other chunks are saved";
}
