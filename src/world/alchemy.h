// alchemy.h: the transmutations an explosion applies to one block in five.
// The table is built once on first use (thread-safe) and never changes.
#pragma once

#include <unordered_map>

#include "block.h"

// Air, water, beacon, topsoil and minilight have no entry, so they come back unchanged. Repeated
// use walks chains such as dirt, sand, rock, snow, gravel, moon_leaf, water, which stops at water.
inline BlockID GetAlchemyProduct(BlockID block) {
    // Each key appears once, but some products have several sources: topsoil comes from both
    // moon_bark and zircon_ore, and sulphur_ore from both carbon and xenostone.
    static const std::unordered_map<BlockID, BlockID> TRANSMUTATIONS = {
        {BlockID::sulphur_crystal, BlockID::boron_crystal}, {BlockID::blue_crystal, BlockID::moon_wood},
        {BlockID::boron_crystal, BlockID::glass},           {BlockID::glass, BlockID::magnetite},
        {BlockID::aluminum, BlockID::titanium_ore},         {BlockID::aluminum_ore, BlockID::molybdenum_ore},
        {BlockID::amethyst_ore, BlockID::chalchanthite},    {BlockID::beryllium, BlockID::feldspar},
        {BlockID::calcite, BlockID::graphite},              {BlockID::carbon, BlockID::sulphur_ore},
        {BlockID::chalchanthite, BlockID::phosphate},       {BlockID::dirt, BlockID::sand},
        {BlockID::feldspar, BlockID::amethyst_ore},         {BlockID::gold_ore, BlockID::silver_ore},
        {BlockID::granite, BlockID::quartz_ore},            {BlockID::graphite, BlockID::beryllium},
        {BlockID::gravel, BlockID::moon_leaf},              {BlockID::light, BlockID::aluminum_ore},
        {BlockID::magnetite, BlockID::shale_gravel},        {BlockID::molybdenum_ore, BlockID::gold_ore},
        {BlockID::moon_bark, BlockID::topsoil},             {BlockID::moon_leaf, BlockID::water},
        {BlockID::moon_wood, BlockID::calcite},             {BlockID::neptunium, BlockID::moon_bark},
        {BlockID::kestrium, BlockID::blue_crystal},         {BlockID::kestrium_ore, BlockID::kestrium},
        {BlockID::phosphate, BlockID::xenostone},           {BlockID::polymer, BlockID::aluminum},
        {BlockID::quartz_ore, BlockID::zircon_ore},         {BlockID::rock, BlockID::snow},
        {BlockID::sand, BlockID::rock},                     {BlockID::shale_gravel, BlockID::polymer},
        {BlockID::silver_ore, BlockID::carbon},             {BlockID::snow, BlockID::gravel},
        {BlockID::sulphur_ore, BlockID::granite},           {BlockID::titanium, BlockID::kestrium_ore},
        {BlockID::titanium_ore, BlockID::titanium},         {BlockID::xenostone, BlockID::sulphur_ore},
        {BlockID::zircon_ore, BlockID::topsoil},
    };
    // find does one lookup and leaves the const table untouched, so a block with no entry falls
    // through to being returned as it is.
    const auto it = TRANSMUTATIONS.find(block);
    return it == TRANSMUTATIONS.end() ? block : it->second;
}
