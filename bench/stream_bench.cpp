// Chunk streaming with every worker: the time to load the first patch at
// render distances 4, 8 and 12 (generation, light, meshes and uploads, until
// every interior chunk has its first mesh), and the main thread's time per
// frame in the chunk manager while the camera flies straight at 20 blocks per
// second at distance 8, as wall time and as the main thread's own CPU time
// (wall time also counts waits for a busy machine's cores). Needs a display
// for the uploads: run under xvfb-run.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "bench_support.h"
#include "chunk_manager.h"
#include "storage.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Median, 99th percentile and worst of `ms` as counters named `prefix`_...
void ReportFrames(benchmark::State& state, std::vector<double> ms, const std::string& prefix) {
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "_median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "_p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters[prefix + "_worst_ms"] = ms.back();
}

// A hidden window for the uploads and a scratch data root, made once.
bool SetUpOnce() { return HiddenBenchWindow(64, 64) != nullptr; }

// A fresh slot each time, so every chunk is generated rather than read.
void ClearSlot(int slot) {
    std::error_code ec;
    fs::remove_all(Storage::MoonFolder(slot) / "chunks", ec);
}

MoonSettings BenchSettings() {
    MoonSettings settings;
    settings.seed = 1234567;
    return settings;
}

void BM_FirstPatch(benchmark::State& state) {
    if (!SetUpOnce()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    const int d = static_cast<int>(state.range(0));
    const int interior = (2 * d + 1) * (2 * d + 1);
    for (auto _ : state) {
        ClearSlot(0);
        ChunkManager chunks;
        chunks.Start(0, BenchSettings(), nullptr);
        chunks.CreateInitialPatchAround({0, 0, 0}, d);
        while (chunks.GetLoadedChunkCount() < interior) {
            chunks.HandleChunkJobs();
            chunks.UploadReadyChunks();
        }
        state.PauseTiming();  // tearing down is not loading
        chunks.StopWorkerPool();
        state.ResumeTiming();
    }
    state.counters["chunks"] = static_cast<double>((2 * d + 3) * (2 * d + 3));
}
BENCHMARK(BM_FirstPatch)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Ten seconds of flight at 60 frames per second along +x at distance 8.
void BM_FlyingFrameWork(benchmark::State& state) {
    if (!SetUpOnce()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    constexpr int D = 8;
    constexpr double SPEED = 20.0;
    constexpr double FRAME = 1.0 / 60.0;
    constexpr int FRAMES = 600;
    std::vector<double> frame_ms;
    std::vector<double> frame_cpu_ms;
    for (auto _ : state) {
        ClearSlot(1);
        ChunkManager chunks;
        chunks.Start(1, BenchSettings(), nullptr);
        glm::vec3 position(16.0f, 100.0f, 16.0f);
        chunks.CreateInitialPatchAround(ChunkManager::PatchCenterFor(position), D);
        while (chunks.GetLoadedChunkCount() < (2 * D + 1) * (2 * D + 1)) {
            chunks.HandleChunkJobs();
            chunks.UploadReadyChunks();
        }
        double since_adjust = 0.0;
        auto next_frame = Clock::now();
        for (int frame = 0; frame < FRAMES; ++frame) {
            position.x += static_cast<float>(SPEED * FRAME);
            since_adjust += FRAME;
            const auto start = Clock::now();
            const double cpu_start = ThreadCpuMs();
            chunks.HandleChunkJobs();
            if (since_adjust >= 0.2) {
                chunks.AdjustChunkPatchAround(ChunkManager::PatchCenterFor(position), D);
                since_adjust = 0.0;
            }
            chunks.UploadReadyChunks();
            frame_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            frame_cpu_ms.push_back(ThreadCpuMs() - cpu_start);
            next_frame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next_frame);
        }
        chunks.StopWorkerPool();
    }
    ReportFrames(state, frame_ms, "wall");
    ReportFrames(state, frame_cpu_ms, "cpu");
}
BENCHMARK(BM_FlyingFrameWork)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
