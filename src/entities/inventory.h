// inventory.h: ItemStack, one item kind and a count, and Inventory, all the
// player carries: the 5 x 10 grid whose row 0 is the hotbar, the assembler
// grid and its output, the spacesuit slots, the scanner slot and the stack in
// the hand. Main thread only; a plain value that is copied and stored whole.
// Invariant: the in-memory image is the stored one (528 bytes inside
// "player.dat", 8 per stack inside a blue mob's record), so the field order,
// types and sizes below never change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "item.h"

// The most items one stack holds: its amount is a signed 32-bit count.
constexpr int32_t MAX_STACK_AMOUNT = std::numeric_limits<int32_t>::max();

struct ItemStack {
    ItemID item = ItemID::none;
    int32_t amount = 0;

    bool IsEmpty() const { return item == ItemID::none || amount <= 0; }
    // How many more items the stack can take before it is full.
    int32_t Room() const { return MAX_STACK_AMOUNT - std::max(amount, 0); }
    // Takes up to `count` more items of its kind, as many as there is room
    // for; returns how many it took. Never overflows.
    int32_t Grow(int32_t count);
    bool operator==(const ItemStack& other) const { return item == other.item && amount == other.amount; }
    bool operator!=(const ItemStack& other) const { return !(*this == other); }
};
static_assert(sizeof(ItemStack) == 8);

// A stack read from a file becomes one the game could have written: an item
// this game does not know, or an amount of 0 or less, leaves it (none, 0).
// Returns whether it changed.
bool MendStoredStack(ItemStack& stack);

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
    // Merges into the slots of the same item that have room (hotbar, then
    // rows 4 to 1), then fills the first empty slot in that order with what
    // is left. `stack` keeps what found no room (empty when all went in).
    // Returns the index (row * 10 + column) of the first slot that took
    // items, or -1 when none did.
    int Add(ItemStack& stack);
    // Whether Add would take the whole of `stack`.
    bool CanTakeWhole(ItemStack stack) const;
    // The first recipe the assembler grid satisfies: its product and its
    // trimmed ingredients, aligned with the trimmed grid; empty when none.
    Recipe GetRecipeMatch() const;
    // After reading a stored image: the creative byte becomes a proper flag,
    // every stack is mended (MendStoredStack) and a selected slot outside the
    // hotbar becomes 0.
    void MendStoredImage();

private:
    static bool ItemIsStackable(ItemID item) { return ItemValue(item) < ItemValue(ItemID::camera); }
    int MergeInto(ItemStack& stack);
    int FillInto(const ItemStack& stack);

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
