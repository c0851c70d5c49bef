// Sound start-up: opening the device and decoding every game sound (what
// SoundSystem::Init costs the start of the game), and decoding one song.
// Run with ALSOFT_DRIVERS=null where there is no sound card.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench_support.h"
#include "sound.h"
#include "sound_system.h"
#include "storage.h"

namespace {

void BM_SoundSystemInit(benchmark::State& state) {
    InitBenchStorage();
    size_t bytes = 0;
    for (auto _ : state) {
        SoundSystem::Init();
        state.PauseTiming();
        bytes = SoundSystem::DecodedBytes();
        SoundSystem::Exit();
        state.ResumeTiming();
    }
    state.counters["decoded_MiB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_SoundSystemInit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeSong(benchmark::State& state) {
    InitBenchStorage();
    const std::string path = (Storage::SOUNDS / "theme1.mp3").string();
    for (auto _ : state) benchmark::DoNotOptimize(Echovane::DecodeSoundFile(path));
}
BENCHMARK(BM_DecodeSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
