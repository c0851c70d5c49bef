// item.h: ItemID, the one-byte item kind, the families told apart by ranges
// of values, the item-block pairs, the image file of every kind, the decoded
// icon cache and the scanner texts. The tables are function-local statics
// built once on first use (thread-safe initialisation) and never changed;
// only GetItemIconTexture needs the main thread and its OpenGL context.
// Invariant: every lookup accepts any byte value; values past the last kind
// (read from a damaged file) find the entry of `none` or nothing.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "block.h"
#include "image.h"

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
// Every kind's enumerator name, by value: the stem of its image file.
inline constexpr std::array<const char*, ITEM_KIND_COUNT> ITEM_NAMES = {
    "none", "aluminum", "aluminum_ore", "amethyst_ore", "beryllium", "blue_crystal",
    "boron_crystal", "calcite", "carbon", "chalchanthite", "dirt", "feldspar", "glass",
    "gold_ore", "granite", "graphite", "gravel", "light", "magnetite", "molybdenum_ore",
    "moon_bark", "moon_leaf", "moon_wood", "neptunium", "kestrium", "kestrium_ore",
    "phosphate", "polymer", "quartz_ore", "rock", "sand", "shale_gravel", "silver_ore", "snow",
    "sulphur_crystal", "sulphur_ore", "titanium", "titanium_ore", "topsoil", "water",
    "xenostone", "zircon_ore", "beacon", "mechanism", "battery", "energy_orb",
    "power_crystal", "adhesive", "minilight", "magnet", "biogel", "gold", "turret_t1",
    "turret_t2", "turret_t3", "green_mob_egg", "brown_mob_egg", "space_giraffe_egg",
    "blue_i_egg", "astronaut_egg", "camera", "disk", "disk1", "disk2", "disk3", "disk4", "disk5",
    "disk6", "disk7", "disk8", "disk9", "disk10", "disk11", "disk12", "disk13", "disk14", "disk15",
    "disk16", "disk17", "disk18", "drill_t1", "drill_t2", "drill_t3", "jetpack_t1",
    "jetpack_t2", "jetpack_t3", "medkit", "slug_pistol_t1", "slug_pistol_t2",
    "slug_pistol_t3", "chronobooster", "chronowinder",
};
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
inline bool ItemIDIsValid(int value) { return value >= 0 && value < ITEM_KIND_COUNT; }

// The stem of an item's image file: its name, except that all disks share
// "disk". Unknown values draw as `none`.
inline const char* ItemImageName(ItemID id) {
    if (ItemIsDisk(id)) return ITEM_NAMES[ItemValue(ItemID::disk)];
    return ItemIDIsValid(ItemValue(id)) ? ITEM_NAMES[ItemValue(id)] : ITEM_NAMES[0];
}

// The 43 item-block pairs: every block kind but air pairs with the item of
// the same name.
inline constexpr std::array<std::pair<BlockID, ItemID>, 43> ITEM_BLOCK_PAIRS = {{
    {BlockID::water, ItemID::water}, {BlockID::sulphur_crystal, ItemID::sulphur_crystal},
    {BlockID::blue_crystal, ItemID::blue_crystal}, {BlockID::boron_crystal, ItemID::boron_crystal},
    {BlockID::glass, ItemID::glass}, {BlockID::aluminum, ItemID::aluminum},
    {BlockID::aluminum_ore, ItemID::aluminum_ore}, {BlockID::amethyst_ore, ItemID::amethyst_ore},
    {BlockID::beacon, ItemID::beacon}, {BlockID::beryllium, ItemID::beryllium},
    {BlockID::calcite, ItemID::calcite}, {BlockID::carbon, ItemID::carbon},
    {BlockID::chalchanthite, ItemID::chalchanthite}, {BlockID::dirt, ItemID::dirt},
    {BlockID::feldspar, ItemID::feldspar}, {BlockID::gold_ore, ItemID::gold_ore},
    {BlockID::granite, ItemID::granite}, {BlockID::graphite, ItemID::graphite},
    {BlockID::gravel, ItemID::gravel}, {BlockID::light, ItemID::light},
    {BlockID::magnetite, ItemID::magnetite}, {BlockID::molybdenum_ore, ItemID::molybdenum_ore},
    {BlockID::moon_bark, ItemID::moon_bark}, {BlockID::moon_leaf, ItemID::moon_leaf},
    {BlockID::moon_wood, ItemID::moon_wood}, {BlockID::neptunium, ItemID::neptunium},
    {BlockID::kestrium, ItemID::kestrium}, {BlockID::kestrium_ore, ItemID::kestrium_ore},
    {BlockID::phosphate, ItemID::phosphate}, {BlockID::polymer, ItemID::polymer},
    {BlockID::quartz_ore, ItemID::quartz_ore}, {BlockID::rock, ItemID::rock},
    {BlockID::sand, ItemID::sand}, {BlockID::shale_gravel, ItemID::shale_gravel},
    {BlockID::silver_ore, ItemID::silver_ore}, {BlockID::snow, ItemID::snow},
    {BlockID::sulphur_ore, ItemID::sulphur_ore}, {BlockID::titanium, ItemID::titanium},
    {BlockID::titanium_ore, ItemID::titanium_ore}, {BlockID::topsoil, ItemID::topsoil},
    {BlockID::xenostone, ItemID::xenostone}, {BlockID::zircon_ore, ItemID::zircon_ore},
    {BlockID::minilight, ItemID::minilight},
}};

// The block an item places (air for none) and the item a block is (none for none).
BlockID ItemIDToBlockID(ItemID item_id);
ItemID BlockIDToItemID(BlockID block_id);

// The item's image file name in images/items ("none.png" for unknown values).
std::string GetItemFile(ItemID item);

// Decoded icon pixels: RGBA8, bottom row first, never freed. A file that
// cannot be decoded gives the 1x1 stand-in, so the size is always valid.
struct ItemIcon {
    uint8_t* bytes = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t num_channels = 0;
};

// The item's icon; the first call decodes every item's image from the
// images folder's "items" (no OpenGL).
ItemIcon GetItemIcon(ItemID item);
// Decodes the image of every item value from `items_folder`, in value order;
// a missing or broken file gives that item the 1x1 stand-in, reported once.
std::vector<Image> DecodeItemIcons(const std::filesystem::path& items_folder);
// The icon as a 2D texture, uploaded on the first call for that item. Main
// thread, with a current OpenGL context.
unsigned int GetItemIconTexture(ItemID item);

// The scanner's reading of an item: type, composition and value texts.
enum class ScannerDataType : int { TYPE = 0, COMPOSITION = 1, VALUE = 2 };
using ScannerData = std::unordered_map<ScannerDataType, std::string>;
// A copy of the item's texts, or an empty map for an item without any.
ScannerData GetItemScannerData(ItemID item);
