// The chunk worker pool: thread count, draining on destruction, order, and
// whole chunk jobs on several workers at once.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "chunk_worker_pool.h"
#include "world_support.h"

TEST(WorkerPoolTest, ThreadCountLeavesOneForTheMainThread) {
    const std::pair<unsigned, unsigned> cases[] = {{0, 1}, {1, 1}, {2, 1}, {8, 7}, {64, 63}};
    for (const auto& [hardware, workers] : cases) EXPECT_EQ(ChunkWorkerPool::ThreadCountFor(hardware), workers);
    ChunkWorkerPool pool(3);
    EXPECT_EQ(pool.GetThreadCount(), 3u);
}

namespace {

class WorkerJobTest : public WorldFixture {};

}  // namespace

TEST_F(WorkerJobTest, JobsSubmittedBeforeTheStopAllRunInOrderOnOneWorker) {
    std::vector<Chunk*> chunks;
    for (int i = 0; i < 12; ++i) chunks.push_back(Make(i, 0));
    {
        ChunkWorkerPool pool(1);
        for (Chunk* c : chunks) {
            c->MarkJobInFlight();
            c->PrepareJob();
            pool.SubmitJob({c, {&Chunk::LoadBlocks, &Chunk::BuildLightmapInternal}, {}});
        }
    }
    for (Chunk* c : chunks) {
        EXPECT_EQ(c->GetState(), ChunkState::INTERNAL_DONE);
        EXPECT_FALSE(c->HasJobInFlight());
    }
}

// Neighbours rebuild their light while a chunk's light and mesh jobs read
// them, and the main thread edits blocks meanwhile: the data locks keep every
// read whole (the sanitizer build runs this).
TEST_F(WorkerJobTest, NeighbourJobsAndEditsRunSideBySide) {
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) RunTasks(Make(x, z), {&Chunk::LoadBlocks, &Chunk::BuildLightmapInternal});
    Chunk* centre = manager_.GetChunk({0, 0, 0});
    std::vector<Chunk*> ring;
    for (Chunk* c : manager_.GetAllChunks())
        if (c != centre) ring.push_back(c);
    {
        ChunkWorkerPool pool(4);
        const auto submit = [&pool](Chunk* c, std::vector<ChunkTaskFn> tasks, std::vector<Chunk*> pinned = {}) {
            c->MarkJobInFlight();
            c->PrepareJob();
            pool.SubmitJob({c, std::move(tasks), std::move(pinned)});
        };
        for (int round = 0; round < 3; ++round) {
            for (Chunk* c : ring) c->SetBlock({round, 90, 5}, BlockID::light);
            centre->SetBlock({5, 90, round}, BlockID::minilight);
            for (Chunk* c : ring) c->Pin();
            submit(centre, {&Chunk::BuildLightmapExternal, &Chunk::BuildVertices, &Chunk::UpdateVertexLighting}, ring);
            for (Chunk* c : ring) submit(c, {&Chunk::BuildLightmapInternal});
            centre->SetBlock({6, 91, round}, BlockID::rock);
            // One job per chunk at a time, as the dispatcher keeps it.
            for (Chunk* c : manager_.GetAllChunks())
                while (c->HasJobInFlight()) std::this_thread::yield();
        }
    }
    for (Chunk* c : manager_.GetAllChunks()) EXPECT_EQ(c->GetPinCount(), 0);
    EXPECT_EQ(centre->GetState(), ChunkState::READY_TO_UPLOAD);
    EXPECT_FALSE(centre->GetOpaqueVertices().empty());
}
