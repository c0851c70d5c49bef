// The entity side of one patch adjustment at the largest render distance:
// every chunk of the ring is stored while the creatures stand in the
// interior, so nothing is written and the cost is finding who stands where.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "chunk_manager.h"
#include "constants.h"
#include "entity_manager.h"
#include "green_mob.h"

namespace {

void BM_PatchAdjustEntityStores(benchmark::State& state) {
    InitBenchStorage();
    EntityManager entities;
    ChunkManager chunks;
    chunks.Start(0, MoonSettings{}, &entities, 1);
    entities.SetChunkManager(&chunks);
    entities.LoadInitialEntities();
    constexpr int D = MAX_RENDER_DISTANCE;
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

}  // namespace
