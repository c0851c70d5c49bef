// Memory given back by leaving a moon: a moon at render distance 12 is
// entered, loaded with every mesh uploaded, and left by Save & Quit, ten
// times over; the process's resident memory (VmRSS) is read with no moon
// loaded before the first entry, once the first leave's save is on disk and
// once the tenth's is. Main thread only, like the frame; needs a display
// (the uploads), so run under Xvfb. The figures are the counters (MiB).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "allocator.h"
#include "bench_support.h"
#include "moon.h"
#include "moon_slot.h"
#include "options.h"
#include "shader.h"
#include "slot_saves.h"

namespace {

constexpr int SLOT = 2;
constexpr int RENDER_DISTANCE = 12;
constexpr int CYCLES = 10;

// The "VmRSS:" line of /proc/self/status, in MiB; 0 when it cannot be read.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

void EnterLoadAndLeave() {
    std::unique_ptr<Moon> moon = LoadMoon(SLOT, MoonSettings{});
    ChunkManager& chunks = moon->GetChunkManager();
    while (moon->GetLoadProgress() < 1.0f || !chunks.IsIdle()) {
        chunks.HandleChunkJobs();
        chunks.UploadReadyChunks();
    }
    moon->GetEntityManager().LoadInitialEntities();
    SaveAndLeaveMoon(std::move(moon));
    SlotSaves::WaitFor(SLOT);
}

void BM_ResidentMemoryAfterLeavingAtDistance12(benchmark::State& state) {
    if (HiddenBenchWindow(64, 64) == nullptr) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    FixAllocatorThresholds();  // as the game does at start-up
    ShaderManager::CompileAllShaders();
    Options options = OptionsManager::GetOptions();
    options.render_distance = RENDER_DISTANCE;
    OptionsManager::SetOptions(options);
    for (auto _ : state) {
        state.counters["rss_menu_mib"] = ResidentMiB();
        EnterLoadAndLeave();
        state.counters["rss_after_one_mib"] = ResidentMiB();
        for (int cycle = 1; cycle < CYCLES; ++cycle) EnterLoadAndLeave();
        state.counters["rss_after_ten_mib"] = ResidentMiB();
    }
}
BENCHMARK(BM_ResidentMemoryAfterLeavingAtDistance12)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
