// play_screens.h: PlayScreens, the frame loop's rules for the screens over a
// played moon: Escape, F3 and E open and close the pause menu, the debug
// overlay and the inventory screen; a dead player gets the death screen; the
// player's control and the cursor follow what is open. Main thread only; the
// screens themselves belong to the in-game root, which outlives this object.
// Invariant: the frame loop keeps the window's cursor as `CursorCaptured`
// says.
#pragma once

class Player;
class UIGame;

class PlayScreens {
public:
    explicit PlayScreens(UIGame& ui) : ui_(ui) {}

    // Escape toggles the pause menu; F3 flips the debug overlay option; E
    // toggles the inventory screen while the pause menu and the death screen
    // are closed, with a beep when it opens.
    void HandleKeys();

    // Shows the death screen once the player's death is noticed and updates
    // it. True when its ok was clicked: the moon is to be left.
    bool UpdateDeathScreen(Player& player);

    // Clicks and hotbar keys reach the inventory: no menu is above it.
    bool InventoryTakesInput() const;

    // Gives the player control or takes it, by what is open.
    void FollowControl(Player& player) const;

    // After the pause menu's update: its Resume captures the cursor unless
    // the inventory screen is open.
    void PauseMenuUpdated();

    bool CursorCaptured() const { return cursor_captured_; }

    // The moon is left: every screen closes (the hand goes back into the
    // inventory, or stays in it to be saved), the death screen's
    // confirmation is cleared, and the next play starts with the cursor
    // captured.
    void CloseAll(Player* player);

private:
    UIGame& ui_;
    bool cursor_captured_ = true;
};
