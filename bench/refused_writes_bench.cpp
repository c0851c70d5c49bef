// The memory a flight keeps while the disk refuses every chunk file: 200
// chunks along +x at distance 1 (about a thousand chunks leave the patch),
// editing one block in every Nth chunk on the way (0: none). Counters: the
// refused files kept and their bytes, beside the bytes raw copies of the
// chunks that left would take. No display needed.
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "chunk_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr int SLOT = 2;
constexpr int FLIGHT = 200;

// A file where the chunk folder goes: every chunk file is refused.
void RefuseChunkFiles(const fs::path& chunk_folder) {
    std::error_code ec;
    fs::remove_all(chunk_folder, ec);
    FILE* blocker = std::fopen(chunk_folder.c_str(), "wb");
    if (blocker) std::fclose(blocker);
}

void DriveUntilIdle(ChunkManager& chunks) {
    while (!chunks.IsIdle()) chunks.HandleChunkJobs();
}

void BM_FlightWhileChunkWritesAreRefused(benchmark::State& state) {
    const int edit_every = static_cast<int>(state.range(0));
    RefusedChunkFiles kept;
    size_t chunks_left = 0;
    for (auto _ : state) {
        ClearBenchSlot(SLOT);
        ChunkManager chunks;
        MoonSettings settings;
        settings.seed = 1234567;
        chunks.Start(SLOT, settings, nullptr);
        chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        DriveUntilIdle(chunks);
        RefuseChunkFiles(Storage::MoonFolder(SLOT) / "chunks");
        for (int x = 1; x <= FLIGHT; ++x) {
            if (edit_every > 0 && x % edit_every == 0)
                chunks.HandlePlayerModification({x * CHUNK_SIZE + 3, 120, 3}, BlockID::beacon);
            chunks.AdjustChunkPatchAround({x, 0, 0}, 1);
            DriveUntilIdle(chunks);
        }
        chunks_left = static_cast<size_t>(FLIGHT) * 5;  // a column of five chunks leaves at every step
        // Chunks 1 to FLIGHT - 3 have left the patch.
        const size_t edited_left = edit_every > 0 ? static_cast<size_t>((FLIGHT - 3) / edit_every) : 0;
        while (chunks.GetRefusedChunkFiles().files < edited_left) std::this_thread::yield();
        kept = chunks.GetRefusedChunkFiles();
        chunks.StopWorkerPool();
    }
    state.counters["kept_files"] = static_cast<double>(kept.files);
    state.counters["kept_KiB"] = static_cast<double>(kept.bytes) / 1024.0;
    state.counters["raw_copies_KiB"] = static_cast<double>(chunks_left * BLOCKS_IN_CHUNK) / 1024.0;
}
BENCHMARK(BM_FlightWhileChunkWritesAreRefused)
    ->Arg(0)
    ->Arg(50)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
