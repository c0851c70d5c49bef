// ui_moon_settings.h: UIMoonSettingsMenu, the panel in which a new moon is set
// up (tree cover, roughness, wildlife, seed text, explore or creative) before
// it is launched, and the seed derived from the seed text. Main thread only;
// the main menu owns, opens and draws it.
// Invariant: exactly one of the two mode buttons is on.
#pragma once

#include <cstdint>
#include <string>

#include "moon_settings.h"
#include "ui.h"

// The world seed of a seed text: spaces are removed, then a 64-bit FNV-1a
// with this game's own offset basis; an empty text draws a random seed.
uint64_t SeedFromText(const std::string& seed_text);
// FNV-1a of the bytes as given (offset basis 1469598103934665603).
uint64_t HashSeedText(const std::string& bytes);

class UIMoonSettingsMenu {
public:
    UIMoonSettingsMenu();

    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    void SetMoonID(int moon_id) { moon_id_ = moon_id; }
    int GetMoonID() const { return moon_id_; }
    void SetLaunchButtonClicked(bool clicked) { launch_clicked_ = clicked; }
    bool IsLaunchButtonClicked() const { return launch_clicked_; }
    MoonSettings GetMoonSettings() const { return moon_settings_; }
    bool IsCreativeSelected() const { return creative_button_.IsToggled(); }
    const std::string& GetModeDescription() const { return mode_description_.GetText(); }

    void Update(float delta_time);
    void Render();
    // Back to the defaults for the next new moon; slot, flags and record stay.
    void Reset();

private:
    void Launch();
    void UpdateModeButtons();
    void ShowModeDescription();

    bool active_ = false;
    bool launch_clicked_ = false;
    int moon_id_ = 0;
    MoonSettings moon_settings_;
    UIImage background_;
    UIText title_;
    UIText tree_cover_;
    UISlider tree_cover_slider_;
    UIText roughness_;
    UISlider roughness_slider_;
    UIText wildlife_;
    UISlider wildlife_slider_;
    UIText seed_;
    UITextBox seed_textbox_;
    UIText mode_description_;
    UIToggleButton explore_button_;
    UIToggleButton creative_button_;
    UIButton launch_button_;
    UIButton back_button_;
};
