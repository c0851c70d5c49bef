// inventory_test: the stored image of an Inventory, the two starting kits,
// room for a stack and the order in which Add merges and fills. No window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "inventory.h"

namespace {

using ID = ItemID;

// The grid is 5 rows of 10. Row 0 is the hotbar, so index 5 is hotbar slot 5 and index 47 is row
// 4, column 7.
struct Slot {
    int index;  // row * 10 + column
    ItemID item;
    int amount;
};

// Index 23 maps to row 2, column 3.
ItemStack& GridSlot(Inventory& inv, int index) { return inv.inventory[index / 10][index % 10]; }

Inventory EmptyInventory(const std::vector<Slot>& slots = {}) {
    // The survival constructor fills a kit, so the grid and the first two spacesuit slots are
    // cleared; spacesuit[2] and the other stacks already start empty. Only the listed slots end up
    // filled.
    Inventory inv(false);
    for (auto& row : inv.inventory)
        for (ItemStack& stack : row) stack = {};
    inv.spacesuit[0] = inv.spacesuit[1] = {};
    for (const Slot& s : slots) GridSlot(inv, s.index) = {s.item, s.amount};
    return inv;
}

// Every grid slot holds one `filler`, except those listed.
Inventory FullInventory(ItemID filler, const std::vector<Slot>& slots = {}) {
    // Each of the 50 grid slots gets an amount of 1 of the filler. The listed slots then overwrite
    // their positions.
    Inventory inv = EmptyInventory();
    for (auto& row : inv.inventory)
        for (ItemStack& stack : row) stack = {filler, 1};
    for (const Slot& s : slots) GridSlot(inv, s.index) = {s.item, s.amount};
    return inv;
}

size_t ByteOffset(const Inventory& inv, const void* field) {
    // The result is the distance in bytes from the start of the Inventory to the given member,
    // which pins the stored layout.
    return static_cast<size_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&inv));
}

TEST(InventoryImage, FieldsSitAtTheirStoredOffsets) {
    Inventory inv(true);
    // The 528-byte image is laid out as a 4-byte flag, scanner at 4, a 3 x 3 assembler input at
    // 12, its output at 84, three spacesuit stacks at 92, 50 grid stacks at 116, the held stack at
    // 516 and the selected slot at 524. Each 8-byte stack keeps its item at offset 0 and its
    // amount at offset 4.
    EXPECT_EQ(sizeof(Inventory), 528u);
    EXPECT_EQ(sizeof(ItemStack), 8u);
    EXPECT_EQ(ByteOffset(inv, &inv.scanner), 4u);
    EXPECT_EQ(ByteOffset(inv, &inv.assembler_input[0][0]), 12u);
    EXPECT_EQ(ByteOffset(inv, &inv.assembler_input[2][1]), 12u + 7 * 8);
    EXPECT_EQ(ByteOffset(inv, &inv.assembler_output), 84u);
    EXPECT_EQ(ByteOffset(inv, &inv.spacesuit[0]), 92u);
    EXPECT_EQ(ByteOffset(inv, &inv.spacesuit[2]), 108u);
    EXPECT_EQ(ByteOffset(inv, &inv.inventory[0][0]), 116u);
    EXPECT_EQ(ByteOffset(inv, &inv.inventory[3][7]), 116u + 37 * 8);
    EXPECT_EQ(ByteOffset(inv, &inv.held_stack), 516u);
    EXPECT_EQ(ByteOffset(inv, &inv.selected_hotbar_slot), 524u);
    EXPECT_EQ(ByteOffset(inv, &inv.scanner.amount), 8u);
}

TEST(InventoryImage, BytesHoldFlagStacksAndSlotLittleEndian) {
    Inventory inv(true);
    // Slot [4][9] is grid index 49. Its amount 0x01020304 must be stored low byte first, so byte
    // +4 is 0x04 and byte +7 is 0x01.
    inv.inventory[4][9] = {ID::gold, 0x01020304};
    inv.selected_hotbar_slot = 7;
    uint8_t bytes[528];
    std::memcpy(bytes, &inv, sizeof bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[116], static_cast<uint8_t>(ID::drill_t3));
    EXPECT_EQ(bytes[120], 1);
    const size_t gold = 116 + 49 * 8;
    EXPECT_EQ(bytes[gold], static_cast<uint8_t>(ID::gold));
    EXPECT_EQ(bytes[gold + 4], 0x04);
    EXPECT_EQ(bytes[gold + 7], 0x01);
    EXPECT_EQ(bytes[524], 7);

    Inventory back(false);
    std::memcpy(&back, bytes, sizeof bytes);
    EXPECT_TRUE(back.IsCreative());
    EXPECT_EQ(back.selected_hotbar_slot, 7);
    // Everything after the 4-byte flag must round-trip byte for byte. The flag itself is checked
    // through IsCreative.
    EXPECT_EQ(std::memcmp(&back.scanner, &inv.scanner, 528 - 4), 0);
}

TEST(InventoryImage, ADamagedImageIsMended) {
    Inventory inv(false);
    uint8_t bytes[528];
    std::memcpy(bytes, &inv, sizeof bytes);
    // The mending rules expected here: a flag byte of 0x5A still reads as creative. The item bytes
    // 200 in hotbar slot 5 and 92 in the held stack empty those stacks. A selected slot of
    // 0x7F0000FF falls back to 0. The untouched drill_t1 in slot 0 must survive.
    bytes[0] = 0x5A;
    bytes[116 + 5 * 8] = 200;  // hotbar 5
    bytes[516] = 92;           // held stack
    bytes[524] = 0xFF;         // selected slot 0x7F0000FF
    bytes[527] = 0x7F;
    std::memcpy(&inv, bytes, sizeof bytes);
    inv.MendStoredImage();
    EXPECT_TRUE(inv.IsCreative());
    EXPECT_TRUE(inv.inventory[0][5].IsEmpty());
    EXPECT_TRUE(inv.held_stack.IsEmpty());
    EXPECT_EQ(inv.selected_hotbar_slot, 0);
    EXPECT_EQ(inv.inventory[0][0], (ItemStack{ID::drill_t1, 1}));
}

std::vector<Slot> FilledSlots(const Inventory& inv) {
    std::vector<Slot> slots;
    for (int i = 0; i < 50; ++i) {
        const ItemStack& s = inv.inventory[i / 10][i % 10];
        // A slot counts as filled if it has an item or a nonzero amount, so spent (amount 0) and
        // negative stacks are listed too.
        if (s.item != ID::none || s.amount != 0) slots.push_back({i, s.item, s.amount});
    }
    return slots;
}

void ExpectSlots(const Inventory& inv, std::vector<Slot> expected) {
    // FilledSlots yields index order, so the expected list is sorted the same way. The size check
    // is an ASSERT so a mismatch stops before elements are indexed.
    std::sort(expected.begin(), expected.end(), [](const Slot& a, const Slot& b) { return a.index < b.index; });
    const std::vector<Slot> actual = FilledSlots(inv);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].index, expected[i].index);
        EXPECT_EQ(actual[i].item, expected[i].item) << "slot " << expected[i].index;
        EXPECT_EQ(actual[i].amount, expected[i].amount) << "slot " << expected[i].index;
    }
}

TEST(InventoryStart, SurvivalKit) {
    const Inventory inv(false);
    EXPECT_FALSE(inv.IsCreative());
    // The survival kit fills only hotbar slots 0, 2, 3, 4 and 9, each with one item.
    ExpectSlots(inv, {{0, ID::drill_t1, 1}, {2, ID::slug_pistol_t1, 1}, {3, ID::medkit, 1}, {4, ID::disk, 1},
                      {9, ID::camera, 1}});
    EXPECT_EQ(inv.spacesuit[0], (ItemStack{ID::jetpack_t1, 1}));
    EXPECT_EQ(inv.spacesuit[1], (ItemStack{ID::battery, 1}));
    EXPECT_TRUE(inv.spacesuit[2].IsEmpty());
    EXPECT_EQ(inv.selected_hotbar_slot, 0);
    EXPECT_EQ(inv.GetSelectedItem(), ID::drill_t1);
    EXPECT_TRUE(inv.scanner.IsEmpty() && inv.assembler_output.IsEmpty() && inv.held_stack.IsEmpty());
    for (const auto& row : inv.assembler_input)
        for (const ItemStack& s : row) EXPECT_TRUE(s.IsEmpty());
}

TEST(InventoryStart, CreativeKit) {
    const Inventory inv(true);
    EXPECT_TRUE(inv.IsCreative());
    // Seven hotbar stacks plus forty in rows 1 to 4 make the 47 checked below. zircon_ore appears
    // twice.
    const ItemID rows[5][10] = {
        {ID::drill_t3, ID::slug_pistol_t3, ID::medkit, ID::disk, ID::chronobooster, ID::chronowinder, ID::camera,
         ID::none, ID::none, ID::none},
        {ID::snow, ID::zircon_ore, ID::sulphur_crystal, ID::sulphur_ore, ID::titanium, ID::titanium_ore, ID::topsoil,
         ID::xenostone, ID::zircon_ore, ID::minilight},
        {ID::moon_wood, ID::neptunium, ID::kestrium, ID::kestrium_ore, ID::phosphate, ID::polymer, ID::quartz_ore,
         ID::rock, ID::shale_gravel, ID::silver_ore},
        {ID::glass, ID::gold_ore, ID::granite, ID::graphite, ID::gravel, ID::light, ID::magnetite,
         ID::molybdenum_ore, ID::moon_bark, ID::moon_leaf},
        {ID::aluminum, ID::aluminum_ore, ID::amethyst_ore, ID::beryllium, ID::blue_crystal, ID::boron_crystal,
         ID::calcite, ID::carbon, ID::chalchanthite, ID::feldspar},
    };
    int stacks = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c) {
            const ItemStack expected = rows[r][c] == ID::none ? ItemStack{} : ItemStack{rows[r][c], 1};
            EXPECT_EQ(inv.inventory[r][c], expected) << "row " << r << " column " << c;
            stacks += !expected.IsEmpty();
        }
    EXPECT_EQ(stacks, 47);
    EXPECT_EQ(inv.spacesuit[0], (ItemStack{ID::jetpack_t3, 1}));
    EXPECT_EQ(inv.spacesuit[1], (ItemStack{ID::energy_orb, 1}));
    EXPECT_TRUE(inv.spacesuit[2].IsEmpty());
    EXPECT_EQ(inv.selected_hotbar_slot, 0);
}

struct AddCase {
    const char* name;
    Inventory before;
    ItemStack added;
    // The value is what Add returns: the index of the first slot it put items into, or -1 when it
    // added nothing.
    int returned;
    std::vector<Slot> after;  // every filled grid slot afterwards
};

TEST(InventoryAdd, MergesAndFillsInOrder) {
    // The cases give this order. Merging into a matching stack comes before any fill: the hotbar
    // first, then the other rows from the bottom (row 3 before row 1). Empty slots fill hotbar
    // first, then row 4, then row 3. A spent slot of the same item is merged into, and one of
    // another item is overwritten.
    const std::vector<Slot> hotbar_of_rock = {{0, ID::rock, 1}, {1, ID::rock, 1}, {2, ID::rock, 1},
                                              {3, ID::rock, 1}, {4, ID::rock, 1}, {5, ID::rock, 1},
                                              {6, ID::rock, 1}, {7, ID::rock, 1}, {8, ID::rock, 1},
                                              {9, ID::rock, 1}};
    std::vector<Slot> hotbar_and_row4 = hotbar_of_rock;
    for (int c = 0; c < 10; ++c) hotbar_and_row4.push_back({40 + c, ID::sand, 1});
    std::vector<Slot> hotbar_and_row4_then_gold = hotbar_and_row4;
    hotbar_and_row4_then_gold.push_back({30, ID::gold, 2});

    const AddCase cases[] = {
        {"empty grid fills hotbar column 0", EmptyInventory(), {ID::rock, 1}, 0, {{0, ID::rock, 1}}},
        {"full hotbar fills row 4 first", EmptyInventory(hotbar_of_rock), {ID::gold, 1}, 40,
         [&] { auto s = hotbar_of_rock; s.push_back({40, ID::gold, 1}); return s; }()},
        {"full hotbar and row 4 fill row 3", EmptyInventory(hotbar_and_row4), {ID::gold, 2}, 30,
         hotbar_and_row4_then_gold},
        {"hotbar merge wins over row 4", EmptyInventory({{5, ID::rock, 2}, {40, ID::rock, 1}}), {ID::rock, 3}, 5,
         {{5, ID::rock, 5}, {40, ID::rock, 1}}},
        {"merge into the grid before filling the hotbar", EmptyInventory({{23, ID::rock, 1}}), {ID::rock, 4}, 23,
         {{23, ID::rock, 5}}},
        {"grid merge searches row 3 before row 1", EmptyInventory({{12, ID::gold, 1}, {31, ID::gold, 1}}),
         {ID::gold, 1}, 31, {{12, ID::gold, 1}, {31, ID::gold, 2}}},
        {"stacks have no upper limit", EmptyInventory({{7, ID::rock, 1000000}}), {ID::rock, 64}, 7,
         {{7, ID::rock, 1000064}}},
        {"a non-stackable item still merges", EmptyInventory({{25, ID::drill_t1, 1}}), {ID::drill_t1, 1}, 25,
         {{25, ID::drill_t1, 2}}},
        {"a non-stackable item fills a new slot", EmptyInventory({{0, ID::camera, 1}}), {ID::drill_t1, 1}, 1,
         {{0, ID::camera, 1}, {1, ID::drill_t1, 1}}},
        {"a spent slot of the item is merged into", EmptyInventory({{0, ID::gold, 1}, {4, ID::rock, 0}}),
         {ID::rock, 2}, 4, {{0, ID::gold, 1}, {4, ID::rock, 2}}},
        {"a spent slot of another item is overwritten", EmptyInventory({{0, ID::rock, 0}}), {ID::gold, 2}, 0,
         {{0, ID::gold, 2}}},
        {"full grid takes a stack of an item it holds", FullInventory(ID::sand, {{33, ID::gold, 1}}), {ID::gold, 3},
         33, [] { auto s = FilledSlots(FullInventory(ID::sand)); s[33] = {33, ID::gold, 4}; return s; }()},
        {"full grid of other items takes nothing", FullInventory(ID::sand), {ID::gold, 3}, -1,
         FilledSlots(FullInventory(ID::sand))},
        {"an empty stack is not added", EmptyInventory(), {ID::rock, 0}, -1, {}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory inv = c.before;
        ItemStack added = c.added;
        // Add takes the stack by reference, so each case works on its own copy of both the
        // inventory and the added stack.
        EXPECT_EQ(inv.Add(added), c.returned);
        ExpectSlots(inv, c.after);
    }
}

// Amounts at the ends of their range: merges stop at a full stack, what does
// not fit goes on to the next slot or stays with the caller, never lost.
TEST(InventoryAdd, FullStacksTakeNoMoreAndNothingIsLost) {
    // left is what Add leaves in the caller's stack, and CanTakeWhole must be true exactly when
    // nothing is left. For example, gold at MAX - 3 plus 10 tops the slot up with 3, returns 33
    // and leaves 7 with the caller.
    constexpr int MAX = MAX_STACK_AMOUNT;
    struct Case {
        const char* name;
        Inventory before;
        ItemStack added;
        int returned;
        std::vector<Slot> after;
        ItemStack left;
    };
    // MAX - 1 plus MAX puts 1 into slot 0 and MAX - 1 into slot 1, yet returns 0, the first slot
    // touched. A slot at -5 counts from zero, so adding 3 gives 3.
    const Case cases[] = {
        {"a full slot is passed over for an empty one", EmptyInventory({{0, ID::rock, MAX}}), {ID::rock, 5}, 1,
         {{0, ID::rock, MAX}, {1, ID::rock, 5}}, {}},
        {"a nearly full slot tops up and the rest merges on",
         EmptyInventory({{0, ID::rock, MAX - 2}, {40, ID::rock, 7}}), {ID::rock, 5}, 0,
         {{0, ID::rock, MAX}, {40, ID::rock, 10}}, {}},
        {"the rest of a full stack fills an empty slot", EmptyInventory({{0, ID::rock, MAX - 1}}), {ID::rock, MAX},
         0, {{0, ID::rock, MAX}, {1, ID::rock, MAX - 1}}, {}},
        {"without room the caller keeps the rest", FullInventory(ID::sand, {{33, ID::gold, MAX - 3}}),
         {ID::gold, 10}, 33, [] { auto s = FilledSlots(FullInventory(ID::sand)); s[33] = {33, ID::gold, MAX}; return s; }(),
         {ID::gold, 7}},
        {"a full grid takes nothing", FullInventory(ID::sand, {{33, ID::gold, MAX}}), {ID::gold, 10}, -1,
         [] { auto s = FilledSlots(FullInventory(ID::sand)); s[33] = {33, ID::gold, MAX}; return s; }(),
         {ID::gold, 10}},
        {"a slot below zero counts from zero", EmptyInventory({{0, ID::rock, -5}}), {ID::rock, 3}, 0,
         {{0, ID::rock, 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory inv = c.before;
        ItemStack added = c.added;
        EXPECT_EQ(inv.CanTakeWhole(added), c.left.IsEmpty());
        EXPECT_EQ(inv.Add(added), c.returned);
        ExpectSlots(inv, c.after);
        EXPECT_EQ(added, c.left);
    }
}

struct SpaceCase {
    const char* name;
    Inventory inv;
    ItemID item;
    bool has_space;
};

// There is room when the grid has an empty or spent slot, or a stack of the same stackable item
// below MAX_STACK_AMOUNT. A camera or chronowinder never stacks; an astronaut egg does.
TEST(InventorySpace, CountsEmptySlotsAndStackableMatches) {
    const SpaceCase cases[] = {
        {"empty grid", EmptyInventory(), ID::camera, true},
        {"full of other items", FullInventory(ID::sand), ID::gold, false},
        {"full with a stackable match", FullInventory(ID::sand, {{47, ID::gold, 9}}), ID::gold, true},
        {"full with a non-stackable match", FullInventory(ID::sand, {{47, ID::camera, 1}}), ID::camera, false},
        {"full with a stackable match that is full", FullInventory(ID::sand, {{47, ID::gold, MAX_STACK_AMOUNT}}),
         ID::gold, false},
        {"a spent slot is room for anything", FullInventory(ID::sand, {{12, ID::rock, 0}}), ID::drill_t2, true},
        {"an astronaut egg still stacks", FullInventory(ID::astronaut_egg), ID::astronaut_egg, true},
        {"a chronowinder does not", FullInventory(ID::chronowinder), ID::chronowinder, false},
    };
    for (const SpaceCase& c : cases) EXPECT_EQ(c.inv.HasSpaceForItem(c.item), c.has_space) << c.name;
}

TEST(InventorySpace, OnlyTheGridCounts) {
    // Empty scanner, held, spacesuit and assembler stacks give no room; only the 50 grid slots are
    // searched.
    Inventory inv = FullInventory(ID::sand);
    inv.scanner = inv.held_stack = inv.spacesuit[2] = {};
    inv.assembler_input[1][1] = {};
    EXPECT_FALSE(inv.HasSpaceForItem(ID::rock));
}

TEST(InventorySelection, SelectedItemIgnoresTheAmount) {
    Inventory inv = EmptyInventory({{6, ID::medkit, 0}});
    inv.selected_hotbar_slot = 6;
    // The selected item is reported even at amount 0. A slot index of 12 lies outside the hotbar's
    // 0 to 9 and yields none.
    EXPECT_EQ(inv.GetSelectedItem(), ID::medkit);
    inv.selected_hotbar_slot = 12;  // out of range, as from a damaged file
    EXPECT_EQ(inv.GetSelectedItem(), ID::none);
}

}  // namespace
