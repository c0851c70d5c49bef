// ui_inventory_clicks.h: the rules of the inventory screen on a plain
// Inventory: which slot lies under a canvas point, and what a left or right
// click there does to the slot, the hand and the assembler (crafting
// included). No drawing and no sound: the screen plays what the result asks.
// Main thread only.
// Invariant: a click never creates or destroys items except by crafting,
// which takes the recipe's ingredients exactly once per product.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "inventory.h"

enum class InventorySlotKind { SCANNER, SPACESUIT, OUTPUT, GRID, ASSEMBLER };

// A slot of the screen: the grid and the assembler by row and column, the
// spacesuit by its index in `column`.
struct InventorySlot {
    InventorySlotKind kind = InventorySlotKind::GRID;
    int row = 0;
    int column = 0;
    bool operator==(const InventorySlot&) const = default;
};

// What a click did, for the screen to voice.
struct InventoryClickResult {
    bool crafted = false;  // play CRAFT
    bool scanned = false;  // a stack went into the scanner: play DING
};

enum class InventoryButton { LEFT, RIGHT };

// The slot whose drawn rectangle (edges included) holds the cursor; the
// scanner, spacesuit, output, grid and assembler are tried in that order.
// `point` is the cursor on the canvas, `hud_point` in the HUD's frame, where
// the hotbar row (grid row 0) is drawn.
std::optional<InventorySlot> InventorySlotAt(glm::dvec2 point, glm::dvec2 hud_point);
// Lower-left corner and size of a slot's icon on the canvas.
glm::vec2 InventorySlotPosition(const InventorySlot& slot);
glm::vec2 InventorySlotSize(const InventorySlot& slot);
ItemStack& InventorySlotStack(Inventory& inventory, const InventorySlot& slot);

// The assembler's output becomes the product of the recipe it matches, or empty.
void MatchAssemblerOutput(Inventory& inventory);
// A click on a slot, by the rules of the screen.
InventoryClickResult ClickInventorySlot(Inventory& inventory, const InventorySlot& slot, InventoryButton button,
                                        bool shift_held);
