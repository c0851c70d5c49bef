// ui_main_menu.h: UIMainMenu, the root of the main menu state: a slowly
// zooming, cross-fading slideshow under the logo, one button per moon slot
// (A to D) with its Reset button, Options and Quit, and the four sub-menus
// it owns (moon settings, options, reset confirmation, loading). Main thread
// only; the frame loop updates, draws and polls it.
// Below the buttons, a line tells of a moon's save the disk refused, until
// its time is up or another screen opens.
// Invariant: at most one sub-menu is open, found each frame in a fixed order;
// from a launch request until loading ends the loading screen is shown and
// the main buttons are dead, so no second moon can be started or reset.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "moon_settings.h"
#include "ui.h"
#include "ui_load_moon_menu.h"
#include "ui_moon_settings.h"
#include "ui_options_menu.h"
#include "ui_reset_moon_menu.h"

constexpr int MOON_SLOT_COUNT = 4;

// A slot is explored once it holds its "moon.dat".
bool MoonSlotExplored(int slot);
// "Moon A - Unexplored", or "Moon A - 1.4 Sq km": the square root of the
// number of regular files at the top of the slot folder.
std::string MoonSlotLabel(int slot);
// "Could not save Moon A! Is the disk full?"
std::string SaveRefusedMessage(int slot);

class UIMainMenu {
public:
    UIMainMenu();

    void Update(float delta_time);
    void Render(float delta_time);

    bool IsQuitClicked() const { return quit_button_.IsClicked(); }
    bool IsLaunchButtonClicked() const { return moon_settings_menu_.IsLaunchButtonClicked(); }
    void SetLaunchButtonClicked(bool clicked) { moon_settings_menu_.SetLaunchButtonClicked(clicked); }
    // The chosen slot and the settings to launch it with.
    std::pair<int, MoonSettings> GetMoonData() const;
    // Shows the loading screen exactly while `level` is above 0.
    void SetLoadProgressLevel(float level);
    // The loading screen at no progress yet: a launch waits for the slot's
    // last save to reach the disk.
    void ShowLoadingScreen() { load_moon_menu_.SetActive(true); }
    void ResetMoonSettings() { moon_settings_menu_.Reset(); }
    void RefreshMoonButtonText();
    // Tells that the last save of `slot` could not write everything.
    void TellSaveRefused(int slot);
    const UIAlert& GetSaveRefusedLine() const { return save_refused_; }

    const std::string& GetMoonButtonLabel(int slot) const { return moon_buttons_[slot].GetText().GetText(); }
    UIMoonSettingsMenu& GetMoonSettingsMenu() { return moon_settings_menu_; }
    UIOptionsMenu& GetOptionsMenu() { return options_menu_; }
    UIResetMoonMenu& GetResetMoonMenu() { return reset_moon_menu_; }
    UILoadMoonMenu& GetLoadMoonMenu() { return load_moon_menu_; }
    int GetCurrentBackground() const { return current_background_; }
    float GetCurrentBackgroundTime() const { return current_background_time_; }

private:
    // The screen over the main buttons, in the order Update looks for it.
    enum class Overlay { NONE, MOON_SETTINGS, OPTIONS, RESET, LOADING };
    Overlay OpenOverlay() const;
    void UpdateMainButtons();
    void UpdateSaveRefusedLine(float delta_time);
    void RenderSaveRefusedLine();
    void DrawSlideshow(float delta_time);
    void RequestLaunch(int slot);

    UIImage dustreach_logo_;
    std::array<UIImage, 5> background_images_;
    int current_background_ = 0;
    float current_background_time_ = 0.0f;
    std::array<UIButton, MOON_SLOT_COUNT> moon_buttons_;
    std::array<UIButton, MOON_SLOT_COUNT> reset_buttons_;
    UIButton options_button_;
    UIButton quit_button_;
    UIMoonSettingsMenu moon_settings_menu_;
    UIOptionsMenu options_menu_;
    UIResetMoonMenu reset_moon_menu_;
    UILoadMoonMenu load_moon_menu_;
    UIImage save_refused_backdrop_;
    UIAlert save_refused_;
    Overlay save_refused_over_ = Overlay::NONE;  // the screen the line was shown on
};
