// Menus without a display: the seed of a seed text, the slot labels read from
// the save folders, the main menu's launch, reset and options paths (a launch
// shows the loading screen at once and locks the menu), the moon settings'
// mode pair and launch record, the options screen writing the options, the
// loading stages, the pause menu's one-update flags and the line that tells
// of a refused save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "options.h"
#include "storage.h"
#include "ui_input.h"
#include "ui_main_menu.h"
#include "ui_moon_settings.h"
#include "ui_pause_menu.h"

namespace fs = std::filesystem;

namespace {

using namespace ui_input;

struct SeedCase {
    std::string text;
    uint64_t seed;
};

TEST(SeedHash, GivesTheSameSeedForTheSameText) {
    const std::vector<SeedCase> cases = {
        {"abc", 16242233503745875709ull},
        {"a b c", 16242233503745875709ull},
        {"  abc ", 16242233503745875709ull},
        {"a", HashSeedText("a")},
        {"12345", HashSeedText("12345")},
    };
    for (const SeedCase& c : cases) EXPECT_EQ(SeedFromText(c.text), c.seed) << c.text;
    EXPECT_EQ(HashSeedText(""), 1469598103934665603ull);
    EXPECT_EQ(HashSeedText("a"), (1469598103934665603ull ^ 'a') * 1099511628211ull);
    EXPECT_NE(HashSeedText("12345"), 12345u);
    EXPECT_NE(SeedFromText("a!"), SeedFromText("a?"));
}

TEST(SeedHash, OnlySpacesDrawARandomSeed) {
    // Two draws from the system's random device agree with a chance of 2^-64.
    EXPECT_NE(SeedFromText("   "), SeedFromText(""));
    EXPECT_NE(SeedFromText("   "), HashSeedText(""));
}

class MenuTest : public UIFixture {
protected:
    void Touch(const fs::path& file) { WriteAllBytes(file, {1, 2, 3}); }
    void MakeExplored(int slot) {
        Touch(Storage::MoonFolder(slot) / "moon.dat");
        Touch(Storage::MoonFolder(slot) / "player.dat");
        fs::create_directories(Storage::MoonFolder(slot) / "chunks");
        Touch(Storage::MoonFolder(slot) / "chunks" / "1.chunk");
    }
    glm::dvec2 MoonButton(int slot) { return {1005, 757.5 - 130 * slot}; }
    glm::dvec2 ResetButton(int slot) { return {1580, 755 - 130 * slot}; }
    void ClickMenu(UIMainMenu& menu, glm::dvec2 point) {
        ClickAt(point);
        menu.Update(0.016f);
    }
};

// The line of a refused save names its slot and stays until more than its
// time has passed, or until another screen opens or closes over the menu.
TEST_F(MenuTest, ARefusedSaveIsToldUntilItsTimeIsUpOrTheScreenChanges) {
    UIMainMenu menu;
    const UIAlert& line = menu.GetSaveRefusedLine();
    EXPECT_FALSE(line.IsActive());
    menu.TellSaveRefused(1);
    EXPECT_EQ(line.GetText().GetText(), "Could not save Moon B! Is the disk full?");
    menu.Update(ALERT_DURATION);
    EXPECT_TRUE(line.IsActive());
    menu.Update(0.1f);
    EXPECT_FALSE(line.IsActive());

    menu.TellSaveRefused(0);
    ClickMenu(menu, {980, 227});  // Options
    ASSERT_TRUE(menu.GetOptionsMenu().IsActive());
    EXPECT_FALSE(line.IsActive()) << "still shown over the options";

    menu.TellSaveRefused(2);  // its save ended while the options are open
    menu.Update(0.016f);
    EXPECT_TRUE(line.IsActive());
    ClickMenu(menu, {490, 270});  // Back
    ASSERT_FALSE(menu.GetOptionsMenu().IsActive());
    EXPECT_FALSE(line.IsActive()) << "still shown once the options closed";

    menu.TellSaveRefused(3);
    menu.SetLoadProgressLevel(0.5f);  // a launch: the loading screen
    menu.Update(0.016f);
    EXPECT_FALSE(line.IsActive()) << "still shown over the loading screen";
}

TEST_F(MenuTest, SlotLabelsFollowTheSaveFolders) {
    MakeExplored(1);
    Touch(Storage::MoonFolder(2) / "moon.dat");
    Touch(Storage::MoonFolder(3) / "stray.txt");  // no moon.dat: still unexplored
    EXPECT_EQ(MoonSlotLabel(0), "Moon A - Unexplored");
    EXPECT_EQ(MoonSlotLabel(1), "Moon B - 1.4 Sq km");
    EXPECT_EQ(MoonSlotLabel(2), "Moon C - 1.0 Sq km");
    EXPECT_EQ(MoonSlotLabel(3), "Moon D - Unexplored");
    for (int i = 0; i < 7; ++i) Touch(Storage::MoonFolder(1) / ("extra" + std::to_string(i)));
    EXPECT_EQ(MoonSlotLabel(1), "Moon B - 3.0 Sq km");
    fs::remove_all(Storage::MoonFolder(1));
    EXPECT_EQ(MoonSlotLabel(1), "Moon B - Unexplored");
}

// A slot whose save is still running holds temporary files beside its
// records for a moment; they are not part of the moon.
TEST_F(MenuTest, SlotLabelsLeaveOutFilesOfASaveInFlight) {
    MakeExplored(1);
    Touch(Storage::MoonFolder(1) / ("player.dat.tmp" + std::to_string(getpid()) + "_3"));
    Touch(Storage::MoonFolder(1) / "moon.dat.tmp999999999_0");
    EXPECT_EQ(MoonSlotLabel(1), "Moon B - 1.4 Sq km");
}

TEST_F(MenuTest, UnexploredSlotOpensTheSettingsAndLaunchFillsTheRecord) {
    UIMainMenu menu;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.GetMoonButtonLabel(i), MoonSlotLabel(i));
    ClickMenu(menu, MoonButton(2));
    UIMoonSettingsMenu& settings = menu.GetMoonSettingsMenu();
    ASSERT_TRUE(settings.IsActive());
    EXPECT_EQ(settings.GetMoonID(), 2);
    EXPECT_FALSE(menu.IsLaunchButtonClicked());

    // Type a seed with spaces, then Launch!
    ClickMenu(menu, {1000, 530});
    Release();
    NewFrame();
    Type("a b c");
    menu.Update(0.016f);
    ClickMenu(menu, {960, 270});
    EXPECT_FALSE(settings.IsActive());
    EXPECT_TRUE(menu.IsLaunchButtonClicked());
    EXPECT_TRUE(menu.GetLoadMoonMenu().IsActive());
    const auto [slot, record] = menu.GetMoonData();
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(record.seed, 16242233503745875709ull);
    EXPECT_FLOAT_EQ(record.tree_cover, 0.5f);
    EXPECT_FLOAT_EQ(record.terrain_roughness, 0.5f);
    EXPECT_FLOAT_EQ(record.wildlife_level, 0.5f);
    EXPECT_FALSE(record.is_creative);
    EXPECT_DOUBLE_EQ(record.world_time, 42.0);
    EXPECT_EQ(record.entity_count, 0u);
    EXPECT_EQ(record.base_fog_color, glm::vec4(0.0f));
}

TEST_F(MenuTest, ExploredSlotLaunchesAtOnceAndLocksTheMenu) {
    MakeExplored(1);
    UIMainMenu menu;
    EXPECT_EQ(menu.GetMoonButtonLabel(1), "Moon B - 1.4 Sq km");
    ClickMenu(menu, MoonButton(1));
    EXPECT_FALSE(menu.GetMoonSettingsMenu().IsActive());
    EXPECT_TRUE(menu.IsLaunchButtonClicked());
    EXPECT_TRUE(menu.GetLoadMoonMenu().IsActive());
    EXPECT_EQ(menu.GetMoonData().first, 1);

    // While the launch is pending nothing else on the menu reacts.
    menu.SetLaunchButtonClicked(false);
    for (const glm::dvec2& point : {MoonButton(0), ResetButton(1), glm::dvec2(980, 227), glm::dvec2(1305, 227)}) {
        ClickMenu(menu, point);
        EXPECT_FALSE(menu.IsLaunchButtonClicked());
        EXPECT_FALSE(menu.IsQuitClicked());
        EXPECT_FALSE(menu.GetResetMoonMenu().IsActive());
        EXPECT_FALSE(menu.GetOptionsMenu().IsActive());
        EXPECT_FALSE(menu.GetMoonSettingsMenu().IsActive());
    }
    EXPECT_TRUE(fs::exists(Storage::MoonFolder(1) / "moon.dat"));

    // Loading ends: the menu works again.
    menu.SetLoadProgressLevel(0.7f);
    EXPECT_TRUE(menu.GetLoadMoonMenu().IsActive());
    menu.SetLoadProgressLevel(0.0f);
    ClickMenu(menu, {1305, 227});
    EXPECT_TRUE(menu.IsQuitClicked());
}

TEST_F(MenuTest, ResetDeletesOnlyTheClickedSlot) {
    MakeExplored(0);
    MakeExplored(2);
    UIMainMenu menu;
    ClickMenu(menu, ResetButton(2));
    ASSERT_TRUE(menu.GetResetMoonMenu().IsActive());
    EXPECT_EQ(menu.GetResetMoonMenu().GetMoon(), 2);
    ClickMenu(menu, {820, 470});  // Cancel
    EXPECT_FALSE(menu.GetResetMoonMenu().IsActive());
    EXPECT_TRUE(fs::exists(Storage::MoonFolder(2) / "moon.dat"));

    ClickMenu(menu, ResetButton(2));
    ClickMenu(menu, {1100, 470});  // Reset
    EXPECT_FALSE(menu.GetResetMoonMenu().IsActive());
    EXPECT_FALSE(fs::exists(Storage::MoonFolder(2)));
    EXPECT_TRUE(fs::exists(Storage::MoonFolder(0) / "chunks" / "1.chunk"));
    EXPECT_EQ(menu.GetMoonButtonLabel(2), "Moon C - Unexplored");
    EXPECT_EQ(menu.GetMoonButtonLabel(0), "Moon A - 1.4 Sq km");
    // The relabelled slot now opens the settings screen.
    ClickMenu(menu, MoonButton(2));
    EXPECT_TRUE(menu.GetMoonSettingsMenu().IsActive());
}

TEST_F(MenuTest, DeletingASlotStaysInsideTheMoonsFolder) {
    MakeExplored(0);
    EXPECT_FALSE(DeleteMoonSlot(-1));
    EXPECT_FALSE(DeleteMoonSlot(4));
    EXPECT_TRUE(fs::exists(Storage::MOONS));
    EXPECT_TRUE(DeleteMoonSlot(3));  // already empty: fine
    EXPECT_TRUE(DeleteMoonSlot(0));
    EXPECT_FALSE(fs::exists(Storage::MoonFolder(0)));
    EXPECT_TRUE(fs::exists(Storage::MoonFolder(1)));
}

TEST_F(MenuTest, ModeButtonsFormARadioPair) {
    UIMoonSettingsMenu settings;
    settings.SetActive(true);
    const auto click = [&](glm::dvec2 p) {
        ClickAt(p);
        settings.Update(0.016f);
    };
    click({1060, 370});  // Explore while on
    EXPECT_FALSE(settings.IsCreativeSelected());
    EXPECT_EQ(settings.GetModeDescription(), "Survive on an alien moon");
    click({860, 370});
    EXPECT_TRUE(settings.IsCreativeSelected());
    EXPECT_EQ(settings.GetModeDescription(), "Create without limits, safely");
    click({860, 370});  // Creative while on
    EXPECT_TRUE(settings.IsCreativeSelected());
    click({1060, 370});
    EXPECT_FALSE(settings.IsCreativeSelected());
    click({960, 370});  // the shared edge
    EXPECT_TRUE(settings.IsCreativeSelected());
    click({960, 370});
    EXPECT_TRUE(settings.IsCreativeSelected());
    click({960, 270});  // Launch!
    EXPECT_TRUE(settings.GetMoonSettings().is_creative);
    settings.Reset();
    EXPECT_FALSE(settings.IsCreativeSelected());
    EXPECT_EQ(settings.GetModeDescription(), "Survive on an alien moon");
    EXPECT_TRUE(settings.GetMoonSettings().is_creative);  // the record stays
}

TEST_F(MenuTest, OptionsScreenWritesTheWidgetsEveryUpdate) {
    OptionsManager::Init();
    Options start = OptionsManager::GetOptions();
    start.render_distance = 7;
    start.show_debug_info = true;
    OptionsManager::SetOptions(start);
    UIMainMenu menu;
    ClickMenu(menu, {980, 227});
    UIOptionsMenu& options = menu.GetOptionsMenu();
    ASSERT_TRUE(options.IsActive());

    // Music volume to a quarter by dragging its slider.
    ClickMenu(menu, {745 + 60, 610});
    EXPECT_NEAR(OptionsManager::GetOptions().music_volume, 0.25f, 1e-6);
    EXPECT_EQ(OptionsManager::GetOptions().render_distance, 7);
    EXPECT_TRUE(OptionsManager::GetOptions().show_debug_info);
    // View distance dragged past its right end gives 12.
    ClickMenu(menu, {1000, 450});
    EXPECT_EQ(OptionsManager::GetOptions().render_distance, 12);
    // Fullscreen on, then Back writes once more and closes.
    ClickMenu(menu, {1450, 370});
    EXPECT_TRUE(OptionsManager::GetOptions().fullscreen);
    ClickMenu(menu, {490, 270});
    EXPECT_FALSE(options.IsActive());
    EXPECT_TRUE(OptionsManager::GetOptions().fullscreen);
}

TEST_F(MenuTest, EitherOptionsScreenKeepsTheWindowOptionsInForce) {
    // Ticked in the main menu's screen, then the pause menu's screen opened.
    const std::vector<std::pair<glm::dvec2, bool Options::*>> toggles = {
        {{1450, 450}, &Options::vsync},
        {{1450, 370}, &Options::fullscreen},
    };
    OptionsManager::Init();
    UIOptionsMenu main_screen;
    UIOptionsMenu pause_screen;
    for (const auto& [toggle, option] : toggles) {
        for (const bool ticked : {true, false}) {
            main_screen.SetActive(true);
            ClickAt(toggle);
            main_screen.Update();
            ASSERT_EQ(OptionsManager::GetOptions().*option, ticked);
            pause_screen.SetActive(true);
            NewFrame();
            pause_screen.Update();
            EXPECT_EQ(OptionsManager::GetOptions().*option, ticked) << "opening the pause menu's screen";
            ClickAt({490, 270});  // Back
            pause_screen.Update();
            EXPECT_EQ(OptionsManager::GetOptions().*option, ticked) << "leaving it";
        }
    }
}

TEST_F(MenuTest, LoadingScreenShowsItsStage) {
    UILoadMoonMenu loading;
    EXPECT_EQ(loading.GetStatus(), "Loading chunks...");
    loading.SetProgressLevel(0.3f);
    EXPECT_EQ(loading.GetStatus(), "Loading chunks...");
    EXPECT_FLOAT_EQ(loading.GetProgressLevel(), 0.3f);
    loading.SetProgressLevel(0.6f);
    EXPECT_EQ(loading.GetStatus(), "Building geometry...");
    loading.SetProgressLevel(0.2f);
    EXPECT_EQ(loading.GetStatus(), "Loading chunks...");
    loading.SetProgressLevel(2.0f);
    EXPECT_FLOAT_EQ(loading.GetProgressLevel(), 1.0f);
}

TEST_F(MenuTest, PauseMenuFlagsLastOneUpdate) {
    OptionsManager::Init();
    UIPauseMenu pause;
    pause.SetActive(true);
    ClickAt({960, 760});
    pause.Update();
    EXPECT_TRUE(pause.ResumeClicked());
    EXPECT_FALSE(pause.IsActive());
    NewFrame();
    pause.Update();
    EXPECT_FALSE(pause.ResumeClicked());

    pause.SetActive(true);
    ClickAt({960, 560});
    pause.Update();
    EXPECT_TRUE(pause.GetOptionsMenu().IsActive());
    ClickAt({960, 360});  // under the options screen: not Save & Quit
    pause.Update();
    EXPECT_FALSE(pause.QuitClicked());
    ClickAt({490, 270});
    pause.Update();
    ClickAt({960, 360});
    pause.Update();
    EXPECT_TRUE(pause.QuitClicked());
}

}  // namespace
