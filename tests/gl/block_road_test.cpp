// The road of one block under Xvfb: a new slot entered with LoadMoon and
// loaded as the frame loads it, a block in sight mined with the mouse held,
// its drop flying into the hotbar, the block placed back with a right click,
// Save & Quit, and a second visit that finds inventory, position and block
// as they were left. The frames in between are drawn, crack overlay and
// first-person arm included.
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "gl_context.h"
#include "input.h"
#include "moon.h"
#include "moon_slot.h"
#include "options.h"
#include "player_record.h"
#include "shader.h"
#include "storage.h"
#include "test_support.h"
#include "viewport.h"

namespace fs = std::filesystem;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int SLOT = 3;
constexpr uint64_t SEED = 424242;
constexpr double FRAME = 1.0 / 60.0;

class BlockRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Ok());
        root.InitStorage();
        Options options = OptionsManager::GetOptions();
        options.render_distance = 2;
        OptionsManager::SetOptions(options);
        ShaderManager::CompileAllShaders();
        Viewport::SetDimensions(WIDTH, HEIGHT);
        ReleaseButtons();
    }
    void TearDown() override { ReleaseButtons(); }

    static void ReleaseButtons() {
        for (int button : {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT})
            Input::MouseButtonCallback(nullptr, button, GLFW_RELEASE, 0);
        Input::BeginFrame();
    }

    // The main menu's loading drive, then the entities of the first patch.
    static bool Load(Moon& moon) {
        const bool loaded = StepUntil([&] { return moon.GetLoadProgress() >= 1.0f; },
                                      [&] {
                                          moon.GetChunkManager().HandleChunkJobs();
                                          moon.GetChunkManager().UploadReadyChunks();
                                      });
        if (!loaded) return false;
        moon.GetEntityManager().LoadInitialEntities();
        return true;
    }

    // One game frame: a mouse event (button, action) if any, the camera, the
    // world, then the drawing.
    void Frame(Moon& moon, int button = -1, int action = 0) {
        Input::BeginFrame();
        if (button >= 0) Input::MouseButtonCallback(nullptr, button, action, 0);
        moon.GetPlayer()->UpdateCamera();
        moon.Update(FRAME);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        moon.Render(Viewport::GetProjectionMatrix());
    }

    // A short step: the key held for three frames, then the player stops.
    void Walk(Moon& moon, int key) {
        Input::KeyInputCallback(nullptr, key, 0, GLFW_PRESS, 0);
        for (int i = 0; i < 3; ++i) Frame(moon);
        Input::KeyInputCallback(nullptr, key, 0, GLFW_RELEASE, 0);
        for (int i = 0; i < 20; ++i) Frame(moon);
    }

    static int CountInHotbar(const Inventory& inventory, ItemID item) {
        int count = 0;
        for (const ItemStack& stack : inventory.inventory[0])
            if (stack.item == item) count += stack.amount;
        return count;
    }

    TempDataRoot root;
    TestGLContext gl{WIDTH, HEIGHT};
};

TEST_F(BlockRoad, MineCollectPlaceLeaveAndComeBack) {
    MoonSettings settings;
    settings.seed = SEED;
    std::unique_ptr<Moon> moon = LoadMoon(SLOT, settings);
    ASSERT_TRUE(fs::exists(PlayerFilePath(SLOT))) << "a new slot's record is written on entering";
    ASSERT_TRUE(Load(*moon));
    Player& player = *moon->GetPlayer();
    ASSERT_EQ(player.GetInventory().GetSelectedItem(), ItemID::drill_t1) << "the explore kit";

    // Fall onto the ground and look down ahead.
    for (int i = 0; i < 600 && !player.IsGrounded(); ++i) Frame(*moon);
    ASSERT_TRUE(player.IsGrounded());
    player.SetCameraRotation({-55.0f, -90.0f});
    Frame(*moon);
    const SelectionBlock& selection = moon->GetSelectionBlock();
    ASSERT_TRUE(selection.IsActive());
    const glm::ivec3 target = selection.GetPosition();
    ChunkManager& chunks = moon->GetChunkManager();
    const BlockID mined = chunks.GetBlockAt(target);
    ASSERT_NE(mined, BlockID::air);

    // Hold the left button until the block breaks (a tier-1 drill: 1/0.7 s).
    Frame(*moon, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    int frames = 1;
    while (chunks.GetBlockAt(target) == mined && frames < 600) {
        Frame(*moon);
        ++frames;
        if (frames == 40) {
            EXPECT_GE(selection.GetMineLevel(), 2) << "the crack shows";
        }
    }
    Frame(*moon, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    ASSERT_EQ(chunks.GetBlockAt(target), BlockID::air);
    EXPECT_NEAR(frames, 86, 3);

    // Walk towards the drop in short steps until it flies in and is counted
    // in the hotbar, then as many steps back.
    const ItemID drop = mined == BlockID::topsoil ? ItemID::dirt : BlockIDToItemID(mined);
    int steps = 0;
    for (int i = 0; i < 40 && CountInHotbar(player.GetInventory(), drop) == 0; ++i) Frame(*moon);
    for (; steps < 12 && CountInHotbar(player.GetInventory(), drop) == 0; ++steps) Walk(*moon, GLFW_KEY_W);
    ASSERT_EQ(CountInHotbar(player.GetInventory(), drop), 1);
    for (int i = 0; i < steps; ++i) Walk(*moon, GLFW_KEY_S);
    player.SetCameraRotation({-55.0f, -90.0f});
    Inventory& inventory = player.GetInventory();
    for (int slot = 0; slot < 10; ++slot)
        if (inventory.inventory[0][slot].item == drop) inventory.selected_hotbar_slot = slot;

    // Placed back with a right click into the hole, looking the same way.
    Frame(*moon);
    ASSERT_EQ(selection.GetAdjacentPosition(), target);
    Frame(*moon, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
    Frame(*moon, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
    EXPECT_EQ(chunks.GetBlockAt(target), ItemIDToBlockID(drop));
    EXPECT_EQ(CountInHotbar(player.GetInventory(), drop), 0) << "the block was spent";

    // Save & Quit, then enter again.
    const PlayerBytes left = EncodePlayerData(player.GetPlayerData());
    SaveAndLeaveMoon(std::move(moon));
    EXPECT_EQ(moon, nullptr);
    EXPECT_EQ(Moon::GetCurrentMoon(), nullptr);

    moon = LoadMoon(SLOT, MoonSettings{});
    ASSERT_TRUE(Load(*moon));
    EXPECT_EQ(EncodePlayerData(moon->GetPlayer()->GetPlayerData()), left) << "inventory, position and view";
    EXPECT_EQ(moon->GetPlayer()->GetBodyPosition(), DecodePlayerData(left.data()).data.position);
    EXPECT_EQ(moon->GetChunkManager().GetBlockAt(target), ItemIDToBlockID(drop));
    SaveAndLeaveMoon(std::move(moon));
}

}  // namespace
