// World core: per chunk on one core, generation, internal light, external
// light, meshing and the whole chain; chunks per second of the worker pool on
// every core, an upper bound for the game (the chunks run in two waves with
// no dispatcher holding jobs back for their neighbours); and the mesh bytes a
// surface chunk holds. Chunk files go to a scratch data root that is removed
// at exit (none exist, so every load generates). Run with
// --benchmark_repetitions and read the medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "chunk.h"
#include "chunk_generation.h"
#include "chunk_manager.h"
#include "chunk_worker_pool.h"

namespace {

constexpr TerrainSettings TERRAIN{20260101, 0.5f, 0.5f};
constexpr int GRID = 6;  // a 6 x 6 block of chunks; its 4 x 4 interior is measured

void RunTasks(Chunk* chunk, std::initializer_list<ChunkTaskFn> tasks) {
    chunk->PrepareJob();
    for (ChunkTaskFn task : tasks) (chunk->*task)();
}

// Chunks with generated blocks and internal light (no chunk folder exists, so
// every load generates).
struct World {
    ChunkManager manager;
    std::vector<Chunk*> interior;

    World() {
        manager.SetWorld(3, TERRAIN);
        for (int x = 0; x < GRID; ++x)
            for (int z = 0; z < GRID; ++z) {
                Chunk* c = manager.CreateChunk({x, 0, z}, false);
                RunTasks(c, {&Chunk::LoadBlocks, &Chunk::BuildLightmapInternal});
                if (x > 0 && z > 0 && x < GRID - 1 && z < GRID - 1) interior.push_back(c);
            }
        for (Chunk* c : interior) RunTasks(c, {&Chunk::BuildLightmapExternal, &Chunk::BuildVertices});
    }
};

World& SharedWorld() {
    InitBenchStorage();
    static World world;
    return world;
}

void ZeroLight(Chunk* c) { std::memset(const_cast<uint8_t*>(c->GetLightmap().Data()), 0, BLOCKS_IN_CHUNK); }

void BM_Generate(benchmark::State& state) {
    std::vector<BlockID> blocks(BLOCKS_IN_CHUNK);
    int i = 0;
    for (auto _ : state) {
        GenerateChunk(blocks.data(), i % 16, i / 16 % 16, TERRAIN);
        benchmark::DoNotOptimize(blocks.data());
        ++i;
    }
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMicrosecond);

// Times `timed` on successive interior chunks of the shared world; their light
// is cleared and `untimed` run first, outside the clock.
void TimeTasks(benchmark::State& state, std::initializer_list<ChunkTaskFn> untimed,
               std::initializer_list<ChunkTaskFn> timed) {
    World& world = SharedWorld();
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Chunk* c = world.interior[i++ % world.interior.size()];
        ZeroLight(c);
        RunTasks(c, untimed);
        state.ResumeTiming();
        RunTasks(c, timed);
    }
}

void BM_LightInternal(benchmark::State& state) { TimeTasks(state, {}, {&Chunk::BuildLightmapInternal}); }
BENCHMARK(BM_LightInternal)->Unit(benchmark::kMicrosecond);

void BM_LightExternal(benchmark::State& state) {
    TimeTasks(state, {&Chunk::BuildLightmapInternal}, {&Chunk::BuildLightmapExternal});
}
BENCHMARK(BM_LightExternal)->Unit(benchmark::kMicrosecond);

void BM_Mesh(benchmark::State& state) {
    World& world = SharedWorld();
    size_t i = 0;
    double bytes = 0;
    for (auto _ : state) {
        Chunk* c = world.interior[i++ % world.interior.size()];
        RunTasks(c, {&Chunk::BuildVertices});
        bytes += static_cast<double>((c->GetOpaqueVertices().size() + c->GetTransparentVertices().size()) *
                                         sizeof(BlockVertex) +
                                     (c->GetOpaqueIndices().size() + c->GetTransparentIndices().size()) * 2);
    }
    state.counters["mesh_bytes_per_chunk"] = bytes / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Mesh)->Unit(benchmark::kMicrosecond);

// Load (generate), internal light, external light and mesh of one chunk.
void BM_WholeChain(benchmark::State& state) {
    TimeTasks(state, {},
              {&Chunk::LoadBlocks, &Chunk::BuildLightmapInternal, &Chunk::BuildLightmapExternal,
               &Chunk::BuildVertices});
}
BENCHMARK(BM_WholeChain)->Unit(benchmark::kMicrosecond);

// A patch of 15 x 15 chunks through the pool: everyone loaded and lit
// internally, then the 13 x 13 interior lit externally and meshed.
void BM_WorkerPoolPatch(benchmark::State& state) {
    InitBenchStorage();
    constexpr int SIDE = 15;
    int64_t meshed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<ChunkManager>();
        manager->SetWorld(3, TERRAIN);
        std::vector<Chunk*> all, inner;
        for (int x = 0; x < SIDE; ++x)
            for (int z = 0; z < SIDE; ++z) {
                Chunk* c = manager->CreateChunk({x + 100, 0, z}, false);
                all.push_back(c);
                if (x > 0 && z > 0 && x < SIDE - 1 && z < SIDE - 1) inner.push_back(c);
            }
        auto pool = std::make_unique<ChunkWorkerPool>();
        state.ResumeTiming();
        const auto run = [&pool](const std::vector<Chunk*>& chunks, std::vector<ChunkTaskFn> tasks) {
            for (Chunk* c : chunks) {
                c->MarkJobInFlight();
                c->PrepareJob();
                pool->SubmitJob({c, tasks, {}});
            }
            for (Chunk* c : chunks)
                while (c->HasJobInFlight()) std::this_thread::yield();
        };
        run(all, {&Chunk::LoadBlocks, &Chunk::BuildLightmapInternal});
        run(inner, {&Chunk::BuildLightmapExternal, &Chunk::BuildVertices});
        meshed += static_cast<int64_t>(inner.size());
        state.PauseTiming();
        pool.reset();
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["meshed_chunks_per_s_upper_bound"] =
        benchmark::Counter(static_cast<double>(meshed), benchmark::Counter::kIsRate);
    state.counters["workers"] = static_cast<double>(ChunkWorkerPool::ThreadCountFor(std::thread::hardware_concurrency()));
}
BENCHMARK(BM_WorkerPoolPatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
