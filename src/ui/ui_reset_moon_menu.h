// ui_reset_moon_menu.h: UIResetMoonMenu, the confirmation asked before a moon
// save slot is deleted. Main thread only; the main menu owns and opens it.
// Invariant: Reset deletes only the folder of the slot it was opened for,
// and never the slot of a moon that is loaded.
#pragma once

#include "ui.h"

// Deletes MOONS / "moon<slot>" and everything in it, for slots 0 to 3 of an
// absolute data root only. Returns false (and reports why) when nothing or
// not everything was removed; never ends the program.
bool DeleteMoonSlot(int slot);

class UIResetMoonMenu {
public:
    UIResetMoonMenu();

    void SetMoon(int moon) { moon_ = moon; }
    int GetMoon() const { return moon_; }
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    bool ResetClicked() const { return reset_button_.IsClicked(); }

    void Update();
    void Render();

private:
    bool active_ = false;
    int moon_ = 0;
    UIImage background_;
    UIText title_;
    UIButton cancel_button_;
    UIButton reset_button_;
};
