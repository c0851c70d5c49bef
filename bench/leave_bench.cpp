// Leaving a moon: Save & Quit from a moon at render distance 12 whose 729
// chunks (interior and border) all hold an edit. Two figures per leave: the
// main thread's time inside leaving (the frame is back after it), the
// manual time of the benchmark; and the wall time until every file of the
// slot is on disk (`to_disk_ms`). Loading the patch and editing it is set-up,
// outside both. Needs a display (the uploads); run under Xvfb.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench_support.h"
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

// The slot's patch loaded and one block changed in every chunk of it.
std::unique_ptr<Moon> EditedMoon() {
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
    std::error_code ec;
    std::filesystem::remove_all(Storage::MoonFolder(SLOT), ec);
    double to_disk_ms = 0.0;
    for (auto _ : state) {
        std::unique_ptr<Moon> moon = EditedMoon();
        const Clock::time_point start = Clock::now();
        SaveAndLeaveMoon(std::move(moon));
        state.SetIterationTime(MsSince(start) / 1000.0);
        SlotSaves::WaitFor(SLOT);
        to_disk_ms += MsSince(start);
    }
    state.counters["to_disk_ms"] = to_disk_ms / static_cast<double>(state.iterations());
    state.counters["chunks"] = (2 * RENDER_DISTANCE + 3) * (2 * RENDER_DISTANCE + 3);
}
BENCHMARK(BM_LeaveMoonAtDistance12)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

}  // namespace
