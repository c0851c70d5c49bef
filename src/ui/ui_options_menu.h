// ui_options_menu.h: UIOptionsMenu, the options screen: four sliders (sound
// and music volume, mouse sensitivity, view distance) and five toggles (GUI,
// fog, debug text, vsync, fullscreen). Two live at once, one in the main menu
// and one in the pause menu. Main thread only.
// Invariant: while open, every update writes the whole options record from
// the widgets, so the game always runs with what the screen shows.
#pragma once

#include "options.h"
#include "ui.h"

class UIOptionsMenu {
public:
    UIOptionsMenu();

    // Opening shows the options in force, so that its first update writes
    // them back unchanged: opening never changes the window.
    void SetActive(bool active);
    bool IsActive() const { return active_; }

    void Update();
    void Render();

private:
    void ShowOptions(const Options& options);
    Options OptionsFromWidgets() const;

    bool active_ = false;
    UIImage background_;
    UIText title_;
    UIText sfx_volume_;
    UISlider sfx_volume_slider_;
    UIText music_volume_;
    UISlider music_volume_slider_;
    UIText sensitivity_;
    UISlider sensitivity_slider_;
    UIText render_distance_;
    UISlider render_distance_slider_;
    UIText show_gui_;
    UIToggleButton show_gui_toggle_;
    UIText show_fog_;
    UIToggleButton show_fog_toggle_;
    UIText show_debug_;
    UIToggleButton show_debug_toggle_;
    UIText vsync_;
    UIToggleButton vsync_toggle_;
    UIText fullscreen_;
    UIToggleButton fullscreen_toggle_;
    UIButton back_button_;
};
