// inventory.cpp: the starting kits, room and adding, and matching the
// assembler grid against the recipe table. Main thread only.
#include "inventory.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "crafting.h"

namespace {

using ID = ItemID;

// Row 0 of the grid is the hotbar: the add order visits it before any other row, and
// GetSelectedItem and the survival kit read and fill it.
constexpr int HOTBAR_ROW = 0;
// Picked-up stacks search the grid from its bottom row up.
constexpr int GRID_ROWS_IN_ADD_ORDER[] = {4, 3, 2, 1};

// Puts one of each listed item in the row from column 0 onward; ID::none leaves its column as it
// is but still moves on a column, so it marks a gap. The list must hold at most INVENTORY_COLUMNS
// entries.
void FillRow(ItemStack (&row)[INVENTORY_COLUMNS], std::initializer_list<ItemID> items) {
    int column = 0;
    for (ItemID item : items) {
        if (item != ID::none) row[column] = {item, 1};
        ++column;
    }
}

// Hotbar gets the drill in column 0, the pistol in column 2 and the camera in column 9, and rows 1
// to 4 stay empty; spacesuit slot 0 takes the jetpack and slot 1 the power source.
void GiveSurvivalKit(Inventory& inv) {
    FillRow(inv.inventory[HOTBAR_ROW], {ID::drill_t1, ID::none, ID::slug_pistol_t1, ID::medkit, ID::disk, ID::none,
                                        ID::none, ID::none, ID::none, ID::camera});
    inv.spacesuit[0] = {ID::jetpack_t1, 1};
    inv.spacesuit[1] = {ID::battery, 1};
}

// Fills all five rows, one of each item; the hotbar list has seven entries, so columns 7 to 9 of
// row 0 stay empty.
void GiveCreativeKit(Inventory& inv) {
    FillRow(inv.inventory[0], {ID::drill_t3, ID::slug_pistol_t3, ID::medkit, ID::disk, ID::chronobooster,
                               ID::chronowinder, ID::camera});
    FillRow(inv.inventory[1], {ID::snow, ID::zircon_ore, ID::sulphur_crystal, ID::sulphur_ore, ID::titanium,
                               ID::titanium_ore, ID::topsoil, ID::xenostone, ID::zircon_ore, ID::minilight});
    FillRow(inv.inventory[2], {ID::moon_wood, ID::neptunium, ID::kestrium, ID::kestrium_ore, ID::phosphate,
                               ID::polymer, ID::quartz_ore, ID::rock, ID::shale_gravel, ID::silver_ore});
    FillRow(inv.inventory[3], {ID::glass, ID::gold_ore, ID::granite, ID::graphite, ID::gravel, ID::light,
                               ID::magnetite, ID::molybdenum_ore, ID::moon_bark, ID::moon_leaf});
    FillRow(inv.inventory[4], {ID::aluminum, ID::aluminum_ore, ID::amethyst_ore, ID::beryllium, ID::blue_crystal,
                               ID::boron_crystal, ID::calcite, ID::carbon, ID::chalchanthite, ID::feldspar});
    inv.spacesuit[0] = {ID::jetpack_t3, 1};
    inv.spacesuit[1] = {ID::energy_orb, 1};
}

// Flat index of a grid slot, the number Add returns; for example row 4, column 3 gives 4 * 10 + 3
// = 43.
int SlotIndex(int row, int column) { return row * INVENTORY_COLUMNS + column; }

// Visits the hotbar, then grid rows 4 to 1, until `take` (given a slot and
// its index) accepts a slot; returns that slot's index or -1.
template <typename Take>
int FirstSlotInAddOrder(ItemStack (&grid)[INVENTORY_ROWS][INVENTORY_COLUMNS], Take take) {
    for (int column = 0; column < INVENTORY_COLUMNS; ++column)
        if (take(grid[HOTBAR_ROW][column], SlotIndex(HOTBAR_ROW, column))) return SlotIndex(HOTBAR_ROW, column);
    // Rows 4, 3, 2, 1 follow in that order, so picked-up items fill the bottom of the grid before
    // the rows just under the hotbar.
    for (int row : GRID_ROWS_IN_ADD_ORDER)
        for (int column = 0; column < INVENTORY_COLUMNS; ++column)
            if (take(grid[row][column], SlotIndex(row, column))) return SlotIndex(row, column);
    return -1;
}

}  // namespace

// Clamping to [0, Room()] makes a negative count take nothing and caps the take at what fits; a
// negative amount counts as 0 first. For example, amount MAX_STACK_AMOUNT - 5 and count 10 takes 5
// and leaves the stack at MAX_STACK_AMOUNT.
int32_t ItemStack::Grow(int32_t count) {
    const int32_t taken = std::clamp(count, 0, Room());
    amount = std::max(amount, 0) + taken;
    return taken;
}

bool MendStoredStack(ItemStack& stack) {
    const bool usable = ItemIDIsValid(ItemValue(stack.item)) && !stack.IsEmpty();
    // A stack already at (none, 0) is left as it is and reports no change; any other unusable one,
    // such as (none, 5) or (rock, 0), is reset and reports true.
    if (usable || stack == ItemStack{}) return false;
    stack = ItemStack{};
    return true;
}

Inventory::Inventory(bool is_creative) : is_creative_(is_creative) {
    if (is_creative)
        GiveCreativeKit(*this);
    else
        GiveSurvivalKit(*this);
}

// Scans all five rows; a slot counts as free when it has no item or an amount of 0, or when it
// holds the same item, that item is stackable and the slot still has room.
bool Inventory::HasSpaceForItem(ItemID item) const {
    for (const auto& row : inventory)
        for (const ItemStack& slot : row)
            if (slot.item == ItemID::none || slot.amount == 0 ||
                (slot.item == item && ItemIsStackable(item) && slot.Room() > 0))
                return true;
    return false;
}

void Inventory::MendStoredImage() {
    // A bool holding a byte other than 0 or 1 must not be read as a bool.
    uint8_t creative_byte = 0;
    // Copies the raw byte, so any nonzero stored value becomes true and 0 becomes false.
    std::memcpy(&creative_byte, &is_creative_, 1);
    is_creative_ = creative_byte != 0;
    MendStoredStack(scanner);
    for (auto& row : assembler_input)
        for (ItemStack& stack : row) MendStoredStack(stack);
    MendStoredStack(assembler_output);
    for (ItemStack& stack : spacesuit) MendStoredStack(stack);
    for (auto& row : inventory)
        for (ItemStack& stack : row) MendStoredStack(stack);
    MendStoredStack(held_stack);
    if (selected_hotbar_slot < 0 || selected_hotbar_slot >= INVENTORY_COLUMNS) selected_hotbar_slot = 0;
}

ItemID Inventory::GetSelectedItem() const {
    if (selected_hotbar_slot < 0 || selected_hotbar_slot >= INVENTORY_COLUMNS) return ItemID::none;
    return inventory[HOTBAR_ROW][selected_hotbar_slot].item;
}

// Tops up the slots of the stack's item in add order until the stack is
// used up; returns the first slot that took items, or -1.
int Inventory::MergeInto(ItemStack& stack) {
    int first_taker = -1;
    // Only slots already holding the stack's item with room left are topped up; returning true
    // ends the walk once the stack is used up.
    FirstSlotInAddOrder(inventory, [&](ItemStack& slot, int index) {
        if (slot.item != stack.item || slot.Room() == 0) return false;
        stack.amount -= slot.Grow(stack.amount);
        if (first_taker < 0) first_taker = index;
        return stack.amount <= 0;
    });
    return first_taker;
}

int Inventory::FillInto(const ItemStack& stack) {
    // Places everything that is left in the first empty slot in add order, so the remainder lands
    // whole in one slot.
    return FirstSlotInAddOrder(inventory, [&](ItemStack& slot, int) {
        if (!slot.IsEmpty()) return false;
        slot = stack;
        return true;
    });
}

int Inventory::Add(ItemStack& stack) {
    // An empty stack leaves the inventory untouched.
    if (stack.IsEmpty()) return -1;
    const int merged = MergeInto(stack);
    if (stack.amount <= 0) {
        stack = ItemStack{};
        return merged;
    }
    const int filled = FillInto(stack);
    if (filled >= 0) stack = ItemStack{};
    // The merge slot wins over the fill slot. For example, 10 rock with room for them in a rock
    // slot at hotbar column 2 returns 2 and leaves `stack` empty.
    return merged >= 0 ? merged : filled;
}

bool Inventory::CanTakeWhole(ItemStack stack) const {
    // Add runs on a copy of the inventory and on a by-value stack, so neither this inventory nor
    // the caller's stack changes.
    Inventory trial = *this;
    trial.Add(stack);
    return stack.IsEmpty();
}

Recipe Inventory::GetRecipeMatch() const {
    std::vector<ItemStack> cells;
    cells.reserve(ASSEMBLER_SIDE * ASSEMBLER_SIDE);
    // Row 2 is read first, then rows 1 and 0, each from column 0 to 2. The nine cells follow the
    // reading order of Recipe.
    for (int row = ASSEMBLER_SIDE - 1; row >= 0; --row)
        for (int column = 0; column < ASSEMBLER_SIDE; ++column) cells.push_back(assembler_input[row][column]);
    return MatchRecipe(cells);
}
