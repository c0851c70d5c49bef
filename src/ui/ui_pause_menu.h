// ui_pause_menu.h: UIPauseMenu, the in-game menu (Resume, Options, Save &
// Quit) over the darkened game, with its own options screen. Main thread
// only; the in-game root owns and draws it, the frame loop opens it and acts
// on its flags.
// Invariant: the two clicked flags describe only the last update.
#pragma once

#include "ui.h"
#include "ui_options_menu.h"

class UIPauseMenu {
public:
    UIPauseMenu();

    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    bool QuitClicked() const { return quit_clicked_; }
    bool ResumeClicked() const { return resume_clicked_; }
    UIOptionsMenu& GetOptionsMenu() { return options_menu_; }

    void Update();
    void Render();

private:
    bool active_ = false;
    bool quit_clicked_ = false;
    bool resume_clicked_ = false;
    UIImage background_;
    UIButton resume_button_;
    UIButton options_button_;
    UIButton quit_button_;
    UIOptionsMenu options_menu_;
};
