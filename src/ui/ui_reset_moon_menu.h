// ui_reset_moon_menu.h: UIResetMoonMenu, the confirmation asked before a moon
// save slot is deleted. Main thread only; the main menu owns and opens it.
// Invariant: Reset deletes only the folder of the slot it was opened for,
// and never the slot of a moon that is loaded.
#pragma once

#include "ui.h"

// Deletes MOONS / "moon<slot>" and everything in it as one step, once the
// slot's last save is on disk, for slots 0 to 3 of an absolute data root
// only: a kill midway leaves the old slot whole or none. Returns false (and
// reports why) when the slot is still there; never ends the program.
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
