// crafting_test: every assembler recipe crafts its product from its pattern,
// wherever a short sequence stands in reading order, and grids that spell no
// recipe match nothing. No window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "crafting.h"
#include "inventory.h"

namespace {

using ID = ItemID;

// One assembler slot. A default cell is empty, holding no item and an amount of 0.
struct Cell {
    ItemID item = ID::none;
    int amount = 0;
};

struct RecipeCase {
    ItemID product;
    int amount;
    // A short pattern lists only its first cells. The cells after it stay empty.
    std::vector<Cell> cells;  // reading order: row 2 first, columns 0 to 2
};

// Written as `_` so that patterns line up as rows of nine.
constexpr Cell _{};
// An amount in a pattern is the least a slot must hold; amounts above it still match, as the
// surplus test shows.
Cell C(ItemID item, int amount = 1) { return {item, amount}; }

// The assembler's recipe book, written out independently of the game's table.
const std::vector<RecipeCase>& RecipeBook() {
    // The order must match the game's table, because the table test compares entries index by
    // index. Recipes whose two ingredients can come in either order appear twice, once for each
    // order.
    static const std::vector<RecipeCase> book = {
        {ID::energy_orb, 1, {_, C(ID::power_crystal), _, C(ID::power_crystal), C(ID::neptunium), C(ID::power_crystal), _, C(ID::power_crystal), _}},
        {ID::power_crystal, 1, {C(ID::boron_crystal), C(ID::sulphur_crystal), C(ID::boron_crystal), C(ID::sulphur_crystal), C(ID::boron_crystal), C(ID::sulphur_crystal), C(ID::boron_crystal), C(ID::sulphur_crystal), C(ID::boron_crystal)}},
        {ID::battery, 1, {C(ID::aluminum), C(ID::aluminum), C(ID::aluminum), C(ID::light), C(ID::light), C(ID::light), C(ID::aluminum), C(ID::aluminum), C(ID::aluminum)}},
        {ID::beacon, 1, {C(ID::aluminum), C(ID::chronobooster), C(ID::aluminum), C(ID::aluminum), C(ID::power_crystal), C(ID::aluminum), C(ID::aluminum), C(ID::mechanism), C(ID::aluminum)}},
        {ID::mechanism, 1, {C(ID::aluminum), C(ID::polymer), C(ID::aluminum), C(ID::polymer), C(ID::aluminum), C(ID::polymer), C(ID::aluminum), C(ID::polymer), C(ID::aluminum)}},
        {ID::drill_t1, 1, {C(ID::mechanism), _, _, C(ID::battery), C(ID::aluminum), C(ID::aluminum), C(ID::mechanism), _, _}},
        {ID::drill_t2, 1, {C(ID::mechanism), _, _, C(ID::power_crystal), C(ID::titanium), C(ID::titanium), C(ID::mechanism), _, _}},
        {ID::drill_t3, 1, {C(ID::mechanism), _, _, C(ID::energy_orb), C(ID::kestrium), C(ID::kestrium), C(ID::mechanism), _, _}},
        {ID::slug_pistol_t1, 1, {C(ID::battery), C(ID::magnet), C(ID::aluminum), C(ID::aluminum)}},
        {ID::slug_pistol_t2, 1, {C(ID::power_crystal), C(ID::magnet), C(ID::titanium), C(ID::titanium)}},
        {ID::slug_pistol_t3, 1, {C(ID::energy_orb), C(ID::magnet), C(ID::kestrium), C(ID::kestrium)}},
        {ID::jetpack_t1, 1, {C(ID::aluminum), C(ID::aluminum), C(ID::aluminum), C(ID::battery), C(ID::battery), C(ID::battery), C(ID::aluminum), _, C(ID::aluminum)}},
        {ID::jetpack_t2, 1, {C(ID::titanium), C(ID::titanium), C(ID::titanium), C(ID::power_crystal), C(ID::power_crystal), C(ID::power_crystal), C(ID::titanium), _, C(ID::titanium)}},
        {ID::jetpack_t3, 1, {C(ID::kestrium), C(ID::kestrium), C(ID::kestrium), C(ID::energy_orb), C(ID::energy_orb), C(ID::energy_orb), C(ID::kestrium), _, C(ID::kestrium)}},
        {ID::camera, 1, {_, C(ID::energy_orb), _, C(ID::carbon), C(ID::mechanism), C(ID::carbon), C(ID::carbon), C(ID::mechanism), C(ID::carbon)}},
        {ID::medkit, 1, {C(ID::aluminum), C(ID::mechanism), C(ID::aluminum), C(ID::aluminum), C(ID::biogel, 6), C(ID::aluminum), C(ID::aluminum), C(ID::aluminum), C(ID::aluminum)}},
        {ID::turret_t1, 1, {_, C(ID::slug_pistol_t1), _, C(ID::titanium), C(ID::battery), C(ID::titanium), C(ID::titanium), C(ID::battery), C(ID::titanium)}},
        {ID::turret_t2, 1, {_, C(ID::slug_pistol_t2), _, C(ID::polymer), C(ID::power_crystal), C(ID::polymer), C(ID::polymer), C(ID::power_crystal), C(ID::polymer)}},
        {ID::turret_t3, 1, {_, C(ID::slug_pistol_t3), _, C(ID::kestrium), C(ID::energy_orb), C(ID::kestrium), C(ID::kestrium), C(ID::energy_orb), C(ID::kestrium)}},
        {ID::chronobooster, 1, {_, C(ID::xenostone), _, C(ID::xenostone), C(ID::mechanism), C(ID::xenostone), _, C(ID::xenostone), _}},
        {ID::chronowinder, 1, {_, C(ID::amethyst_ore, 8), _, C(ID::amethyst_ore, 8), C(ID::mechanism), C(ID::amethyst_ore, 8), _, C(ID::amethyst_ore, 8), _}},
        {ID::minilight, 4, {C(ID::light), C(ID::adhesive)}},
        {ID::granite, 1, {C(ID::sulphur_ore), C(ID::feldspar)}},
        {ID::granite, 1, {C(ID::feldspar), C(ID::sulphur_ore)}},
        {ID::beryllium, 1, {C(ID::sulphur_ore), C(ID::chalchanthite)}},
        {ID::beryllium, 1, {C(ID::chalchanthite), C(ID::sulphur_ore)}},
        {ID::amethyst_ore, 1, {C(ID::chalchanthite), C(ID::feldspar)}},
        {ID::amethyst_ore, 1, {C(ID::feldspar), C(ID::chalchanthite)}},
        {ID::rock, 1, {C(ID::calcite), C(ID::graphite)}},
        {ID::rock, 1, {C(ID::graphite), C(ID::calcite)}},
        {ID::graphite, 1, {C(ID::moon_bark), C(ID::rock)}},
        {ID::graphite, 1, {C(ID::rock), C(ID::moon_bark)}},
        {ID::calcite, 1, {C(ID::moon_bark), C(ID::sand)}},
        {ID::calcite, 1, {C(ID::sand), C(ID::moon_bark)}},
        {ID::biogel, 10, {C(ID::xenostone)}},
        {ID::xenostone, 1, {C(ID::biogel, 10)}},
        {ID::sand, 2, {C(ID::dirt), C(ID::water)}},
        {ID::sand, 2, {C(ID::water), C(ID::dirt)}},
        {ID::adhesive, 3, {C(ID::biogel), C(ID::water)}},
        {ID::adhesive, 3, {C(ID::water), C(ID::biogel)}},
        {ID::magnet, 1, {C(ID::magnetite, 4)}},
        {ID::polymer, 1, {C(ID::shale_gravel, 4)}},
        {ID::gold, 1, {C(ID::gold_ore, 4)}},
        {ID::aluminum, 1, {C(ID::aluminum_ore, 4)}},
        {ID::titanium, 1, {C(ID::titanium_ore, 4)}},
        {ID::kestrium, 1, {C(ID::kestrium_ore, 4)}},
        {ID::biogel, 1, {C(ID::moon_leaf, 8)}},
        {ID::neptunium, 1, {C(ID::blue_crystal, 16)}},
    };
    return book;
}

// An inventory whose assembler holds `cells` from reading position `start` on.
Inventory Assembler(const std::vector<Cell>& cells, int start = 0) {
    Inventory inv(false);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int at = start + static_cast<int>(i);
        // Reading position `at` goes to row 2 - at / 3 and column at % 3. Positions 0 to 2 fill
        // row 2, 3 to 5 fill row 1 and 6 to 8 fill row 0. For example, position 4 is row 1, column
        // 1, the centre. Nothing checks that start plus the number of cells stays within 9.
        inv.assembler_input[2 - at / 3][at % 3] = {cells[i].item, cells[i].amount};
    }
    return inv;
}

// Builds the expected match: the product and its amount first, then the pattern with its leading
// and trailing empty cells removed. Empty cells inside the pattern are kept. For the energy orb,
// the first and last `_` go and seven entries remain.
Recipe Trimmed(const RecipeCase& c) {
    std::vector<std::pair<ItemID, int32_t>> cells;
    for (const Cell& cell : c.cells) cells.emplace_back(cell.item, cell.amount);
    Recipe match{{c.product, c.amount}};
    for (const auto& entry : TrimEmptyEnds(cells)) match.push_back(entry);
    return match;
}

// Failures are numbered from 1, counting down the book.
TEST(Crafting, TableHoldsTheFortyEightRecipes) {
    const std::vector<Recipe> recipes = GetCraftingRecipes();
    ASSERT_EQ(recipes.size(), RecipeBook().size());
    for (size_t i = 0; i < recipes.size(); ++i) {
        EXPECT_EQ(recipes[i].front().first, RecipeBook()[i].product) << "recipe " << i + 1;
        EXPECT_EQ(recipes[i].front().second, RecipeBook()[i].amount) << "recipe " << i + 1;
    }
}

// Every pattern crafts its product and hands back the trimmed ingredients the
// screen subtracts; short patterns also match one cell later in reading
// order, across the end of a row.
TEST(Crafting, EveryPatternCraftsItsProduct) {
    for (size_t i = 0; i < RecipeBook().size(); ++i) {
        const RecipeCase& c = RecipeBook()[i];
        SCOPED_TRACE(testing::Message() << "recipe " << i + 1 << " " << ITEM_NAMES[ItemValue(c.product)]);
        // The full nine-cell pattern, placed from position 0, must return the product followed by
        // the trimmed ingredients.
        EXPECT_EQ(Assembler(c.cells).GetRecipeMatch(), Trimmed(c));
        const Recipe expected = Trimmed(c);
        std::vector<Cell> trimmed;
        for (size_t k = 1; k < expected.size(); ++k) trimmed.push_back({expected[k].first, expected[k].second});
        // last_start is the last position where the trimmed cells still fit. It is capped at 2, so
        // at most the first row's three offsets are tried. A trimmed nine-cell pattern is tried
        // only at 0. The seven-cell energy orb is tried at 0, 1 and 2, which shows that where a
        // pattern starts does not matter.
        const int last_start = 9 - static_cast<int>(trimmed.size());
        // For a two-cell recipe, start 2 puts the cells at positions 2 and 3, so the pattern runs
        // from the end of row 2 onto row 1.
        for (int start = 0; start <= std::min(last_start, 2); ++start)
            EXPECT_EQ(Assembler(trimmed, start).GetRecipeMatch(), expected) << "from cell " << start;
    }
}

TEST(Crafting, SurplusAmountsStillMatch) {
    // Five ore in the centre still make gold, and the match lists the recipe's 4 rather than the
    // slot's 5. Subtracting it leaves one ore behind.
    EXPECT_EQ(Assembler({C(ID::gold_ore, 5)}, 4).GetRecipeMatch(), (Recipe{{ID::gold, 1}, {ID::gold_ore, 4}}));
    // With 9 in each amethyst slot instead of 8, only the product is compared.
    EXPECT_EQ(Assembler({_, C(ID::amethyst_ore, 9), _, C(ID::amethyst_ore, 9), C(ID::mechanism),
                         C(ID::amethyst_ore, 9), _, C(ID::amethyst_ore, 9), _})
                  .GetRecipeMatch()
                  .front(),
              (std::pair<ItemID, int32_t>{ID::chronowinder, 1}));
}

// Each grid below misses a recipe in one way. An empty slot inside a short pattern breaks it, and
// it is placed from position 2 to cross a row. Amounts below the minimum fail, so does an item
// after a complete pattern, so does a missing slot, and a stack of 0 does not count as its item.
TEST(Crafting, GridsThatSpellNoRecipeMatchNothing) {
    const struct {
        const char* name;
        std::vector<Cell> cells;
        int start;
    } cases[] = {
        {"empty assembler", {}, 0},
        {"light and adhesive with a gap between", {C(ID::light), _, C(ID::adhesive)}, 2},
        {"too little ore", {C(ID::gold_ore, 3)}, 0},
        {"chronowinder with 7 in one cell",
         {_, C(ID::amethyst_ore, 8), _, C(ID::amethyst_ore, 7), C(ID::mechanism), C(ID::amethyst_ore, 8), _,
          C(ID::amethyst_ore, 8), _},
         0},
        {"pistol with one more item after it", {C(ID::battery), C(ID::magnet), C(ID::aluminum), C(ID::aluminum), C(ID::rock)}, 0},
        {"drill pattern with its bit missing", {C(ID::mechanism), _, _, C(ID::battery), C(ID::aluminum), _, C(ID::mechanism)}, 0},
        {"a spent stack where an ingredient goes", {C(ID::light), C(ID::adhesive, 0), C(ID::light)}, 0},
    };
    // The empty match means that nothing can be crafted.
    for (const auto& c : cases) EXPECT_TRUE(Assembler(c.cells, c.start).GetRecipeMatch().empty()) << c.name;
}

}  // namespace
