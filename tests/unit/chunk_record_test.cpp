// The chunk record: initial state, ids and file names, pins, loading from a
// file or the generator, and damaged files set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "chunk_file.h"
#include "chunk_worker_pool.h"
#include "storage.h"
#include "world_support.h"

namespace fs = std::filesystem;

namespace {

class ChunkRecordTest : public WorldFixture {
protected:
    // Chunk files live in "chunks" under the moon folder of SLOT.
    fs::path ChunkFolder() const { return Storage::MoonFolder(SLOT) / "chunks"; }
    void MakeChunkFolder() const { fs::create_directories(ChunkFolder()); }
};

}  // namespace

TEST_F(ChunkRecordTest, NewChunkStartsEmpty) {
    Chunk* c = Make(3, 4);
    EXPECT_EQ(c->GetState(), ChunkState::CREATED);
    EXPECT_EQ(c->GetPinCount(), 0);
    EXPECT_FALSE(c->HasJobInFlight());
    EXPECT_FALSE(c->IsMarkedForDelete());
    EXPECT_FALSE(c->HasUploadedVertices());
    EXPECT_FALSE(c->IsBorderChunk());
    EXPECT_EQ(c->GetGLIndex(), 0u);
    EXPECT_EQ(c->GetOpaqueIndexCount(0) + c->GetOpaqueIndexCount(1) + c->GetTransparentIndexCount(0) +
                  c->GetTransparentIndexCount(1),
              0u);
    const uint8_t* light = c->GetLightmap().Data();
    EXPECT_TRUE(std::all_of(light, light + BLOCKS_IN_CHUNK, [](uint8_t b) { return b == 0; }));
    // Chunks are addressed by x and z only, so the y coordinate is 0.
    EXPECT_EQ(c->GetCoords(), glm::ivec3(3, 0, 4));
}

TEST_F(ChunkRecordTest, IdAndFileNameOfNegativeCoordinates) {
    Chunk* c = Make(-1, 2);
    // The id puts x's 32-bit two's complement in the high half and z in the low half. For (-1, 2)
    // that is 0xFFFFFFFF << 32 plus 2; for (0, -1) it is 0xFFFFFFFF, 4294967295.
    EXPECT_EQ(c->GetID(), 18446744069414584322ull);
    EXPECT_EQ(c->GetFilePath(), Storage::MoonFolder(SLOT) / "chunks" / "18446744069414584322.chunk");
    EXPECT_EQ(Make(0, -1)->GetFilePath().filename(), "4294967295.chunk");
}

TEST_F(ChunkRecordTest, ThePoolReleasesAJobsPinsAndEndsItAfterTheLastTask) {
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) Make(x, z);
    Chunk* centre = manager_.GetChunk({0, 0, 0});
    const AllNeighbors all = manager_.GetAllNeighbors({0, 0, 0});
    std::vector<Chunk*> pinned(all.begin(), all.end());
    // Each neighbour is pinned once here; only the pool's job releases those pins.
    for (Chunk* n : pinned) n->Pin();
    centre->MarkJobInFlight();
    // Running the tasks directly advances the state to READY_TO_UPLOAD but leaves the in-flight
    // flag and the pins in place.
    RunTasks(centre, {&Chunk::LoadBlocks, &Chunk::BuildLightmapInternal, &Chunk::BuildVertices});
    EXPECT_EQ(centre->GetState(), ChunkState::READY_TO_UPLOAD);
    EXPECT_TRUE(centre->HasJobInFlight()) << "the tasks alone never end a job";
    EXPECT_EQ(manager_.GetChunk({1, 0, 1})->GetPinCount(), 1);
    {
        // Leaving this block destroys the pool. The checks after it require the job to have ended
        // and released every pin by then.
        ChunkWorkerPool pool(1);
        pool.SubmitJob({centre, {&Chunk::BuildLightmapInternal}, pinned});
    }
    EXPECT_FALSE(centre->HasJobInFlight());
    for (Chunk* c : manager_.GetAllChunks()) EXPECT_EQ(c->GetPinCount(), 0);
}

TEST_F(ChunkRecordTest, LoadReadsTheFileOrGeneratesFromTheSeed) {
    MakeChunkFolder();
    Chunk* stored = Make(5, 5);
    std::vector<BlockID> glass(BLOCKS_IN_CHUNK, BlockID::glass);
    ASSERT_TRUE(WriteChunkToDisk(stored->GetFilePath(), glass.data()));
    RunTasks(stored, {&Chunk::LoadBlocks});
    // LoadBlocks on its own leaves the chunk in LOADING_BLOCKS.
    EXPECT_EQ(stored->GetState(), ChunkState::LOADING_BLOCKS);
    EXPECT_EQ(std::vector<BlockID>(stored->GetBlocks(), stored->GetBlocks() + BLOCKS_IN_CHUNK), glass);

    Chunk* fresh = Make(6, 5);
    std::fill_n(fresh->GetBlocks(), BLOCKS_IN_CHUNK, BlockID::beacon);  // a pooled array's stale blocks
    RunTasks(fresh, {&Chunk::LoadBlocks});
    std::vector<BlockID> expected(BLOCKS_IN_CHUNK);
    GenerateChunk(expected.data(), 6, 5, terrain_);
    // The generated blocks must fully replace the stale beacon fill.
    EXPECT_EQ(HashBlocks(fresh->GetBlocks()), HashBlocks(expected.data()));
}

TEST_F(ChunkRecordTest, DamagedFilesAreSetAsideAndTheChunkGenerated) {
    MakeChunkFolder();
    // This file is one record covering 255 cells, far short of a chunk.
    std::vector<uint8_t> too_short = {255, static_cast<uint8_t>(BlockID::rock)};
    // This file has the full 1030 bytes and a closing run of 2 at index 1028, but every kind byte
    // is 200.
    std::vector<uint8_t> bad_kind(1030, 255);
    for (size_t i = 1; i < bad_kind.size(); i += 2) bad_kind[i] = 200;
    bad_kind[1028] = 2;
    int chunk_x = 7;
    for (const std::vector<uint8_t>& bytes : {too_short, bad_kind}) {
        std::vector<BlockID> expected(BLOCKS_IN_CHUNK);
        GenerateChunk(expected.data(), chunk_x, 1, terrain_);
        Chunk* c = Make(chunk_x++, 1);
        WriteAllBytes(c->GetFilePath(), bytes);
        testing::internal::CaptureStderr();
        RunTasks(c, {&Chunk::LoadBlocks});
        const std::string err = testing::internal::GetCapturedStderr();
        // Each damaged file logs exactly one line to stderr.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(HashBlocks(c->GetBlocks()), HashBlocks(expected.data()));
        // The damaged file is kept under its name plus ".bad" with its bytes unchanged, and the
        // original path is gone.
        fs::path aside = c->GetFilePath();
        aside += ".bad";
        EXPECT_EQ(ReadAllBytes(aside), bytes);
        EXPECT_FALSE(fs::exists(c->GetFilePath()));
        // The chunk's block memory is returned before the next case creates another chunk.
        manager_.ReuseBlockMemory(c->GetID());
    }
    Chunk* dir = Make(chunk_x, 1);
    // A directory at the chunk's path cannot be read as a file. An error is printed, and the chunk
    // is generated anyway.
    fs::create_directory(dir->GetFilePath());
    testing::internal::CaptureStderr();
    RunTasks(dir, {&Chunk::LoadBlocks});
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    std::vector<BlockID> expected(BLOCKS_IN_CHUNK);
    GenerateChunk(expected.data(), chunk_x, 1, terrain_);
    EXPECT_EQ(HashBlocks(dir->GetBlocks()), HashBlocks(expected.data()));
}
