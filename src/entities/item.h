// item.h: ItemID, the one-byte item kind, and the families told apart by
// ranges of values. Pure data; safe on any thread.
#pragma once

#include <cstdint>

#include "block.h"

enum class ItemID : uint8_t {
    none = 0, aluminum, aluminum_ore, amethyst_ore, beryllium, blue_crystal,
    boron_crystal, calcite, carbon, chalchanthite, dirt, feldspar, glass,
    gold_ore, granite, graphite, gravel, light, magnetite, molybdenum_ore,
    moon_bark, moon_leaf, moon_wood, neptunium, kestrium, kestrium_ore,
    phosphate, polymer, quartz_ore, rock, sand, shale_gravel, silver_ore, snow,
    sulphur_crystal, sulphur_ore, titanium, titanium_ore, topsoil, water,
    xenostone, zircon_ore, beacon, mechanism, battery, energy_orb,
    power_crystal, adhesive, minilight, magnet, biogel, gold, turret_t1,
    turret_t2, turret_t3, green_mob_egg, brown_mob_egg, space_giraffe_egg,
    blue_i_egg, astronaut_egg, camera, disk, disk1, disk2, disk3, disk4, disk5,
    disk6, disk7, disk8, disk9, disk10, disk11, disk12, disk13, disk14, disk15,
    disk16, disk17, disk18, drill_t1, drill_t2, drill_t3, jetpack_t1,
    jetpack_t2, jetpack_t3, medkit, slug_pistol_t1, slug_pistol_t2,
    slug_pistol_t3, chronobooster, chronowinder,
};

constexpr int ITEM_KIND_COUNT = 92;
static_assert(static_cast<int>(ItemID::chronowinder) == 91);
static_assert(static_cast<int>(ItemID::drill_t1) == 80);

inline int ItemValue(ItemID id) { return static_cast<int>(id); }
inline bool ItemIsDrill(ItemID id) { return ItemValue(id) >= 80 && ItemValue(id) <= 82; }
inline bool ItemIsPistol(ItemID id) { return ItemValue(id) >= 87 && ItemValue(id) <= 89; }
inline bool ItemIsDisk(ItemID id) { return ItemValue(id) >= 61 && ItemValue(id) <= 79; }
inline bool ItemIsSprite(ItemID id) {
    const int v = ItemValue(id);
    return (v >= 43 && v <= 47) || (v >= 49 && v <= 51) || (v >= 60 && v <= 79) ||
           (v >= 83 && v <= 86) || v == 90 || v == 91;
}
inline bool ItemIsBlock(ItemID id) { return !ItemIsSprite(id) && !ItemIsDrill(id) && !ItemIsPistol(id); }

// The 43 item-block pairs: the block an item places (air for none) and the
// item a block is (none for none).
BlockID ItemIDToBlockID(ItemID item_id);
ItemID BlockIDToItemID(BlockID block_id);
