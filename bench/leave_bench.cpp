// Leaving a moon: Save & Quit from a moon at render distance 12 whose 729
// chunks (interior and border) all hold an edit, with no entities or with
// 2,000 (half creatures, half dropped stacks) spread over the interior of
// the patch. Two figures per leave: the
// main thread's time inside leaving (the frame is back after it), the
// manual time of the benchmark; and the wall time until every file of the
// slot is on disk (`to_disk_ms`). Loading the patch and editing it is set-up,
// outside both. Needs a display (the uploads); run under Xvfb.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench_support.h"
#include "dropped_item.h"
#include "green_mob.h"
#include "moon.h"
#include "moon_slot.h"
#include "options.h"
#include "shader.h"
#include "slot_saves.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SLOT = 1;
constexpr int RENDER_DISTANCE = 12;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void DriveUntilIdle(Moon& moon) {
    ChunkManager& chunks = moon.GetChunkManager();
    while (moon.GetLoadProgress() < 1.0f || !chunks.IsIdle()) {
        chunks.HandleChunkJobs();
        chunks.UploadReadyChunks();
    }
}

// Half creatures, half dropped stacks, spread over the patch's interior.
void Populate(EntityManager& entities, int count) {
    constexpr int INTERIOR_BLOCKS = (2 * RENDER_DISTANCE + 1) * CHUNK_SIZE;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 37) % INTERIOR_BLOCKS - RENDER_DISTANCE * CHUNK_SIZE);
        const float z = static_cast<float>((i * 101) % INTERIOR_BLOCKS - RENDER_DISTANCE * CHUNK_SIZE);
        if (i % 2 == 0) {
            entities.AddEntity(new GreenMob({0, {x, 70.0f, z}, 0.0f, 30, {}}));
        } else {
            entities.AddEntity(new DroppedItem({0, {x, 70.0f, z}, ItemID::biogel, 1, 0.0f}));
        }
    }
    entities.SelfUpdate();
}

// The slot's patch loaded, one block changed in every chunk of it, and the
// entities added.
std::unique_ptr<Moon> EditedMoon(int entity_count) {
    std::unique_ptr<Moon> moon = LoadMoon(SLOT, MoonSettings{});
    DriveUntilIdle(*moon);
    moon->GetEntityManager().LoadInitialEntities();
    ChunkManager& chunks = moon->GetChunkManager();
    static int round = 0;
    const BlockID mark = ++round % 2 ? BlockID::beacon : BlockID::glass;
    for (Chunk* chunk : chunks.GetAllChunks()) {
        const glm::ivec3 c = chunk->GetCoords();
        chunks.HandlePlayerModification({c.x * CHUNK_SIZE + 16, 120, c.z * CHUNK_SIZE + 16}, mark);
    }
    DriveUntilIdle(*moon);
    Populate(moon->GetEntityManager(), entity_count);
    return moon;
}

void BM_LeaveMoonAtDistance12(benchmark::State& state) {
    if (HiddenBenchWindow(64, 64) == nullptr) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    ShaderManager::CompileAllShaders();
    Options options = OptionsManager::GetOptions();
    options.render_distance = RENDER_DISTANCE;
    OptionsManager::SetOptions(options);
    SlotSaves::WaitFor(SLOT);  // nothing is removed under a save still running
    std::error_code ec;
    std::filesystem::remove_all(Storage::MoonFolder(SLOT), ec);
    double to_disk_ms = 0.0;
    for (auto _ : state) {
        std::unique_ptr<Moon> moon = EditedMoon(static_cast<int>(state.range(0)));
        const Clock::time_point start = Clock::now();
        SaveAndLeaveMoon(std::move(moon));
        state.SetIterationTime(MsSince(start) / 1000.0);
        SlotSaves::WaitFor(SLOT);
        to_disk_ms += MsSince(start);
    }
    state.counters["to_disk_ms"] = to_disk_ms / static_cast<double>(state.iterations());
    state.counters["chunks"] = (2 * RENDER_DISTANCE + 3) * (2 * RENDER_DISTANCE + 3);
    state.counters["entities"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LeaveMoonAtDistance12)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

}  // namespace
