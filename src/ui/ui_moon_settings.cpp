// ui_moon_settings.cpp: see ui_moon_settings.h. Main thread only.
#include "ui_moon_settings.h"

#include <algorithm>

#include "rng.h"

namespace {

constexpr uint64_t SEED_HASH_BASIS = 1469598103934665603ull;  // stored moons depend on this exact value
// Both constants enter every hash, so changing either gives different seeds for the same text.
constexpr uint64_t SEED_HASH_PRIME = 1099511628211ull;
constexpr const char* EXPLORE_TEXT = "Survive on an alien moon";
constexpr const char* CREATIVE_TEXT = "Create without limits, safely";
// Labels end at x 940, 20 px left of the controls at x 960.
constexpr float LABEL_RIGHT_EDGE = 940.0f;
constexpr float LABEL_SIZE = 0.4f;

}  // namespace

// For each byte: XOR, then multiply, wrapping in 64 bits. The cast to `uint8_t` makes bytes above
// 127 hash the same whether `char` is signed or not. Empty text returns the basis unchanged.
uint64_t HashSeedText(const std::string& bytes) {
    uint64_t hash = SEED_HASH_BASIS;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= SEED_HASH_PRIME;
    }
    return hash;
}

uint64_t SeedFromText(const std::string& seed_text) {
    std::string without_spaces = seed_text;
    // Spaces anywhere are dropped, so "my moon" and "mymoon" give the same seed.
    std::erase(without_spaces, ' ');
    // Blank or all-space text gives a random seed, so such launches differ.
    if (without_spaces.empty()) return RNG().Get<uint64_t>();
    return HashSeedText(without_spaces);
}

UIMoonSettingsMenu::UIMoonSettingsMenu() {
    UISetupImage(background_, "ui_menu_bg.png", TextureFilter::NEAREST, {360, 190}, {1200, 700});
    UISetupCentredText(title_, "Moon Settings", 0.8f, 960, 790);

    UISetupRightAlignedText(tree_cover_, "Tree Cover:", LABEL_SIZE, LABEL_RIGHT_EDGE, 700);
    UISetupSlider(tree_cover_slider_, {960, 700}, {460, 20}, {0, 1}, false, 0.5f);
    UISetupRightAlignedText(roughness_, "Terrain Roughness:", LABEL_SIZE, LABEL_RIGHT_EDGE, 640);
    UISetupSlider(roughness_slider_, {960, 640}, {460, 20}, {0, 1}, false, 0.5f);
    UISetupRightAlignedText(wildlife_, "Wildlife Level:", LABEL_SIZE, LABEL_RIGHT_EDGE, 580);
    UISetupSlider(wildlife_slider_, {960, 580}, {460, 20}, {0, 1}, false, 0.5f);
    UISetupRightAlignedText(seed_, "Seed:", LABEL_SIZE, LABEL_RIGHT_EDGE, 520);
    seed_textbox_.SetPosition({960, 505});
    seed_textbox_.SetSize({460, 50});

    creative_button_.SetToggledImage(UIImagePath("creative_toggled.png"));
    creative_button_.SetUntoggledImage(UIImagePath("creative_untoggled.png"));
    creative_button_.SetPosition({760, 340});
    creative_button_.SetSize({200, 60});
    explore_button_.SetToggledImage(UIImagePath("explore_toggled.png"));
    explore_button_.SetUntoggledImage(UIImagePath("explore_untoggled.png"));
    explore_button_.SetPosition({960, 340});
    explore_button_.SetSize({200, 60});
    explore_button_.SetToggled(true);
    ShowModeDescription();

    UISetupButton(back_button_, "ui_button_4.png", {410, 230}, {160, 80}, "Back", 0.4f);
    // Back only closes the menu; the sliders and text keep their values.
    back_button_.SetClickAction([this] { active_ = false; });
    UISetupButton(launch_button_, "ui_button_3.png", {840, 230}, {240, 80}, "Launch!", 0.4f);
    launch_button_.SetClickAction([this] { Launch(); });
}

void UIMoonSettingsMenu::Launch() {
    moon_settings_.tree_cover = tree_cover_slider_.GetValue();
    moon_settings_.terrain_roughness = roughness_slider_.GetValue();
    moon_settings_.wildlife_level = wildlife_slider_.GetValue();
    moon_settings_.is_creative = creative_button_.IsToggled();
    const uint64_t seed = SeedFromText(seed_textbox_.GetText());
    active_ = false;
    // The main menu polls this flag; it stays set until SetLaunchButtonClicked clears it.
    launch_clicked_ = true;
    moon_settings_.seed = seed;
}

void UIMoonSettingsMenu::ShowModeDescription() {
    const std::string text = explore_button_.IsToggled() ? EXPLORE_TEXT : CREATIVE_TEXT;
    // Skips the layout when the text is unchanged, since Update calls this every frame.
    if (mode_description_.GetText() == text) return;
    UISetupCentredText(mode_description_, text, 0.3f, 960, 420);
}

// A radio pair: pressing the button that is on keeps it on; pressing the
// other switches the mode. On their shared edge Creative wins.
void UIMoonSettingsMenu::UpdateModeButtons() {
    const bool explore_was_on = explore_button_.IsToggled();
    explore_button_.Update();
    // Clicking the button that is already on would turn it off, so it is turned back on.
    if (explore_was_on && !explore_button_.IsToggled()) explore_button_.SetToggled(true);
    if (explore_button_.IsToggled()) {
        // Creative is forced off before its update so a click toggles it on. Then Explore turns
        // off. Creative updates after Explore, so a click on their shared edge ends in Creative.
        creative_button_.SetToggled(false);
        creative_button_.Update();
        if (creative_button_.IsToggled()) explore_button_.SetToggled(false);
        return;
    }
    const bool creative_was_on = creative_button_.IsToggled();
    creative_button_.Update();
    // With Creative on, the same rule keeps it on when clicked.
    if (creative_was_on && !creative_button_.IsToggled()) creative_button_.SetToggled(true);
}

void UIMoonSettingsMenu::Update(float delta_time) {
    back_button_.Update();
    launch_button_.Update();
    tree_cover_slider_.Update();
    roughness_slider_.Update();
    wildlife_slider_.Update();
    seed_textbox_.Update(delta_time);
    UpdateModeButtons();
    // Runs after the buttons, so the text matches the mode in the same frame.
    ShowModeDescription();
}

void UIMoonSettingsMenu::Render() {
    background_.Render();
    title_.Render();
    tree_cover_.Render();
    tree_cover_slider_.Render();
    roughness_.Render();
    roughness_slider_.Render();
    wildlife_.Render();
    wildlife_slider_.Render();
    seed_.Render();
    seed_textbox_.Render();
    explore_button_.Render();
    creative_button_.Render();
    mode_description_.Render();
    back_button_.Render();
    launch_button_.Render();
}

// Restores the constructor's defaults; the open state and the launch flag are left as they are.
void UIMoonSettingsMenu::Reset() {
    tree_cover_slider_.SetValue(0.5f);
    roughness_slider_.SetValue(0.5f);
    wildlife_slider_.SetValue(0.5f);
    seed_textbox_.SetText("");
    explore_button_.SetToggled(true);
    creative_button_.SetToggled(false);
    ShowModeDescription();
}
