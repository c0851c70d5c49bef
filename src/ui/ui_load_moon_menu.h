// ui_load_moon_menu.h: UILoadMoonMenu, the loading screen shown while a moon's
// first patch loads, with its progress bar and stage text. Main thread only;
// the main menu owns it and the frame loop feeds it the load progress.
#pragma once

#include "ui.h"

class UILoadMoonMenu {
public:
    UILoadMoonMenu();

    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    // Level of the bar (clamped to 0..1) and the stage text: chunks below
    // one half, geometry from one half on.
    void SetProgressLevel(float progress);
    float GetProgressLevel() const { return progress_bar_.GetLevel(); }
    const std::string& GetStatus() const { return status_.GetText(); }

    void Render();

private:
    void ShowStage(int stage);

    bool active_ = false;
    UIImage background_;
    UIText title_;
    UIProgressBar progress_bar_;
    UIText status_;
    int stage_ = 0;
};
