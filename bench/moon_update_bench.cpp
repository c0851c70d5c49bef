// Moon update: the main thread's time for one Moon::Update of a 60 Hz frame
// while the player holds a tier-3 drill on the ground ahead and 500 dropped
// items lie in a ring 8 blocks away. Blocks break, their drops fly in, edited
// chunks rebuild on the workers and come back as uploads within the
// measured updates. Needs a display (the uploads); run under Xvfb.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "bench_support.h"
#include "dropped_item.h"
#include "input.h"
#include "moon.h"
#include "options.h"
#include "shader.h"

namespace {

constexpr int SLOT = 2;
constexpr int LYING_ITEMS = 500;
constexpr float ITEM_DISTANCE = 8.0f;

int SurfaceHeight(const ChunkManager& chunks, int x, int z) {
    for (int y = WORLD_HEIGHT_LIMIT - 2; y > 0; --y)
        if (chunks.GetBlockAt({x, y, z}) != BlockID::air) return y;
    return 0;
}

struct MiningMoon {
    std::unique_ptr<Moon> moon;

    MiningMoon() {
        if (HiddenBenchWindow(320, 240) == nullptr) return;
        ShaderManager::CompileAllShaders();
        Options options = OptionsManager::GetOptions();
        options.render_distance = 3;
        OptionsManager::SetOptions(options);
        ClearBenchSlot(SLOT);
        MoonSettings settings;
        settings.seed = 77;
        settings.wildlife_level = 0.0f;
        moon = std::make_unique<Moon>(SLOT, settings);
        ChunkManager& chunks = moon->GetChunkManager();
        chunks.CreateInitialPatch();
        while (moon->GetLoadProgress() < 1.0f) {
            chunks.HandleChunkJobs();
            chunks.UploadReadyChunks();
        }
        moon->GetEntityManager().LoadInitialEntities();

        Player& player = *moon->GetPlayer();
        const float ground = static_cast<float>(SurfaceHeight(chunks, 16, 16));
        player.PlaceAt({16.0f, ground + 0.5f + PLAYER_BOX_EXTENTS.y, 16.0f});
        player.GetInventory().inventory[0][0] = {ItemID::drill_t3, 1};
        player.GetInventory().selected_hotbar_slot = 0;
        player.SetCameraRotation({-40.0f, 0.0f});
        for (int i = 0; i < LYING_ITEMS; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / LYING_ITEMS;
            const float x = 16.0f + ITEM_DISTANCE * std::cos(angle);
            const float z = 16.0f + ITEM_DISTANCE * std::sin(angle);
            const float y = static_cast<float>(SurfaceHeight(chunks, static_cast<int>(std::lround(x)),
                                                             static_cast<int>(std::lround(z)))) + 0.625f;
            moon->GetEntityManager().AddEntity(new DroppedItem({0, {x, y, z}, ItemID::rock, 1, 0.0f}));
        }
        for (int frame = 0; frame < 30; ++frame) moon->Update(1.0 / 60.0);  // everything settles
        Input::MouseButtonCallback(nullptr, 0, 1, 0);                       // the drill runs from here on
    }
};

void BM_MoonUpdateWhileMining(benchmark::State& state) {
    InitBenchStorage();
    MiningMoon world;
    if (!world.moon) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) world.moon->Update(1.0 / 60.0);
    state.counters["entities"] = static_cast<double>(world.moon->GetEntityManager().GetEntityTotal());
    Input::MouseButtonCallback(nullptr, 0, 0, 0);
}
BENCHMARK(BM_MoonUpdateWhileMining)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
