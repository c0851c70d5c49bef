// Coordinate helpers: the conversions every block lookup goes through.
#include <benchmark/benchmark.h>

#include "coordinates.h"

static void BM_GlobalToLocalVoxel(benchmark::State& state) {
    glm::ivec3 p(-1000, 64, 777);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlobalToLocalVoxel(p));
        p.x += 1;
    }
}
BENCHMARK(BM_GlobalToLocalVoxel);
