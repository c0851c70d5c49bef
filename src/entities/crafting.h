// crafting.h: the assembler's 48 recipes and the rule that matches a grid
// against them. The table is a function-local static built once on first use
// (thread-safe initialisation) and never changed; matching is a pure function.
// Invariant: a recipe's ingredients and the grid are compared as sequences in
// reading order after both are trimmed of leading and trailing empty cells,
// so a pattern matches wherever its trimmed sequence fits.
#pragma once

#include <utility>
#include <vector>

#include "inventory.h"

inline bool RecipeEntryIsEmpty(const std::pair<ItemID, int32_t>& entry) {
    return ItemStack{entry.first, entry.second}.IsEmpty();
}

// Drops the empty entries before the first and after the last non-empty one;
// empty entries between them stay in place.
inline std::vector<std::pair<ItemID, int32_t>> TrimEmptyEnds(std::vector<std::pair<ItemID, int32_t>> entries) {
    size_t first = 0;
    while (first < entries.size() && RecipeEntryIsEmpty(entries[first])) ++first;
    size_t end = entries.size();
    while (end > first && RecipeEntryIsEmpty(entries[end - 1])) --end;
    return {entries.begin() + first, entries.begin() + end};
}

// The table itself; GetCraftingRecipes hands out copies.
inline const std::vector<Recipe>& CraftingRecipeTable() {
    using enum ItemID;
    static const std::vector<Recipe> recipes = {
        {{energy_orb, 1}, {none, 0}, {power_crystal, 1}, {none, 0},
         {power_crystal, 1}, {neptunium, 1}, {power_crystal, 1},
         {none, 0}, {power_crystal, 1}, {none, 0}},
        {{power_crystal, 1}, {boron_crystal, 1}, {sulphur_crystal, 1}, {boron_crystal, 1},
         {sulphur_crystal, 1}, {boron_crystal, 1}, {sulphur_crystal, 1},
         {boron_crystal, 1}, {sulphur_crystal, 1}, {boron_crystal, 1}},
        {{battery, 1}, {aluminum, 1}, {aluminum, 1}, {aluminum, 1},
         {light, 1}, {light, 1}, {light, 1},
         {aluminum, 1}, {aluminum, 1}, {aluminum, 1}},
        {{beacon, 1}, {aluminum, 1}, {chronobooster, 1}, {aluminum, 1},
         {aluminum, 1}, {power_crystal, 1}, {aluminum, 1},
         {aluminum, 1}, {mechanism, 1}, {aluminum, 1}},
        {{mechanism, 1}, {aluminum, 1}, {polymer, 1}, {aluminum, 1},
         {polymer, 1}, {aluminum, 1}, {polymer, 1},
         {aluminum, 1}, {polymer, 1}, {aluminum, 1}},
        {{drill_t1, 1}, {mechanism, 1}, {none, 0}, {none, 0},
         {battery, 1}, {aluminum, 1}, {aluminum, 1},
         {mechanism, 1}, {none, 0}, {none, 0}},
        {{drill_t2, 1}, {mechanism, 1}, {none, 0}, {none, 0},
         {power_crystal, 1}, {titanium, 1}, {titanium, 1},
         {mechanism, 1}, {none, 0}, {none, 0}},
        {{drill_t3, 1}, {mechanism, 1}, {none, 0}, {none, 0},
         {energy_orb, 1}, {kestrium, 1}, {kestrium, 1},
         {mechanism, 1}, {none, 0}, {none, 0}},
        {{slug_pistol_t1, 1}, {battery, 1}, {magnet, 1}, {aluminum, 1}, {aluminum, 1}},
        {{slug_pistol_t2, 1}, {power_crystal, 1}, {magnet, 1}, {titanium, 1}, {titanium, 1}},
        {{slug_pistol_t3, 1}, {energy_orb, 1}, {magnet, 1}, {kestrium, 1}, {kestrium, 1}},
        {{jetpack_t1, 1}, {aluminum, 1}, {aluminum, 1}, {aluminum, 1},
         {battery, 1}, {battery, 1}, {battery, 1},
         {aluminum, 1}, {none, 0}, {aluminum, 1}},
        {{jetpack_t2, 1}, {titanium, 1}, {titanium, 1}, {titanium, 1},
         {power_crystal, 1}, {power_crystal, 1}, {power_crystal, 1},
         {titanium, 1}, {none, 0}, {titanium, 1}},
        {{jetpack_t3, 1}, {kestrium, 1}, {kestrium, 1}, {kestrium, 1},
         {energy_orb, 1}, {energy_orb, 1}, {energy_orb, 1},
         {kestrium, 1}, {none, 0}, {kestrium, 1}},
        {{camera, 1}, {none, 0}, {energy_orb, 1}, {none, 0},
         {carbon, 1}, {mechanism, 1}, {carbon, 1},
         {carbon, 1}, {mechanism, 1}, {carbon, 1}},
        {{medkit, 1}, {aluminum, 1}, {mechanism, 1}, {aluminum, 1},
         {aluminum, 1}, {biogel, 6}, {aluminum, 1},
         {aluminum, 1}, {aluminum, 1}, {aluminum, 1}},
        {{turret_t1, 1}, {none, 0}, {slug_pistol_t1, 1}, {none, 0},
         {titanium, 1}, {battery, 1}, {titanium, 1},
         {titanium, 1}, {battery, 1}, {titanium, 1}},
        {{turret_t2, 1}, {none, 0}, {slug_pistol_t2, 1}, {none, 0},
         {polymer, 1}, {power_crystal, 1}, {polymer, 1},
         {polymer, 1}, {power_crystal, 1}, {polymer, 1}},
        {{turret_t3, 1}, {none, 0}, {slug_pistol_t3, 1}, {none, 0},
         {kestrium, 1}, {energy_orb, 1}, {kestrium, 1},
         {kestrium, 1}, {energy_orb, 1}, {kestrium, 1}},
        {{chronobooster, 1}, {none, 0}, {xenostone, 1}, {none, 0},
         {xenostone, 1}, {mechanism, 1}, {xenostone, 1},
         {none, 0}, {xenostone, 1}, {none, 0}},
        {{chronowinder, 1}, {none, 0}, {amethyst_ore, 8}, {none, 0},
         {amethyst_ore, 8}, {mechanism, 1}, {amethyst_ore, 8},
         {none, 0}, {amethyst_ore, 8}, {none, 0}},
        {{minilight, 4}, {light, 1}, {adhesive, 1}},
        {{granite, 1}, {sulphur_ore, 1}, {feldspar, 1}},
        {{granite, 1}, {feldspar, 1}, {sulphur_ore, 1}},
        {{beryllium, 1}, {sulphur_ore, 1}, {chalchanthite, 1}},
        {{beryllium, 1}, {chalchanthite, 1}, {sulphur_ore, 1}},
        {{amethyst_ore, 1}, {chalchanthite, 1}, {feldspar, 1}},
        {{amethyst_ore, 1}, {feldspar, 1}, {chalchanthite, 1}},
        {{rock, 1}, {calcite, 1}, {graphite, 1}},
        {{rock, 1}, {graphite, 1}, {calcite, 1}},
        {{graphite, 1}, {moon_bark, 1}, {rock, 1}},
        {{graphite, 1}, {rock, 1}, {moon_bark, 1}},
        {{calcite, 1}, {moon_bark, 1}, {sand, 1}},
        {{calcite, 1}, {sand, 1}, {moon_bark, 1}},
        {{biogel, 10}, {xenostone, 1}},
        {{xenostone, 1}, {biogel, 10}},
        {{sand, 2}, {dirt, 1}, {water, 1}},
        {{sand, 2}, {water, 1}, {dirt, 1}},
        {{adhesive, 3}, {biogel, 1}, {water, 1}},
        {{adhesive, 3}, {water, 1}, {biogel, 1}},
        {{magnet, 1}, {magnetite, 4}},
        {{polymer, 1}, {shale_gravel, 4}},
        {{gold, 1}, {gold_ore, 4}},
        {{aluminum, 1}, {aluminum_ore, 4}},
        {{titanium, 1}, {titanium_ore, 4}},
        {{kestrium, 1}, {kestrium_ore, 4}},
        {{biogel, 1}, {moon_leaf, 8}},
        {{neptunium, 1}, {blue_crystal, 16}},
    };
    return recipes;
}

inline std::vector<Recipe> GetCraftingRecipes() { return CraftingRecipeTable(); }

// Whether the trimmed grid cells satisfy the trimmed ingredients: the same
// items position by position, each cell holding at least the amount asked.
inline bool CellsSatisfy(const std::vector<std::pair<ItemID, int32_t>>& cells,
                         const std::vector<std::pair<ItemID, int32_t>>& ingredients) {
    if (cells.size() != ingredients.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].first != ingredients[i].first || cells[i].second < ingredients[i].second) return false;
    return true;
}

// The first recipe that the grid cells (in reading order) satisfy: its product
// followed by its trimmed ingredients; empty when none does.
inline Recipe MatchRecipe(const std::vector<ItemStack>& cells_in_reading_order) {
    std::vector<std::pair<ItemID, int32_t>> cells;
    for (const ItemStack& cell : cells_in_reading_order) cells.emplace_back(cell.item, cell.amount);
    cells = TrimEmptyEnds(std::move(cells));
    if (cells.empty()) return {};
    for (const Recipe& recipe : CraftingRecipeTable()) {
        auto ingredients = TrimEmptyEnds({recipe.begin() + 1, recipe.end()});
        if (!CellsSatisfy(cells, ingredients)) continue;
        Recipe match{recipe.front()};
        match.insert(match.end(), ingredients.begin(), ingredients.end());
        return match;
    }
    return {};
}
