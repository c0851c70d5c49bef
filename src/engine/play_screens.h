// play_screens.h: PlayScreens, the frame loop's rules for the screens over a
// played moon: Escape, F3 and E open and close the pause menu, the debug
// overlay and the inventory screen; a dead player gets the death screen over
// whatever is open; the player's control and the cursor follow what is open.
// Main thread only; the screens belong to the in-game root, which outlives
// this object.
// Invariant: the death screen, once shown, stays until the moon is left; no
// other screen closes or hides it. The player has control, and the cursor is
// captured, exactly while none of the pause menu, the inventory screen and
// the death screen is open.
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

    // A dead player gets the death screen, whatever else is open: the
    // inventory screen closes first, its hand going back as when leaving.
    // Updates the death screen; true when its ok was clicked: the moon is to
    // be left.
    bool UpdateDeathScreen(Player& player);

    // Clicks and hotbar keys reach the inventory: no menu is above it.
    bool InventoryTakesInput() const;

    // Gives the player control or takes it, by what is open.
    void FollowControl(Player& player) const;

    bool CursorCaptured() const { return !AnyScreenOpen(); }

    // The moon is left: every screen closes (the hand goes back into the
    // inventory, or stays in it to be saved), the death screen's
    // confirmation is cleared and the alert is hidden.
    void CloseAll(Player* player);

private:
    bool AnyScreenOpen() const;

    UIGame& ui_;
};
