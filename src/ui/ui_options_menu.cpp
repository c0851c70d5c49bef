// ui_options_menu.cpp: see ui_options_menu.h. Main thread only.
#include "ui_options_menu.h"

#include <string>

#include "constants.h"

namespace {

// Text scale shared by all nine option labels, passed to every label setup below.
constexpr float LABEL_SIZE = 0.4f;

// Puts a 40 x 40 toggle in the right-hand column at x 1430. Callers pass a y that is 10 below its
// label's y (label 680, toggle 670), and all five toggles share this size.
void PlaceToggle(UIToggleButton& toggle, float y) {
    toggle.SetPosition({1430, y});
    toggle.SetSize({40, 40});
}

}  // namespace

// Builds every widget at a fixed canvas position and seeds it from the options in force at
// construction. The slider ranges are 0 to 1 for both volumes, 0 to 2 for sensitivity and 1 to
// MAX_RENDER_DISTANCE for view distance.
UIOptionsMenu::UIOptionsMenu() {
    UISetupImage(background_, "ui_menu_bg.png", TextureFilter::NEAREST, {360, 190}, {1200, 700});
    UISetupCentredText(title_, "Options", 0.8f, 960, 790);

    UISetupRightAlignedText(sfx_volume_, "SFX Vol:", LABEL_SIZE, 720, 680);
    UISetupRightAlignedText(music_volume_, "Music Vol:", LABEL_SIZE, 720, 600);
    UISetupRightAlignedText(sensitivity_, "Ctrl Sense:", LABEL_SIZE, 720, 520);
    UISetupRightAlignedText(render_distance_, "View Dist:", LABEL_SIZE, 720, 440);
    const Options options = OptionsManager::GetOptions();
    UISetupSlider(sfx_volume_slider_, {745, 680}, {240, 20}, {0, 1}, false, options.sfx_volume);
    UISetupSlider(music_volume_slider_, {745, 600}, {240, 20}, {0, 1}, false, options.music_volume);
    UISetupSlider(sensitivity_slider_, {745, 520}, {240, 20}, {0, 2}, false, options.sensitivity);
    // View distance is stored as an integer, so it is widened to float for the slider and
    // truncated back in OptionsFromWidgets.
    UISetupSlider(render_distance_slider_, {745, 440}, {240, 20}, {1, MAX_RENDER_DISTANCE}, true,
                  static_cast<float>(options.render_distance));

    UISetupRightAlignedText(show_gui_, "Show GUI:", LABEL_SIZE, 1410, 680);
    UISetupRightAlignedText(show_fog_, "Show Fog:", LABEL_SIZE, 1410, 600);
    UISetupRightAlignedText(show_debug_, "Debug Info:", LABEL_SIZE, 1410, 520);
    UISetupRightAlignedText(vsync_, "VSync:", LABEL_SIZE, 1410, 440);
    UISetupRightAlignedText(fullscreen_, "Fullscreen:", LABEL_SIZE, 1410, 360);
    PlaceToggle(show_gui_toggle_, 670);
    PlaceToggle(show_fog_toggle_, 590);
    PlaceToggle(show_debug_toggle_, 510);
    PlaceToggle(vsync_toggle_, 430);
    PlaceToggle(fullscreen_toggle_, 350);
    // The toggle setup takes no starting value, so this call sets the toggles. It also sets the
    // sliders again to the same values.
    ShowOptions(options);

    UISetupButton(back_button_, "ui_button_4.png", {410, 230}, {160, 80}, "Back", 0.4f);
    // Back only clears the flag. Every Update has already stored the options, so closing needs no
    // separate save step.
    back_button_.SetClickAction([this] { active_ = false; });
}

void UIOptionsMenu::ShowOptions(const Options& options) {
    sfx_volume_slider_.SetValue(options.sfx_volume);
    music_volume_slider_.SetValue(options.music_volume);
    render_distance_slider_.SetValue(static_cast<float>(options.render_distance));
    sensitivity_slider_.SetValue(options.sensitivity);
    show_gui_toggle_.SetToggled(options.show_gui);
    show_fog_toggle_.SetToggled(options.show_fog);
    show_debug_toggle_.SetToggled(options.show_debug_info);
    vsync_toggle_.SetToggled(options.vsync);
    fullscreen_toggle_.SetToggled(options.fullscreen);
}

void UIOptionsMenu::SetActive(bool active) {
    active_ = active;
    // The widgets may still hold values from when this menu was last open, for example before the
    // other instance stored new ones. Reloading here keeps this screen from writing those older
    // values back.
    if (active) ShowOptions(OptionsManager::GetOptions());
}

Options UIOptionsMenu::OptionsFromWidgets() const {
    // Starts from the stored record, so fields without a widget on this screen keep their stored
    // values; only the nine shown fields are overwritten.
    Options options = OptionsManager::GetOptions();
    options.sfx_volume = sfx_volume_slider_.GetValue();
    options.music_volume = music_volume_slider_.GetValue();
    options.sensitivity = sensitivity_slider_.GetValue();
    // The cast truncates toward zero, so a slider value of 7.9 becomes 7.
    options.render_distance = static_cast<int32_t>(render_distance_slider_.GetValue());
    options.show_fog = show_fog_toggle_.IsToggled();
    options.show_gui = show_gui_toggle_.IsToggled();
    options.show_debug_info = show_debug_toggle_.IsToggled();
    options.fullscreen = fullscreen_toggle_.IsToggled();
    options.vsync = vsync_toggle_.IsToggled();
    return options;
}

void UIOptionsMenu::Update() {
    back_button_.Update();
    sfx_volume_slider_.Update();
    music_volume_slider_.Update();
    sensitivity_slider_.Update();
    render_distance_slider_.Update();
    show_gui_toggle_.Update();
    show_fog_toggle_.Update();
    show_debug_toggle_.Update();
    vsync_toggle_.Update();
    fullscreen_toggle_.Update();
    // Writes the whole record on every update, even when nothing moved. Back is updated first, so
    // in the update where Back closes the menu this write still runs.
    OptionsManager::SetOptions(OptionsFromWidgets());
}

void UIOptionsMenu::Render() {
    background_.Render();
    title_.Render();
    sfx_volume_.Render();
    sfx_volume_slider_.Render();
    music_volume_.Render();
    music_volume_slider_.Render();
    sensitivity_.Render();
    sensitivity_slider_.Render();
    render_distance_.Render();
    render_distance_slider_.Render();
    show_gui_.Render();
    show_gui_toggle_.Render();
    show_fog_.Render();
    show_fog_toggle_.Render();
    show_debug_.Render();
    show_debug_toggle_.Render();
    vsync_.Render();
    vsync_toggle_.Render();
    fullscreen_.Render();
    fullscreen_toggle_.Render();
    back_button_.Render();
}
