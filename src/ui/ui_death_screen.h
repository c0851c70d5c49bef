// ui_death_screen.h: UIDeathScreen, the panel shown when the player dies,
// with its "ok" button. Main thread only; the in-game root owns and draws it,
// the frame loop shows it and respawns the player on its confirmation.
// Invariant: a confirmation stays latched until ResetClickedOk.
#pragma once

#include "ui.h"

class UIDeathScreen {
public:
    UIDeathScreen();
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    bool ClickedOk() const { return clicked_ok_; }
    void ResetClickedOk() { clicked_ok_ = false; }

    void Update() { ok_button_.Update(); }
    void Render();

private:
    UIImage background_;
    UIText text_;
    UIButton ok_button_;
    bool clicked_ok_ = false;
    bool active_ = false;
};
