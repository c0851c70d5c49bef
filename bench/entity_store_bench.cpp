// The entity side of patch adjustments. At the largest render distance:
// every chunk of the ring is stored while the creatures stand in the
// interior, so nothing is written and the cost is finding who stands where.
// At distance 1 with the entity writer stalled (the disk refuses its
// batches): an adjustment with the patch standing still after a trip of
// 10, 100 and 1,000 chunks at wildlife level 0, so every store is held and
// the cost must not grow with the distance crossed. The trip runs the chunk
// jobs the way the frame does, so every chunk joining the patch is loaded
// and its entities served while the writer is stalled. Level 0 still
// spawns a few creatures, and each one's chunk is held when it leaves, so
// they stay in the world out of the map and their number grows with the
// trip (counter: creatures).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "chunk_manager.h"
#include "constants.h"
#include "dropped_item.h"
#include "entity_files.h"
#include "entity_manager.h"
#include "file_io.h"
#include "green_mob.h"
#include "storage.h"

namespace fs = std::filesystem;

namespace {

void BM_PatchAdjustEntityStores(benchmark::State& state) {
    InitBenchStorage();
    EntityManager entities;
    ChunkManager chunks;
    chunks.Start(0, MoonSettings{}, &entities, 1);
    entities.SetChunkManager(&chunks);
    constexpr int D = MAX_RENDER_DISTANCE;
    chunks.CreateInitialPatchAround({0, 0, 0}, D);  // the map the creatures stand in; never loaded
    entities.LoadInitialEntities();
    constexpr int INTERIOR_BLOCKS = (2 * D + 1) * CHUNK_SIZE;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % INTERIOR_BLOCKS - D * CHUNK_SIZE);
        const float z = static_cast<float>((i * 101) % INTERIOR_BLOCKS - D * CHUNK_SIZE);
        entities.AddEntity(new GreenMob({0, {x, 70.0f, z}, 0.0f, 30, {}}));
    }
    entities.SelfUpdate();
    std::vector<glm::ivec3> ring;
    for (int x = -D - 1; x <= D + 1; ++x)
        for (int z = -D - 1; z <= D + 1; ++z)
            if (x == -D - 1 || x == D + 1 || z == -D - 1 || z == D + 1) ring.push_back({x, 0, z});
    for (auto _ : state) entities.UnloadEntitiesOfChunks(ring);
    entities.FlushEntityFiles();
    state.counters["entities"] = static_cast<double>(entities.GetEntityTotal());
}
BENCHMARK(BM_PatchAdjustEntityStores)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

constexpr int STALLED_SLOT = 2;

// Stalls the entity writer of a patch at distance 1 around (0, 0): a file
// stands where batches are committed, and a store of two ring chunks, each
// with a stack on it, needs that folder. The stacks are then picked up, so
// no entity is left anywhere.
void StallEntityWriter(ChunkManager& chunks, EntityManager& entities) {
    const fs::path folder = EntityFolderOf(Storage::MoonFolder(STALLED_SLOT));
    std::error_code ec;
    fs::create_directories(folder, ec);
    const uint8_t byte = 1;
    WriteFileAtomically(folder / "committed", &byte, 1);
    const glm::vec3 stacks[] = {{2 * CHUNK_SIZE + 5, 70, 5}, {2 * CHUNK_SIZE + 5, 70, CHUNK_SIZE + 5}};
    for (glm::vec3 at : stacks) entities.AddEntity(NewThrownStack(at, ItemID::biogel, 1));
    entities.SelfUpdate();
    chunks.AdjustChunkPatchAround({0, 0, 0}, 1);
    entities.FlushEntityFiles();
    for (glm::vec3 at : stacks) entities.DestroyItemNear(ItemID::biogel, at, 1.0f);
}

void BM_StalledAdjustAfterTrip(benchmark::State& state) {
    ClearBenchSlot(STALLED_SLOT);
    EntityManager entities;
    ChunkManager chunks;
    chunks.Start(STALLED_SLOT, MoonSettings{}, &entities, 3);
    entities.SetChunkManager(&chunks);
    entities.SetWildlifeLevel(0.0f);
    chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    while (!chunks.IsIdle()) chunks.HandleChunkJobs();
    entities.LoadInitialEntities();
    StallEntityWriter(chunks, entities);
    const int trip = static_cast<int>(state.range(0));
    for (int x = 1; x <= trip; ++x) {
        chunks.AdjustChunkPatchAround({x, 0, 0}, 1);
        while (!chunks.IsIdle()) chunks.HandleChunkJobs();
    }
    for (auto _ : state) chunks.AdjustChunkPatchAround({trip, 0, 0}, 1);
    state.counters["creatures"] = static_cast<double>(entities.CountLivingCreatures());
    std::error_code ec;
    fs::remove(EntityFolderOf(Storage::MoonFolder(STALLED_SLOT)) / "committed", ec);
    entities.FlushEntityFiles();
}
BENCHMARK(BM_StalledAdjustAfterTrip)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
