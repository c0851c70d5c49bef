// ui_inventory_clicks.cpp: see ui_inventory_clicks.h. Main thread only.
#include "ui_inventory_clicks.h"

#include <algorithm>

#include "interface_layout.h"

namespace {

// The empty stack that a spent hand, slot or output is reset to, so a used-up stack is replaced
// whole rather than left holding its item with a count of zero or less.
constexpr ItemStack EMPTY_STACK{ItemID::none, 0};

// The rectangle is closed, so a point on an edge counts as inside. With position (100, 100) and
// size (50, 50), x = 150 is inside. On a border shared by two slots, the one InventorySlotAt tries
// first wins.
bool Inside(glm::dvec2 point, glm::vec2 position, glm::vec2 size) {
    return position.x <= point.x && point.x <= position.x + size.x && position.y <= point.y &&
           point.y <= position.y + size.y;
}

// One item less in the hand, unless the moon is creative.
void SpendOneFromHand(Inventory& inventory) {
    // In creative the hand never shrinks, so right-clicks can place single items from it again and
    // again.
    if (inventory.IsCreative()) return;
    // The amount is decremented before the test, so a hand of 1 reaches 0 and is emptied.
    if (--inventory.held_stack.amount <= 0) inventory.held_stack = EMPTY_STACK;
}

// The assembler cells in reading order: the top row on screen (row 2) first.
std::vector<ItemStack*> AssemblerCellsInReadingOrder(Inventory& inventory) {
    // The pointers point into `inventory.assembler_input` and are used by TakeIngredients straight
    // away.
    std::vector<ItemStack*> cells;
    for (int row = ASSEMBLER_SIDE - 1; row >= 0; --row)
        for (int column = 0; column < ASSEMBLER_SIDE; ++column) cells.push_back(&inventory.assembler_input[row][column]);
    return cells;
}

// Each cell from the first filled one on loses the amount of its ingredient.
void TakeIngredients(Inventory& inventory, const Recipe& match) {
    // Recipe entries from index 1 on are paired, one per cell, with the cells in reading order,
    // starting at the first filled cell. Entry 0 is the product, as in MatchAssemblerOutput.
    std::vector<ItemStack*> cells = AssemblerCellsInReadingOrder(inventory);
    // If every cell is empty, `cell` is `end()` and nothing is taken.
    auto cell = std::find_if(cells.begin(), cells.end(), [](const ItemStack* s) { return !s->IsEmpty(); });
    // Stops when either the recipe entries or the cells run out. Example: recipe {product, (A, 2),
    // (B, 1)}, with the first filled cell holding 5 A and the next holding 1 B, leaves 3 A and an
    // empty cell.
    for (size_t entry = 1; entry < match.size() && cell != cells.end(); ++entry, ++cell) {
        (*cell)->amount -= match[entry].second;
        if ((*cell)->amount < 1) **cell = EMPTY_STACK;
    }
}

InventoryClickResult ClickOutput(Inventory& inventory, bool shift_held) {
    // Recomputes the output from the cells as they are now before it is read.
    MatchAssemblerOutput(inventory);
    const ItemStack product = inventory.assembler_output;
    if (product.IsEmpty()) return {};
    ItemStack& hand = inventory.held_stack;
    // Shift sends the product to the grid only if the whole of it fits there; otherwise the hand
    // is tried.
    const bool into_grid =
        shift_held && inventory.HasSpaceForItem(product.item) && inventory.CanTakeWhole(product);
    // The hand takes the product only if it is empty, or holds the same item with room for all of
    // it. With room 3 and a product of 4, nothing happens and no ingredient is spent.
    const bool hand_takes = hand.IsEmpty() || (hand.item == product.item && hand.Room() >= product.amount);
    if (!into_grid && !hand_takes) return {};

    // Ingredients are taken only after a destination is known to accept the whole product, and
    // once per click.
    TakeIngredients(inventory, inventory.GetRecipeMatch());
    ItemStack delivered = product;
    if (into_grid)
        inventory.Add(delivered);
    else if (hand.IsEmpty())
        hand = product;
    else
        hand.Grow(product.amount);
    // If the remaining cells still match the recipe, the output stays, so the next click crafts
    // again; otherwise it is cleared.
    if (inventory.GetRecipeMatch().empty()) inventory.assembler_output = EMPTY_STACK;
    return {.crafted = true};
}

// Left takes the whole stack. Right takes half, rounded down but at least one: 7 gives a hand of 3
// and leaves 4, while 1 gives a hand of 1 and empties the slot.
void ClickWithEmptyHand(Inventory& inventory, ItemStack& slot, InventoryButton button) {
    if (slot.IsEmpty()) return;
    if (button == InventoryButton::LEFT) {
        inventory.held_stack = slot;
        slot = EMPTY_STACK;
        return;
    }
    const int32_t taken = std::max(slot.amount / 2, 1);
    inventory.held_stack = {slot.item, taken};
    slot.amount -= taken;
    if (slot.amount <= 0) slot = EMPTY_STACK;
}

// Returns whether a new stack went into the slot (rather than merging).
bool ClickWithStackInHand(Inventory& inventory, ItemStack& slot, InventoryButton button) {
    ItemStack& hand = inventory.held_stack;
    // Into an empty slot, left puts the whole hand and right puts exactly one item.
    if (slot.IsEmpty()) {
        if (button == InventoryButton::LEFT) {
            slot = hand;
            hand = EMPTY_STACK;
        } else {
            slot = {hand.item, 1};
            SpendOneFromHand(inventory);
        }
        return true;
    }
    // Different items swap, so the slot's old stack becomes the hand. The caller counts this as a
    // new stack.
    if (slot.item != hand.item) {
        std::swap(slot, hand);
        return true;
    }
    // A full slot takes nothing more; what does not fit stays in the hand.
    if (button == InventoryButton::LEFT) {
        // The value Grow returns is subtracted from the hand as the count moved. If the slot takes
        // 10 of a hand of 25, 15 stay in the hand.
        hand.amount -= slot.Grow(hand.amount);
        if (hand.amount <= 0) hand = EMPTY_STACK;
    } else if (slot.Grow(1) == 1) {
        SpendOneFromHand(inventory);
    }
    return false;
}

// A slot's drawn rectangle, from the layout its art is drawn by.
interface_layout::Rect SlotRect(const InventorySlot& slot) {
    namespace layout = interface_layout;
    // Each kind maps to the layout rectangle its art is drawn in, so clicks and drawing agree.
    switch (slot.kind) {
        case InventorySlotKind::SCANNER: return layout::SCANNER_SLOT;
        // The spacesuit column is clamped to 0..SPACESUIT_SLOTS-1 before it indexes the layout
        // table.
        case InventorySlotKind::SPACESUIT: return layout::SPACESUIT_SLOTS[std::clamp(slot.column, 0, SPACESUIT_SLOTS - 1)];
        case InventorySlotKind::OUTPUT: return layout::OUTPUT_SLOT;
        case InventorySlotKind::ASSEMBLER: return layout::AssemblerSlot(slot.row, slot.column);
        // GRID leaves the switch and falls through to the final return.
        case InventorySlotKind::GRID: break;
    }
    return layout::GridSlot(slot.row, slot.column);
}

}  // namespace

glm::vec2 InventorySlotPosition(const InventorySlot& slot) {
    const interface_layout::Rect rect = SlotRect(slot);
    return {rect.x, rect.y};
}

glm::vec2 InventorySlotSize(const InventorySlot& slot) {
    const interface_layout::Rect rect = SlotRect(slot);
    return {rect.w, rect.h};
}

std::optional<InventorySlot> InventorySlotAt(glm::dvec2 point, glm::dvec2 hud_point) {
    // The order of the candidates decides which slot wins on shared edges: scanner, spacesuit,
    // output, grid, then assembler.
    std::vector<InventorySlot> candidates = {{InventorySlotKind::SCANNER}};
    for (int i = 0; i < SPACESUIT_SLOTS; ++i) candidates.push_back({InventorySlotKind::SPACESUIT, 0, i});
    candidates.push_back({InventorySlotKind::OUTPUT});
    for (int r = 0; r < INVENTORY_ROWS; ++r)
        for (int c = 0; c < INVENTORY_COLUMNS; ++c) candidates.push_back({InventorySlotKind::GRID, r, c});
    for (int r = 0; r < ASSEMBLER_SIDE; ++r)
        for (int c = 0; c < ASSEMBLER_SIDE; ++c) candidates.push_back({InventorySlotKind::ASSEMBLER, r, c});
    for (const InventorySlot& slot : candidates) {
        // Only the hotbar row is tested against `hud_point`, because the HUD draws that row
        // against the window's bottom edge.
        const bool on_hud = slot.kind == InventorySlotKind::GRID && slot.row == 0;
        if (Inside(on_hud ? hud_point : point, InventorySlotPosition(slot), InventorySlotSize(slot))) return slot;
    }
    // No slot holds the cursor.
    return std::nullopt;
}

ItemStack& InventorySlotStack(Inventory& inventory, const InventorySlot& slot) {
    switch (slot.kind) {
        case InventorySlotKind::SCANNER: return inventory.scanner;
        case InventorySlotKind::SPACESUIT: return inventory.spacesuit[slot.column];
        case InventorySlotKind::OUTPUT: return inventory.assembler_output;
        case InventorySlotKind::ASSEMBLER: return inventory.assembler_input[slot.row][slot.column];
        case InventorySlotKind::GRID: break;
    }
    // Row and column are used unchecked, so they must lie within the grid.
    return inventory.inventory[slot.row][slot.column];
}

void MatchAssemblerOutput(Inventory& inventory) {
    const Recipe match = inventory.GetRecipeMatch();
    // Entry 0 of a match carries the product's item and amount; no match means an empty output.
    inventory.assembler_output = match.empty() ? EMPTY_STACK : ItemStack{match[0].first, match[0].second};
}

InventoryClickResult ClickInventorySlot(Inventory& inventory, const InventorySlot& slot, InventoryButton button,
                                        bool shift_held) {
    // The output ignores the button: left and right both craft.
    if (slot.kind == InventorySlotKind::OUTPUT) return ClickOutput(inventory, shift_held);
    ItemStack& stack = InventorySlotStack(inventory, slot);
    InventoryClickResult result;
    if (inventory.held_stack.IsEmpty()) {
        ClickWithEmptyHand(inventory, stack, button);
    } else {
        const bool new_stack = ClickWithStackInHand(inventory, stack, button);
        // The scanner sound is asked for only when a held stack lands there as a new stack, by
        // placing or swapping. Merging into it, or clicking with an empty hand, asks for none.
        result.scanned = new_stack && slot.kind == InventorySlotKind::SCANNER;
    }
    // The output is recomputed after a click on an assembler or spacesuit slot. A grid or scanner
    // click leaves it unchanged.
    if (slot.kind == InventorySlotKind::ASSEMBLER || slot.kind == InventorySlotKind::SPACESUIT)
        MatchAssemblerOutput(inventory);
    return result;
}
