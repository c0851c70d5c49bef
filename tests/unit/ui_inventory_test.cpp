// The inventory screen and the in-game root without a display: slots under
// the pointer (the hotbar's where the HUD draws it), the click rules as one table, crafting from the output slot,
// the scanner's readings, the hotbar by keys and scroll, the bars, the hand
// thrown or kept when the screen closes, alert timing and the debug text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "creature_world.h"
#include "dropped_item.h"
#include "ui_debug_menu.h"
#include "ui_game.h"
#include "ui_input.h"
#include "ui_inventory.h"
#include "ui_inventory_clicks.h"

namespace {

using namespace ui_input;
using enum ItemID;
using Kind = InventorySlotKind;

TEST(InventorySlots, PointsFindTheSlotDrawnThere) {
    const std::vector<std::pair<glm::dvec2, std::optional<InventorySlot>>> cases = {
        {{1370, 60}, std::nullopt},  // between hotbar slots 8 and 9
        {{1460, 100}, InventorySlot{Kind::GRID, 0, 9}},
        {{483, 54}, InventorySlot{Kind::GRID, 0, 0}},
        {{565, 136}, InventorySlot{Kind::GRID, 0, 0}},
        {{600, 480}, InventorySlot{Kind::GRID, 4, 1}},
        {{400, 900}, InventorySlot{Kind::SCANNER}},
        {{950, 700}, InventorySlot{Kind::SPACESUIT, 0, 0}},
        {{950, 830}, InventorySlot{Kind::SPACESUIT, 0, 1}},
        {{994, 979}, InventorySlot{Kind::SPACESUIT, 0, 2}},
        {{1500, 700}, InventorySlot{Kind::OUTPUT}},
        {{1130, 690}, InventorySlot{Kind::ASSEMBLER, 0, 0}},
        {{1300, 860}, InventorySlot{Kind::ASSEMBLER, 2, 2}},
        {{1210, 700}, std::nullopt},  // between assembler columns
        {{100, 900}, std::nullopt},
    };
    for (const auto& [point, slot] : cases) EXPECT_EQ(InventorySlotAt(point, point), slot) << point.x << "," << point.y;
}

// The hotbar row is found where the HUD draws it, the rest on the canvas.
TEST(InventorySlots, TheHotbarRowIsFoundInTheHudsFrame) {
    EXPECT_EQ(InventorySlotAt({1460, -80}, {1460, 100}), (InventorySlot{Kind::GRID, 0, 9}));
    EXPECT_EQ(InventorySlotAt({1460, 100}, {1460, 280}), std::nullopt);
    EXPECT_EQ(InventorySlotAt({600, 480}, {600, 660}), (InventorySlot{Kind::GRID, 4, 1}));
}

// One click on one slot: what the slot and the hand hold before and after.
struct ClickCase {
    const char* name;
    InventorySlot slot;
    InventoryButton button;
    bool creative;
    ItemStack slot_before, hand_before;
    ItemStack slot_after, hand_after;
    bool ding = false;
};

class ClickRules : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickRules, MoveStacksBetweenSlotAndHand) {
    const ClickCase& c = GetParam();
    Inventory inventory(c.creative);
    InventorySlotStack(inventory, c.slot) = c.slot_before;
    inventory.held_stack = c.hand_before;
    const InventoryClickResult result = ClickInventorySlot(inventory, c.slot, c.button, false);
    const ItemStack slot = InventorySlotStack(inventory, c.slot);
    EXPECT_EQ(slot.item, c.slot_after.item);
    EXPECT_EQ(slot.amount, c.slot_after.amount);
    EXPECT_EQ(inventory.held_stack.item, c.hand_after.item);
    EXPECT_EQ(inventory.held_stack.amount, c.hand_after.amount);
    EXPECT_EQ(result.scanned, c.ding);
    EXPECT_FALSE(result.crafted);
}

const InventorySlot GRID{Kind::GRID, 2, 3};
const InventorySlot HOTBAR{Kind::GRID, 0, 9};
const InventorySlot SUIT_0{Kind::SPACESUIT, 0, 0};
const InventorySlot SUIT_1{Kind::SPACESUIT, 0, 1};
const InventorySlot SCANNER{Kind::SCANNER};
constexpr InventoryButton L = InventoryButton::LEFT;
constexpr InventoryButton R = InventoryButton::RIGHT;
constexpr ItemStack NONE{none, 0};

INSTANTIATE_TEST_SUITE_P(
    Table, ClickRules,
    ::testing::Values(
        ClickCase{"EmptySlotEmptyHand", GRID, L, false, NONE, NONE, NONE, NONE},
        ClickCase{"LeftPicksUpTheWholeStack", GRID, L, false, {rock, 30}, NONE, NONE, {rock, 30}},
        ClickCase{"RightTakesALoneItemWhole", HOTBAR, R, false, {drill_t1, 1}, NONE, NONE, {drill_t1, 1}},
        ClickCase{"RightSplitsSevenIntoFourAndThree", GRID, R, false, {rock, 7}, NONE, {rock, 4}, {rock, 3}},
        ClickCase{"LeftPutsTheWholeHandDown", GRID, L, false, NONE, {dirt, 12}, {dirt, 12}, NONE},
        ClickCase{"RightPutsOneDown", GRID, R, false, NONE, {dirt, 5}, {dirt, 1}, {dirt, 4}},
        ClickCase{"RightPutsOneDownFreeInCreative", GRID, R, true, NONE, {dirt, 5}, {dirt, 1}, {dirt, 5}},
        ClickCase{"RightPutsTheLastOneDown", GRID, R, false, NONE, {dirt, 1}, {dirt, 1}, NONE},
        ClickCase{"RightAddsOneToTheSameItem", GRID, R, false, {dirt, 1}, {dirt, 4}, {dirt, 2}, {dirt, 3}},
        ClickCase{"LeftMergesTheSameItem", GRID, L, false, {drill_t1, 1}, {drill_t1, 1}, {drill_t1, 2}, NONE},
        ClickCase{"LeftSwapsAnotherItem", GRID, L, false, {rock, 3}, {sand, 9}, {sand, 9}, {rock, 3}},
        ClickCase{"RightSwapsAnotherItem", GRID, R, false, {rock, 3}, {sand, 9}, {sand, 9}, {rock, 3}},
        ClickCase{"SuitTakesAJetpack", SUIT_0, L, false, NONE, {jetpack_t2, 1}, {jetpack_t2, 1}, NONE},
        ClickCase{"SuitTakesAPowerSource", SUIT_1, L, false, NONE, {battery, 1}, {battery, 1}, NONE},
        ClickCase{"SuitTakesAnyKind", SUIT_0, L, false, NONE, {rock, 2}, {rock, 2}, NONE},
        ClickCase{"ScannerTakesAStackWithADing", SCANNER, L, false, NONE, {sulphur_ore, 2}, {sulphur_ore, 2}, NONE,
                  true},
        ClickCase{"ScannerSwapDings", SCANNER, R, false, {rock, 1}, {disk3, 1}, {disk3, 1}, {rock, 1}, true},
        ClickCase{"ScannerMergeIsQuiet", SCANNER, L, false, {rock, 1}, {rock, 1}, {rock, 2}, NONE, false},
        ClickCase{"ScannerGivesItsStackBack", SCANNER, L, false, {rock, 1}, NONE, NONE, {rock, 1}},
        ClickCase{"LeftMergeFillsTheStackAndTheHandKeepsTheRest", GRID, L, false, {rock, MAX_STACK_AMOUNT - 4},
                  {rock, 10}, {rock, MAX_STACK_AMOUNT}, {rock, 6}},
        ClickCase{"LeftMergeOfTwoFullStacksChangesNothing", GRID, L, false, {rock, MAX_STACK_AMOUNT},
                  {rock, MAX_STACK_AMOUNT}, {rock, MAX_STACK_AMOUNT}, {rock, MAX_STACK_AMOUNT}},
        ClickCase{"RightAddsNothingToAFullStack", GRID, R, false, {rock, MAX_STACK_AMOUNT}, {rock, 3},
                  {rock, MAX_STACK_AMOUNT}, {rock, 3}}),
    [](const auto& info) { return info.param.name; });

// An assembler holding 9 aluminum ore in its top-left cell: one aluminum per 4 ore.
Inventory OreInTheAssembler(bool creative = false) {
    Inventory inventory(creative);
    inventory.assembler_input[2][0] = {aluminum_ore, 9};
    MatchAssemblerOutput(inventory);
    return inventory;
}

TEST(Crafting, AssemblerClicksShowTheProduct) {
    Inventory inventory;
    inventory.held_stack = {aluminum_ore, 4};
    ClickInventorySlot(inventory, {Kind::ASSEMBLER, 1, 1}, L, false);
    EXPECT_EQ(inventory.assembler_output, (ItemStack{aluminum, 1}));
    ClickInventorySlot(inventory, {Kind::ASSEMBLER, 1, 1}, R, false);
    EXPECT_EQ(inventory.held_stack, (ItemStack{aluminum_ore, 2}));
    EXPECT_EQ(inventory.assembler_input[1][1], (ItemStack{aluminum_ore, 2}));
    EXPECT_TRUE(inventory.assembler_output.IsEmpty());
}

TEST(Crafting, EachClickTakesTheIngredientsOnce) {
    Inventory inventory = OreInTheAssembler();
    EXPECT_TRUE(ClickInventorySlot(inventory, {Kind::OUTPUT}, L, false).crafted);
    EXPECT_EQ(inventory.held_stack, (ItemStack{aluminum, 1}));
    EXPECT_EQ(inventory.assembler_input[2][0], (ItemStack{aluminum_ore, 5}));
    EXPECT_EQ(inventory.assembler_output, (ItemStack{aluminum, 1}));
    EXPECT_TRUE(ClickInventorySlot(inventory, {Kind::OUTPUT}, R, false).crafted);
    EXPECT_EQ(inventory.held_stack, (ItemStack{aluminum, 2}));
    EXPECT_EQ(inventory.assembler_input[2][0], (ItemStack{aluminum_ore, 1}));
    EXPECT_TRUE(inventory.assembler_output.IsEmpty());
    EXPECT_FALSE(ClickInventorySlot(inventory, {Kind::OUTPUT}, L, false).crafted);
    EXPECT_EQ(inventory.held_stack, (ItemStack{aluminum, 2}));
}

TEST(Crafting, ShiftSendsTheProductToTheGridAndAnotherItemInHandBlocks) {
    Inventory inventory = OreInTheAssembler();
    inventory.held_stack = {rock, 3};
    EXPECT_FALSE(ClickInventorySlot(inventory, {Kind::OUTPUT}, L, false).crafted);
    EXPECT_EQ(inventory.assembler_input[2][0], (ItemStack{aluminum_ore, 9}));

    EXPECT_TRUE(ClickInventorySlot(inventory, {Kind::OUTPUT}, L, true).crafted);
    EXPECT_EQ(inventory.held_stack, (ItemStack{rock, 3}));
    int aluminum_in_grid = 0;
    for (const auto& row : inventory.inventory)
        for (const ItemStack& stack : row) aluminum_in_grid += stack.item == aluminum ? stack.amount : 0;
    EXPECT_EQ(aluminum_in_grid, 1);
    EXPECT_EQ(inventory.assembler_input[2][0], (ItemStack{aluminum_ore, 5}));
}

TEST(Crafting, ShiftWithAFullGridCraftsIntoTheHand) {
    Inventory inventory = OreInTheAssembler();
    for (auto& row : inventory.inventory)
        for (ItemStack& stack : row) stack = {camera, 1};
    EXPECT_TRUE(ClickInventorySlot(inventory, {Kind::OUTPUT}, L, true).crafted);
    EXPECT_EQ(inventory.held_stack, (ItemStack{aluminum, 1}));
}

// A product that no stack has room for stays unmade: the ingredients stay.
TEST(Crafting, AProductNeverOverfillsAStack) {
    struct Case {
        const char* name;
        ItemStack hand;
        bool shift;
        bool crafted;
    };
    const Case cases[] = {
        {"a full hand of the product", {aluminum, MAX_STACK_AMOUNT}, false, false},
        {"a hand one short of full", {aluminum, MAX_STACK_AMOUNT - 1}, false, true},
        {"shift with only a full stack of the product in the grid", {aluminum, MAX_STACK_AMOUNT}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory inventory = OreInTheAssembler();
        for (auto& row : inventory.inventory)
            for (ItemStack& stack : row) stack = {camera, 1};
        inventory.inventory[3][3] = {aluminum, MAX_STACK_AMOUNT};
        inventory.held_stack = c.hand;
        EXPECT_EQ(ClickInventorySlot(inventory, {Kind::OUTPUT}, L, c.shift).crafted, c.crafted);
        EXPECT_EQ(inventory.held_stack, (ItemStack{aluminum, c.crafted ? MAX_STACK_AMOUNT : c.hand.amount}));
        EXPECT_EQ(inventory.inventory[3][3], (ItemStack{aluminum, MAX_STACK_AMOUNT}));
        EXPECT_EQ(inventory.assembler_input[2][0], (ItemStack{aluminum_ore, c.crafted ? 5 : 9}));
    }
}

TEST(Scanner, ReadsTypeCompositionAndValueOrADisksMessage) {
    const ScannerData ore = GetItemScannerData(sulphur_ore);
    ASSERT_FALSE(ore.empty());
    EXPECT_EQ(ScannerText(sulphur_ore), "Type: " + ore.at(ScannerDataType::TYPE) + "\n\nComposition:\n" +
                                            ore.at(ScannerDataType::COMPOSITION) +
                                            "\n\nValue: " + ore.at(ScannerDataType::VALUE));
    for (const ItemID disk : {disk, disk1, disk18}) {
        const ScannerData data = GetItemScannerData(disk);
        const auto it = data.find(ScannerDataType::COMPOSITION);
        EXPECT_EQ(ScannerText(disk), it == data.end() ? "" : it->second);
        EXPECT_EQ(ScannerText(disk).find("Type: "), std::string::npos);
    }
    EXPECT_EQ(ScannerText(none), "INSERT ITEM TO\nRECEIVE\nSCANNING\nINFORMATION.");
    for (const ItemID item : {rock, drill_t3, chronowinder, jetpack_t1}) {
        const std::string text = ScannerText(item);
        EXPECT_EQ(text.rfind("Type: ", 0), 0u) << ItemValue(item);
        EXPECT_NE(text.find("\n\nComposition:\n"), std::string::npos);
        EXPECT_NE(text.find("\n\nValue: "), std::string::npos);
    }
}

TEST(Bars, FillIsClampedToTheTrough) {
    const std::vector<std::tuple<float, float, float>> cases = {
        {0, 100, 0}, {100, 100, 1}, {50, 100, 0.5f}, {-20, 100, 0}, {250, 100, 1},
        {30, 0, 0},  {60, 20, 1},   {std::numeric_limits<float>::quiet_NaN(), 100, 0}};
    for (const auto& [value, maximum, fill] : cases) EXPECT_FLOAT_EQ(BarFill(value, maximum), fill) << value;
}

// ------------------------------------------------------------------ screen ---

class InventoryScreen : public UIFixture {
protected:
    InventoryScreen() : world(false, {16, 70, 16}) {}
    Player& player() { return world.player(); }
    Inventory& inventory() { return player().GetInventory(); }
    void Frame(bool take_input = true) {
        screen.Update(&player(), take_input);
        Release();
        Release(GLFW_MOUSE_BUTTON_RIGHT);
        NewFrame();
    }
    std::vector<DroppedItem*> DroppedItems() {
        world.Register();
        std::vector<DroppedItem*> items;
        for (uint64_t id = 1; id < 64; ++id) {
            Entity* entity = world.entities().GetEntityByID(id);
            if (entity != nullptr && entity->GetType() == EntityType::DROPPED_ITEM)
                items.push_back(static_cast<DroppedItem*>(entity));
        }
        return items;
    }

    CreatureWorld world;
    UIInventory screen;
};

TEST_F(InventoryScreen, HotbarFollowsKeysAndScrollWhileClosed) {
    inventory().selected_hotbar_slot = 0;
    Input::MouseScrollCallback(nullptr, 0, 1);
    Frame();
    EXPECT_EQ(inventory().selected_hotbar_slot, 9);
    Input::MouseScrollCallback(nullptr, 0, -1);
    Input::MouseScrollCallback(nullptr, 0, -1);
    Frame();
    EXPECT_EQ(inventory().selected_hotbar_slot, 0);  // one step, whatever the size
    Key(GLFW_KEY_0);
    Frame();
    EXPECT_EQ(inventory().selected_hotbar_slot, 9);
    EXPECT_EQ(screen.GetHotbarSelectPosition(), glm::vec2(1377, 54));
    Key(GLFW_KEY_4);
    Input::MouseScrollCallback(nullptr, 0, 1);
    Frame();
    EXPECT_EQ(inventory().selected_hotbar_slot, 3);  // a key overrides the scroll
    Key(GLFW_KEY_7);
    Frame(false);  // under the pause menu or the death screen
    EXPECT_EQ(inventory().selected_hotbar_slot, 3);
}

TEST_F(InventoryScreen, ClicksReachSlotsOnlyWhileOpenAndUncovered) {
    inventory().inventory[0][9] = {rock, 6};
    ClickAt({1460, 100});
    Frame();
    EXPECT_TRUE(inventory().held_stack.IsEmpty());  // closed
    screen.SetActive(true);
    ClickAt({1460, 100});
    Frame(false);
    EXPECT_TRUE(inventory().held_stack.IsEmpty());  // the pause menu is over it
    ClickAt({1460, 100}, GLFW_MOUSE_BUTTON_RIGHT);
    Frame();
    EXPECT_EQ(inventory().held_stack, (ItemStack{rock, 3}));
    EXPECT_EQ(screen.GetHeldSlot().amount.GetText(), "3");
    Frame();
    EXPECT_EQ(screen.GetHotbarSlot(9).amount.GetText(), "3");
    ClickAt({1370, 60});
    Frame();
    EXPECT_EQ(inventory().held_stack, (ItemStack{rock, 3}));  // no slot there
}

// In an 800x600 window the HUD sits against the bottom edge, below the
// screen's canvas: the pixels that show hotbar slot 9 there (x 576 to 610,
// 22 to 56 above the bottom) reach it, its old place 75 pixels higher
// reaches nothing, and the storage rows keep their canvas places.
TEST_F(InventoryScreen, HotbarClicksFollowTheHudOnATallWindow) {
    Viewport::SetDimensions(800, 600);
    inventory().inventory[0][9] = {rock, 6};
    screen.SetActive(true);
    ClickAtPixel({593, 600 - 115});
    Frame();
    EXPECT_TRUE(inventory().held_stack.IsEmpty()) << "the letterboxed place of the hotbar is empty";
    ClickAtPixel({593, 600 - 40});
    Frame();
    EXPECT_EQ(inventory().held_stack, (ItemStack{rock, 6}));
    ClickAt({524, 195});  // storage row 1, column 0
    Frame();
    EXPECT_EQ(inventory().inventory[1][0], (ItemStack{rock, 6}));
}

TEST_F(InventoryScreen, ScannerReadingFollowsItsSlot) {
    inventory().held_stack = {disk5, 1};
    screen.SetActive(true);
    ClickAt({400, 900});
    Frame();
    EXPECT_EQ(screen.GetScannerText(), ScannerText(disk5));
    ClickAt({400, 900}, GLFW_MOUSE_BUTTON_RIGHT);
    Frame();
    EXPECT_EQ(screen.GetScannerText(), "INSERT ITEM TO\nRECEIVE\nSCANNING\nINFORMATION.");
    // A scanned item stored with the player shows its reading when opened.
    inventory().scanner = {sulphur_ore, 1};
    Frame();
    EXPECT_EQ(screen.GetScannerText(), ScannerText(sulphur_ore));
}

TEST_F(InventoryScreen, HeldStackOfAStoredPlayerIsShown) {
    Frame();
    inventory().held_stack = {sand, 40};  // as read back from player.dat
    Frame();
    EXPECT_EQ(screen.GetHeldSlot().amount.GetText(), "40");
}

TEST_F(InventoryScreen, BarsFollowThePlayerWithinTheirTroughs) {
    struct BarCase {
        int suit, health, energy;
        ItemID jetpack;
        float suit_width, health_width, jetpack_height;
    };
    const std::vector<BarCase> cases = {
        {100, 100, JetpackCapacity(jetpack_t1), jetpack_t1, 186, 186, 100},
        {0, 50, 0, jetpack_t1, 0, 93, 0},
        {150, -30, JetpackCapacity(jetpack_t3), jetpack_t1, 186, 0, 100},
        {50, 100, 10, none, 93, 186, 0},
    };
    for (const BarCase& c : cases) {
        player().SetSuitStatus(c.suit);
        player().SetHealth(c.health);
        player().SetJetpackEnergy(c.energy);
        inventory().spacesuit[0] = {c.jetpack, c.jetpack == none ? 0 : 1};
        Frame();
        EXPECT_FLOAT_EQ(screen.GetSuitBarSize().x, c.suit_width) << c.suit;
        EXPECT_FLOAT_EQ(screen.GetHealthBarSize().x, c.health_width) << c.health;
        EXPECT_FLOAT_EQ(screen.GetJetpackBarSize().y, c.jetpack_height) << c.energy;
    }
}

TEST_F(InventoryScreen, ClosingPutsTheHandBackOrThrowsWhatDoesNotFit) {
    auto count_rocks = [&] {
        int rocks = 0;
        for (auto& row : inventory().inventory)
            for (ItemStack& stack : row)
                if (stack.item == rock) rocks += stack.amount;
        return rocks;
    };
    const int kit_rocks = count_rocks();  // the player's starting kit
    screen.SetActive(true);
    inventory().held_stack = {rock, 12};
    screen.SetActive(false);
    EXPECT_TRUE(inventory().held_stack.IsEmpty());
    EXPECT_TRUE(DroppedItems().empty());
    EXPECT_EQ(count_rocks(), kit_rocks + 12);

    for (auto& row : inventory().inventory)
        for (ItemStack& stack : row) stack = {camera, 1};
    screen.SetActive(true);
    inventory().held_stack = {sand, 12};
    screen.SetActive(false);
    EXPECT_TRUE(inventory().held_stack.IsEmpty());
    const std::vector<DroppedItem*> thrown = DroppedItems();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0]->GetDroppedItemData().item, sand);
    EXPECT_EQ(thrown[0]->GetDroppedItemData().amount, 12);
    const Camera& camera = player().GetCamera();
    EXPECT_NEAR(glm::length(thrown[0]->GetDroppedItemData().position - (camera.position + camera.forward)), 0.0f,
                1e-4);
    EXPECT_NEAR(glm::length(thrown[0]->GetVelocity() - 4.0f * camera.forward), 0.0f, 1e-4);
}

TEST_F(InventoryScreen, LeavingKeepsTheHandForTheSave) {
    for (auto& row : inventory().inventory)
        for (ItemStack& stack : row) stack = {camera, 1};
    screen.SetActive(true);
    inventory().held_stack = {sand, 5};
    screen.CloseForLeaving(player());
    EXPECT_FALSE(screen.IsActive());
    EXPECT_EQ(inventory().held_stack, (ItemStack{sand, 5}));
    EXPECT_TRUE(DroppedItems().empty());
    inventory().inventory[3][3] = NONE;
    screen.CloseForLeaving(player());
    EXPECT_TRUE(inventory().held_stack.IsEmpty());
    EXPECT_EQ(inventory().inventory[3][3], (ItemStack{sand, 5}));
}

// ------------------------------------------------------------- in-game root ---

TEST_F(UIFixture, AlertsLastTenSecondsFromWhenTheyAppear) {
    UIGame ui;
    constexpr float FRAME = 0.125f;  // exact in binary, so 80 frames are 10 s
    ui.SetAlert("Screenshot saved!");
    for (int i = 0; i < 80; ++i) ui.Update(FRAME);
    EXPECT_TRUE(ui.IsAlertActive());  // 10 s, not above
    ui.Update(FRAME);
    EXPECT_FALSE(ui.IsAlertActive());

    // The very next frame brings a new alert: it gets its full time.
    ui.SetAlert("An item was stolen!");
    ui.Update(FRAME);
    EXPECT_TRUE(ui.IsAlertActive());
    EXPECT_EQ(ui.GetAlertText(), "An item was stolen!");
    for (int i = 0; i < 47; ++i) ui.Update(FRAME);
    // A replacement 6 s in keeps the first one's clock: gone 4 s later.
    ui.SetAlert("Screenshot saved!");
    for (int i = 0; i < 32; ++i) ui.Update(FRAME);
    EXPECT_TRUE(ui.IsAlertActive());
    ui.Update(FRAME);
    EXPECT_FALSE(ui.IsAlertActive());
}

TEST_F(UIFixture, DeathScreenOkStaysLatched) {
    UIGame ui;
    UIDeathScreen& death = ui.GetDeathScreen();
    death.SetActive(true);
    ClickAt({960, 475});
    death.Update();
    EXPECT_TRUE(death.ClickedOk());
    death.SetActive(false);
    NewFrame();
    death.Update();
    EXPECT_TRUE(death.ClickedOk());
    death.ResetClickedOk();
    EXPECT_FALSE(death.ClickedOk());
}

TEST(DebugOverlay, FormatsItsFourLines) {
    DebugInfo info;
    info.fps = FramesPerSecond(1.0 / 60.0);
    info.player_pos = {16.0f, 113.6f, 16.0f};
    info.seed = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(DebugText(info),
              "Dustreach 1.0.0\nFPS: 60\nPosition: (16.000, 113.600, 16.000)\nSeed: 18446744073709551615");
    EXPECT_EQ(FramesPerSecond(0.0), 0);
    EXPECT_EQ(FramesPerSecond(-1.0), 0);
    EXPECT_EQ(FramesPerSecond(1e-12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(FramesPerSecond(0.3), 3);
}

}  // namespace
