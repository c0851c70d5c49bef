// Inventory: matching the assembler grid (the inventory screen asks after
// every change) and adding a picked-up stack to a nearly full grid.
#include <benchmark/benchmark.h>

#include "inventory.h"

// A full grid that spells the last recipe but one cell: every recipe is tried.
static void BM_RecipeMatchFullGridNoMatch(benchmark::State& state) {
    Inventory inv(false);
    for (auto& row : inv.assembler_input)
        for (ItemStack& cell : row) cell = {ItemID::kestrium, 1};
    inv.assembler_input[0][2] = {ItemID::rock, 1};
    for (auto _ : state) benchmark::DoNotOptimize(inv.GetRecipeMatch());
}
BENCHMARK(BM_RecipeMatchFullGridNoMatch);

static void BM_RecipeMatchDrill(benchmark::State& state) {
    Inventory inv(false);
    inv.assembler_input[2][0] = inv.assembler_input[0][0] = {ItemID::mechanism, 1};
    inv.assembler_input[1][0] = {ItemID::battery, 1};
    inv.assembler_input[1][1] = inv.assembler_input[1][2] = {ItemID::aluminum, 1};
    for (auto _ : state) benchmark::DoNotOptimize(inv.GetRecipeMatch());
}
BENCHMARK(BM_RecipeMatchDrill);

// The worst case for a pickup: every slot but the very last one searched holds
// another item, so both passes walk the whole grid.
static void BM_AddToNearlyFullGrid(benchmark::State& state) {
    Inventory full(false);
    for (auto& row : full.inventory)
        for (ItemStack& slot : row) slot = {ItemID::sand, 1};
    full.inventory[1][9] = {};
    for (auto _ : state) {
        Inventory inv = full;
        benchmark::DoNotOptimize(inv.HasSpaceForItem(ItemID::gold));
        ItemStack gold{ItemID::gold, 1};
        benchmark::DoNotOptimize(inv.Add(gold));
    }
}
BENCHMARK(BM_AddToNearlyFullGrid);
