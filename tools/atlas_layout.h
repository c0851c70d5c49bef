// atlas_layout.h: which picture sits at which tile of the block atlas
// "texture_atlas.png" (14 x 14 tiles, tile t at column t % 14 and row t / 14
// counted from the top-left of the file). Shared by the atlas generator and
// the tests that check the generated file; constant data, any thread.
// Invariant: every tile number a block kind shows is drawn by exactly one entry.
#pragma once

#include "../src/world/block.h"

namespace atlas {

constexpr int TILES_PER_SIDE = 14;
constexpr int TILE_PIXELS = 16;
constexpr int ATLAS_PIXELS = TILES_PER_SIDE * TILE_PIXELS;

enum class Art {
    topsoil_side, dirt, sand, rock, snow, gravel, moon_leaf, water, light, topsoil_top,
    shale_gravel, aluminum_ore, magnetite, moon_wood_side, sulphur_crystal, boron_crystal,
    polymer, molybdenum_ore, aluminum, moon_wood_top, glass, kestrium, gold_ore, blue_crystal,
    silver_ore, carbon, kestrium_ore, neptunium, titanium_ore, titanium, beacon_top, beacon_side,
    beacon_bottom, calcite, phosphate, moon_bark, graphite, xenostone, beryllium, sulphur_ore,
    feldspar, granite, amethyst_ore, quartz_ore, chalchanthite, zircon_ore,
};

// One picture of the atlas: the face (0 top, 1 side, 2 bottom) of the block
// kind that shows it. Its tile number comes from the game's own tile table
// (AtlasTileMap in block.h), so the game and the generator cannot disagree.
struct Tile {
    BlockID block;
    int face;
    Art art;
    const char* name;
};

inline const Tile TILES[] = {
    {BlockID::topsoil, 1, Art::topsoil_side, "topsoil side"}, {BlockID::dirt, 0, Art::dirt, "dirt"},
    {BlockID::sand, 0, Art::sand, "sand"}, {BlockID::rock, 0, Art::rock, "rock"},
    {BlockID::snow, 0, Art::snow, "snow"}, {BlockID::gravel, 0, Art::gravel, "gravel"},
    {BlockID::moon_leaf, 0, Art::moon_leaf, "moon leaf"}, {BlockID::water, 0, Art::water, "water"},
    {BlockID::light, 0, Art::light, "light"}, {BlockID::topsoil, 0, Art::topsoil_top, "topsoil top"},
    {BlockID::shale_gravel, 0, Art::shale_gravel, "shale gravel"},
    {BlockID::aluminum_ore, 0, Art::aluminum_ore, "aluminum ore"},
    {BlockID::magnetite, 0, Art::magnetite, "magnetite"},
    {BlockID::moon_wood, 1, Art::moon_wood_side, "moon wood side"},
    {BlockID::sulphur_crystal, 0, Art::sulphur_crystal, "sulphur crystal"},
    {BlockID::boron_crystal, 0, Art::boron_crystal, "boron crystal"}, {BlockID::polymer, 0, Art::polymer, "polymer"},
    {BlockID::molybdenum_ore, 0, Art::molybdenum_ore, "molybdenum ore"},
    {BlockID::aluminum, 0, Art::aluminum, "aluminum"}, {BlockID::moon_wood, 0, Art::moon_wood_top, "moon wood top"},
    {BlockID::glass, 0, Art::glass, "glass"}, {BlockID::kestrium, 0, Art::kestrium, "kestrium"},
    {BlockID::gold_ore, 0, Art::gold_ore, "gold ore"}, {BlockID::blue_crystal, 0, Art::blue_crystal, "blue crystal"},
    {BlockID::silver_ore, 0, Art::silver_ore, "silver ore"}, {BlockID::carbon, 0, Art::carbon, "carbon"},
    {BlockID::kestrium_ore, 0, Art::kestrium_ore, "kestrium ore"},
    {BlockID::neptunium, 0, Art::neptunium, "neptunium"},
    {BlockID::titanium_ore, 0, Art::titanium_ore, "titanium ore"}, {BlockID::titanium, 0, Art::titanium, "titanium"},
    {BlockID::beacon, 0, Art::beacon_top, "beacon top"}, {BlockID::beacon, 1, Art::beacon_side, "beacon side"},
    {BlockID::beacon, 2, Art::beacon_bottom, "beacon bottom"}, {BlockID::calcite, 0, Art::calcite, "calcite"},
    {BlockID::phosphate, 0, Art::phosphate, "phosphate"}, {BlockID::moon_bark, 0, Art::moon_bark, "moon bark"},
    {BlockID::graphite, 0, Art::graphite, "graphite"}, {BlockID::xenostone, 0, Art::xenostone, "xenostone"},
    {BlockID::beryllium, 0, Art::beryllium, "beryllium"}, {BlockID::sulphur_ore, 0, Art::sulphur_ore, "sulphur ore"},
    {BlockID::feldspar, 0, Art::feldspar, "feldspar"}, {BlockID::granite, 0, Art::granite, "granite"},
    {BlockID::amethyst_ore, 0, Art::amethyst_ore, "amethyst ore"},
    {BlockID::quartz_ore, 0, Art::quartz_ore, "quartz ore"},
    {BlockID::chalchanthite, 0, Art::chalchanthite, "chalchanthite"},
    {BlockID::zircon_ore, 0, Art::zircon_ore, "zircon ore"},
};

// Where a picture goes: tile t sits at column t % 14 and row t / 14.
inline int TileNumber(const Tile& tile) { return static_cast<int>(AtlasTileMap().at(tile.block)[tile.face]); }

// Water, glass and the crystals are drawn in the see-through pass and carry
// real alpha; every other tile is fully opaque.
constexpr bool IsSeeThrough(Art art) {
    return art == Art::water || art == Art::glass || art == Art::sulphur_crystal || art == Art::boron_crystal ||
           art == Art::blue_crystal;
}

}  // namespace atlas
