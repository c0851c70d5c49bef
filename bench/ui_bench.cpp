// Interface: packing the font atlas at start-up, the mip levels of a
// full-canvas picture at its first draw, one main-menu frame (update
// and draw, slideshow included) and one in-game interface frame with the
// inventory screen open. The frames need a display (run under Xvfb); the
// CPU column is the main thread's own time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "image.h"
#include "input.h"
#include "inventory.h"
#include "player.h"
#include "shader.h"
#include "ui.h"
#include "ui_game.h"
#include "ui_main_menu.h"
#include "viewport.h"

namespace {

// The hidden window at full HD with the interface shaders ready; null
// without a display.
GLFWwindow* InterfaceWindow() {
    static GLFWwindow* window = [] {
        GLFWwindow* created = HiddenBenchWindow(1920, 1080);
        if (created == nullptr) return created;
        glViewport(0, 0, 1920, 1080);
        Viewport::SetDimensions(1920, 1080);
        ShaderManager::CompileAllShaders();
        UIRescale();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return created;
    }();
    return window;
}

void BM_PackFontAtlas(benchmark::State& state) {
    InitBenchStorage();
    for (auto _ : state) benchmark::DoNotOptimize(PackFontAtlas(Storage::FONTS / "ack.ttf"));
}
BENCHMARK(BM_PackFontAtlas)->Unit(benchmark::kMillisecond);

// The mip levels of one full-canvas picture (the HUD's or the inventory
// screen's art), made on the CPU at its first draw.
void BM_MipLevelsOfAFullCanvasPicture(benchmark::State& state) {
    InitBenchStorage();
    const Image art = LoadImageRGBA(UIImagePath("inventory_base.png"));
    for (auto _ : state) {
        std::vector<uint8_t> level = HalveMipLevel(art.pixels.data(), art.width, art.height, 4);
        for (int w = art.width / 2, h = art.height / 2; w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
            level = HalveMipLevel(level.data(), w, h, 4);
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_MipLevelsOfAFullCanvasPicture)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    if (InterfaceWindow() == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    UIMainMenu menu;
    menu.Render(0.0f);  // first draw uploads the pictures
    glFinish();
    for (auto _ : state) {
        Input::BeginFrame();
        menu.Update(1.0f / 60.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        menu.Render(1.0f / 60.0f);
        glFlush();
    }
    glFinish();
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_InGameInterfaceFrameWithInventoryOpen(benchmark::State& state) {
    if (InterfaceWindow() == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    Player player;
    // A well-used inventory: two full rows, the suit and a scanned item.
    Inventory& items = player.GetInventory();
    for (int c = 0; c < INVENTORY_COLUMNS; ++c) {
        items.inventory[0][c] = {static_cast<ItemID>(10 + c), 20 + c};
        items.inventory[1][c] = {static_cast<ItemID>(30 + c), 5};
    }
    items.spacesuit[0] = {ItemID::jetpack_t1, 1};
    items.spacesuit[1] = {ItemID::battery, 1};
    items.scanner = {ItemID::sulphur_ore, 1};
    UIGame ui;
    UIInventory& inventory = ui.GetInventoryUI();
    inventory.SetActive(true);
    inventory.Update(&player);
    ui.Render();
    glFinish();
    for (auto _ : state) {
        Input::BeginFrame();
        inventory.Update(&player);
        ui.Update(1.0f / 60.0f);
        ui.Render();
        glFlush();
    }
    glFinish();
}
BENCHMARK(BM_InGameInterfaceFrameWithInventoryOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
