// inventory.h: ItemStack, one item kind and a count, and Inventory, all the
// player carries: the 5 x 10 grid whose row 0 is the hotbar, the assembler
// grid and its output, the spacesuit slots, the scanner slot and the stack in
// the hand. Main thread only; a plain value that is copied and stored whole.
// Invariant: the in-memory image is the stored one (528 bytes inside
// "player.dat", 8 per stack inside a blue mob's record), so the field order,
// types and sizes below never change.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "item.h"

struct ItemStack {
    ItemID item = ItemID::none;
    int32_t amount = 0;

    bool IsEmpty() const { return item == ItemID::none || amount <= 0; }
    bool operator==(const ItemStack& other) const { return item == other.item && amount == other.amount; }
    bool operator!=(const ItemStack& other) const { return !(*this == other); }
};
static_assert(sizeof(ItemStack) == 8);

// A recipe or a match: the product first, then the ingredients in the
// assembler's reading order (row 2 first, columns 0 to 2 in each row).
using Recipe = std::vector<std::pair<ItemID, int32_t>>;

constexpr int INVENTORY_ROWS = 5;
constexpr int INVENTORY_COLUMNS = 10;
constexpr int ASSEMBLER_SIDE = 3;
constexpr int SPACESUIT_SLOTS = 3;

class Inventory {
public:
    explicit Inventory(bool is_creative = false);

    bool IsCreative() const { return is_creative_; }
    // Whether one more stack of `item` would find a grid slot.
    bool HasSpaceForItem(ItemID item) const;
    // The item of the selected hotbar slot, whatever its amount.
    ItemID GetSelectedItem() const;
    // Merges into a slot of the same item (hotbar, then rows 4 to 1) or fills
    // the first empty slot in that order. Returns the slot index
    // (row * 10 + column) or -1 when nothing took the stack.
    int Add(ItemStack stack);
    // The first recipe the assembler grid satisfies: its product and its
    // trimmed ingredients, aligned with the trimmed grid; empty when none.
    Recipe GetRecipeMatch() const;
    // After reading a stored image: the creative byte becomes a proper flag,
    // stacks of item values this game does not know become empty and a
    // selected slot outside the hotbar becomes 0.
    void MendStoredImage();

private:
    static bool ItemIsStackable(ItemID item) { return ItemValue(item) < ItemValue(ItemID::camera); }
    int MergeInto(ItemStack stack);
    int FillInto(ItemStack stack);

    bool is_creative_ = false;

public:
    ItemStack scanner;
    ItemStack assembler_input[ASSEMBLER_SIDE][ASSEMBLER_SIDE];
    ItemStack assembler_output;
    ItemStack spacesuit[SPACESUIT_SLOTS];  // [0] jetpack, [1] power source
    ItemStack inventory[INVENTORY_ROWS][INVENTORY_COLUMNS];  // row 0 is the hotbar
    ItemStack held_stack;
    int32_t selected_hotbar_slot = 0;
};
static_assert(sizeof(Inventory) == 528);
