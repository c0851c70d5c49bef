// ui_game.h: UIGame, the interface root while a moon is played: it owns the
// pause menu, the debug overlay, the inventory screen with the HUD, the death
// screen, the crosshair and the alert line, and draws them over the moon in
// one fixed order. Main thread only; built once at start-up, the frame loop
// drives the sub-screens through the getters.
// Invariant: the interface is drawn after the world with a cleared depth
// buffer, so nothing near the eye can hide it.
#pragma once

#include <string>

#include "ui.h"
#include "ui_death_screen.h"
#include "ui_debug_menu.h"
#include "ui_inventory.h"
#include "ui_pause_menu.h"

class UIGame {
public:
    UIGame();

    UIPauseMenu& GetPauseMenu() { return pause_menu_; }
    UIDebugMenu& GetDebugMenu() { return debug_menu_; }
    UIInventory& GetInventoryUI() { return inventory_; }
    UIDeathScreen& GetDeathScreen() { return death_screen_; }

    // Shows `text` on the alert line (UIAlert's timing).
    void SetAlert(const std::string& text) { alert_.Show(text); }
    // Hides the alert, which keeps its text.
    void ClearAlert() { alert_.Hide(); }
    bool IsAlertActive() const { return alert_.IsActive(); }
    const std::string& GetAlertText() const { return alert_.GetText().GetText(); }
    // Advances the alert's timer by the frame time.
    void Update(float delta_time);
    void Render();

private:
    UIPauseMenu pause_menu_;
    UIDebugMenu debug_menu_;
    UIInventory inventory_;
    UIDeathScreen death_screen_;
    UIImage crosshair_;
    UIAlert alert_;
};
