// ui_inventory.h: UIInventory, the in-game HUD (hotbar with its highlight,
// suit and health bars, jetpack bar) and the inventory screen over it (the
// 5 x 10 grid, the assembler and its output, the spacesuit, the scanner with
// its reading, the stack in the hand). Main thread only; a member of UIGame,
// updated by the frame loop with the player every frame in game.
// The HUD is drawn against the window's bottom edge and the screen on the
// canvas; the hotbar row, which both show, is the HUD's, and clicks on it
// are tested where the HUD draws it.
// Invariant: every shown slot, the hand and the scanner's reading match the
// player's inventory as of the last update: a copy of what is shown is kept,
// and only the slots that differ from it are laid out again.
#pragma once

#include <array>
#include <string>

#include "inventory.h"
#include "ui.h"
#include "ui_inventory_clicks.h"

class Player;

// Icon and amount label of one slot. An empty slot's icon ("none.png") is
// fully transparent, so it is not drawn at all.
struct UISlot {
    UIImage icon;
    UIText amount;
    bool shows_item = false;
};

// The scanner's reading of an item ("INSERT ITEM TO..." for none).
std::string ScannerText(ItemID item);
// Fill of a bar: value / maximum clamped to 0..1; 0 without a maximum.
float BarFill(float value, float maximum);

class UIInventory {
public:
    UIInventory();

    bool IsActive() const { return active_; }
    // Opens or closes the screen; closing puts the stack in the hand into the
    // inventory, and throws what does not fit in front of the player.
    void SetActive(bool active);
    // Closes the screen when the moon is left: the hand goes back into the
    // inventory where it fits and otherwise stays in the hand, to be saved.
    void CloseForLeaving(Player& player);

    // The per-frame work; clicks, hotbar keys and scroll count only while
    // `take_input` (no pause menu or death screen above the screen).
    void Update(Player* player, bool take_input = true);
    void Render();

    const std::string& GetScannerText() const { return scanner_text_.GetText(); }
    const UISlot& GetHotbarSlot(int column) const { return inventory_slots_[0][column]; }
    const UISlot& GetHeldSlot() const { return held_; }
    glm::vec2 GetHotbarSelectPosition() const { return hotbar_select_.GetPosition(); }
    glm::vec2 GetSuitBarSize() const { return suit_status_bar_.GetSize(); }
    glm::vec2 GetHealthBarSize() const { return health_bar_.GetSize(); }
    glm::vec2 GetJetpackBarSize() const { return jetpack_bar_.GetSize(); }

private:
    void RebuildUI(Player& player, bool force);
    void UpdateBars(Player& player);
    void SelectHotbarSlot(Inventory& inventory);
    void HandleClick(Player& player);
    // The hotbar, its highlight, the bars and the jetpack gauge, in the
    // HUD's frame (against the window's bottom edge).
    void RenderHud();
    UISlot& SlotWidgets(const InventorySlot& slot);

    bool active_ = false;
    bool ui_built_ = false;
    Inventory local_inv_;
    UIImage hotbar_base_;
    UIImage inventory_base_;
    std::array<std::array<UISlot, INVENTORY_COLUMNS>, INVENTORY_ROWS> inventory_slots_;
    std::array<std::array<UISlot, ASSEMBLER_SIDE>, ASSEMBLER_SIDE> assembler_input_slots_;
    UISlot assembler_output_slot_;
    std::array<UISlot, SPACESUIT_SLOTS> spacesuit_slots_;
    UISlot scanner_slot_;
    UIText scanner_text_;
    UIText suit_status_text_;
    UIImage suit_status_bar_;
    UIText health_text_;
    UIImage health_bar_;
    UIImage hotbar_select_;
    UISlot held_;
    UIImage jetpack_icon_;
    UIImage jetpack_bar_bg_;
    UIImage jetpack_bar_;
};
