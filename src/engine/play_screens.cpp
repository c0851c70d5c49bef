// play_screens.cpp: see play_screens.h. Main thread only.
#include "play_screens.h"

#include <GLFW/glfw3.h>

#include "input.h"
#include "options.h"
#include "player.h"
#include "sound_system.h"
#include "ui_game.h"

void PlayScreens::HandleKeys() {
    UIPauseMenu& pause = ui_.GetPauseMenu();
    UIInventory& inventory = ui_.GetInventoryUI();
    // Escape toggles the pause menu even over the death screen, which stays active either way.
    if (Input::IsKeyPressed(GLFW_KEY_ESCAPE)) pause.SetActive(!pause.IsActive());
    if (Input::IsKeyPressed(GLFW_KEY_F3)) {
        // The flag is flipped on a copy and stored back, but not saved to disk here.
        Options options = OptionsManager::GetOptions();
        options.show_debug_info = !options.show_debug_info;
        OptionsManager::SetOptions(options);
    }
    // E does nothing while the pause menu or the death screen is open, so it can neither open nor
    // close the inventory then.
    if (Input::IsKeyPressed(GLFW_KEY_E) && !pause.IsActive() && !ui_.GetDeathScreen().IsActive()) {
        inventory.SetActive(!inventory.IsActive());
        if (inventory.IsActive()) SoundSystem::Play(SoundSystem::LOW_BEEP, false);
    }
}

bool PlayScreens::UpdateDeathScreen(Player& player) {
    UIDeathScreen& death = ui_.GetDeathScreen();
    // This runs only on the frame the player is first seen dead, so the inventory's hand goes back
    // exactly once.
    if (player.IsDead() && !death.IsActive()) {
        ui_.GetInventoryUI().CloseForLeaving(player);
        death.SetActive(true);
    }
    if (!death.IsActive()) return false;
    death.Update();
    return death.ClickedOk();
}

bool PlayScreens::InventoryTakesInput() const {
    return !ui_.GetPauseMenu().IsActive() && !ui_.GetDeathScreen().IsActive();
}

void PlayScreens::FollowControl(Player& player) const {
    // Control is re-enabled every frame no screen is open; it is disabled only when the player
    // still has it.
    if (!AnyScreenOpen())
        player.EnableControl();
    else if (player.IsInControl())
        player.DisableControl();
}

void PlayScreens::CloseAll(Player* player) {
    // A null player skips returning the hand and closes only the other screens.
    if (player != nullptr) ui_.GetInventoryUI().CloseForLeaving(*player);
    ui_.GetPauseMenu().SetActive(false);
    ui_.GetDeathScreen().SetActive(false);
    // Clearing the confirmation stops the next moon's death screen from reporting an old ok.
    ui_.GetDeathScreen().ResetClickedOk();
    ui_.ClearAlert();
}

bool PlayScreens::AnyScreenOpen() const {
    return ui_.GetPauseMenu().IsActive() || ui_.GetInventoryUI().IsActive() || ui_.GetDeathScreen().IsActive();
}
