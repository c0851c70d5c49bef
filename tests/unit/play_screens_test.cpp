// The screens over a played moon without a display, driven frame by frame
// the way the frame loop drives them: which screen is open after each key,
// who has control and whether the cursor is captured; a death shows the
// death screen whatever is open; leaving closes everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature_world.h"
#include "play_screens.h"
#include "ui_game.h"
#include "ui_input.h"

namespace {

using namespace ui_input;

class PlayScreensTest : public UIFixture {
protected:
    PlayScreensTest() : world(false, {16, 70, 16}) {}

    Player& player() { return world.player(); }
    bool PauseOpen() { return ui.GetPauseMenu().IsActive(); }
    bool InventoryOpen() { return ui.GetInventoryUI().IsActive(); }
    bool DeathShown() { return ui.GetDeathScreen().IsActive(); }

    // One frame of the loop's screen work; true when the death screen's ok
    // asks to leave the moon.
    bool Frame() {
        screens.HandleKeys();
        const bool leave = screens.UpdateDeathScreen(player());
        screens.FollowControl(player());
        if (PauseOpen()) ui.GetPauseMenu().Update();
        Release();
        NewFrame();
        return leave;
    }
    void KeyFrame(int key) {
        Key(key);
        Frame();
    }

    CreatureWorld world;
    UIGame ui;
    PlayScreens screens{ui};
};

constexpr int DIE = -1;

// One key (or the player's death) and what the frame after it shows.
struct PlayStep {
    int key;
    bool pause, inventory, death;
    bool captured;  // the cursor, and also the player's control
};

struct PlayCase {
    std::string name;
    std::vector<PlayStep> steps;
};

TEST_F(PlayScreensTest, CursorAndControlAreFreeOnlyWithNoScreenOpen) {
    const std::vector<PlayCase> cases = {
        {"pause and back", {{GLFW_KEY_ESCAPE, true, false, false, false}, {GLFW_KEY_ESCAPE, false, false, false, true}}},
        {"pause over the inventory",
         {{GLFW_KEY_E, false, true, false, false},
          {GLFW_KEY_ESCAPE, true, true, false, false},
          {GLFW_KEY_E, true, true, false, false},  // E does nothing under the pause menu
          {GLFW_KEY_ESCAPE, false, true, false, false},
          {GLFW_KEY_E, false, false, false, true}}},
        {"death in play",
         {{DIE, false, false, true, false},
          {GLFW_KEY_E, false, false, true, false},
          {GLFW_KEY_ESCAPE, true, false, true, false},
          {GLFW_KEY_ESCAPE, false, false, true, false}}},
        {"death under the inventory",
         {{GLFW_KEY_E, false, true, false, false},
          {DIE, false, false, true, false},
          {GLFW_KEY_E, false, false, true, false},
          {GLFW_KEY_ESCAPE, true, false, true, false},
          {GLFW_KEY_ESCAPE, false, false, true, false}}},
        {"death under the pause menu and the inventory",
         {{GLFW_KEY_E, false, true, false, false},
          {GLFW_KEY_ESCAPE, true, true, false, false},
          {DIE, true, false, true, false},
          {GLFW_KEY_ESCAPE, false, false, true, false}}},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        screens.CloseAll(&player());
        player().SetIsDead(false);
        player().SetHealth(100);
        Frame();
        EXPECT_TRUE(screens.CursorCaptured());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const PlayStep& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            if (step.key == DIE) {
                player().Damage(1000);
                Frame();
            } else {
                KeyFrame(step.key);
            }
            EXPECT_EQ(PauseOpen(), step.pause);
            EXPECT_EQ(InventoryOpen(), step.inventory);
            EXPECT_EQ(DeathShown(), step.death);
            EXPECT_EQ(screens.CursorCaptured(), step.captured);
            EXPECT_EQ(player().IsInControl(), step.captured);
        }
    }
}

TEST_F(PlayScreensTest, DeathClosesTheInventoryAndItsOkLeaves) {
    Inventory& inventory = player().GetInventory();
    for (auto& row : inventory.inventory)
        for (ItemStack& stack : row) stack = {ItemID::none, 0};
    KeyFrame(GLFW_KEY_E);
    inventory.held_stack = {ItemID::rock, 12};
    player().Damage(1000);
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(DeathShown());
    EXPECT_FALSE(InventoryOpen());
    EXPECT_TRUE(inventory.held_stack.IsEmpty());  // back into the inventory, not thrown
    EXPECT_EQ(inventory.inventory[0][0], (ItemStack{ItemID::rock, 12}));

    ClickAt({960, 475});  // ok
    EXPECT_TRUE(Frame());
}

TEST_F(PlayScreensTest, LeavingClosesEveryScreenAndTheAlert) {
    KeyFrame(GLFW_KEY_E);
    KeyFrame(GLFW_KEY_ESCAPE);
    player().Damage(1000);
    Frame();
    ClickAt({960, 475});
    ASSERT_TRUE(Frame());
    ui.SetAlert("Screenshot saved!");
    screens.CloseAll(&player());
    EXPECT_FALSE(PauseOpen());
    EXPECT_FALSE(InventoryOpen());
    EXPECT_FALSE(DeathShown());
    EXPECT_FALSE(ui.GetDeathScreen().ClickedOk());
    EXPECT_FALSE(ui.IsAlertActive());  // the next moon starts without it
}

}  // namespace
