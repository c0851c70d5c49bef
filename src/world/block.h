// block.h: BlockID, the one-byte block kind stored in chunk arrays and chunk
// files, the block classes lighting and meshing rely on, the atlas tiles of
// every kind and BlockVertex, the vertex of chunk meshes. The values are
// fixed: files and terrain depend on them. The tile tables are built once on
// first use (thread-safe static initialisation) and never change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include <glm/glm.hpp>

enum class BlockID : uint8_t {
    air = 0, water, sulphur_crystal, blue_crystal, boron_crystal, glass,
    aluminum, aluminum_ore, amethyst_ore, beacon, beryllium, calcite, carbon,
    chalchanthite, dirt, feldspar, gold_ore, granite, graphite, gravel, light,
    magnetite, molybdenum_ore, moon_bark, moon_leaf, moon_wood, neptunium,
    kestrium, kestrium_ore, phosphate, polymer, quartz_ore, rock, sand,
    shale_gravel, silver_ore, snow, sulphur_ore, titanium, titanium_ore,
    topsoil, xenostone, zircon_ore, minilight,
};

constexpr int BLOCK_KIND_COUNT = 44;
static_assert(static_cast<int>(BlockID::minilight) == 43);

// See-through kinds (air, water, the three crystals, glass) let sky light down.
inline bool BlockIsSeeThrough(BlockID b) { return static_cast<uint8_t>(b) <= static_cast<uint8_t>(BlockID::glass); }
inline bool BlockEmitsLight(BlockID b) { return b == BlockID::light || b == BlockID::minilight; }
inline bool BlockIDIsValid(uint8_t value) { return value < BLOCK_KIND_COUNT; }

// The vertex of both chunk meshes: 48 bytes, laid out for the block shader as
// attributes 0 position, 1 uv, 2 face_normal, 3 light.
struct BlockVertex {
    glm::vec3 position;
    glm::vec4 uv;           // x, y: tile units across the quad; z, w: atlas tile origin
    glm::vec3 face_normal;  // inward: from the face into its block
    glm::vec2 light;        // (red_green, blue); (2, 2) for light-emitting blocks
};
static_assert(sizeof(BlockVertex) == 48);

// BlockVertex as the block shader sees it: attribute i has `components` floats
// at byte `offset`. Both the shader's attribute list and the chunk buffers are
// set up from this table, so they cannot drift from the struct.
struct BlockVertexAttribute {
    int components;
    size_t offset;
};
inline constexpr BlockVertexAttribute BLOCK_VERTEX_LAYOUT[] = {
    {sizeof(BlockVertex::position) / sizeof(float), offsetof(BlockVertex, position)},
    {sizeof(BlockVertex::uv) / sizeof(float), offsetof(BlockVertex, uv)},
    {sizeof(BlockVertex::face_normal) / sizeof(float), offsetof(BlockVertex, face_normal)},
    {sizeof(BlockVertex::light) / sizeof(float), offsetof(BlockVertex, light)},
};

// Tile numbers of the 14 x 14 atlas (top, side, bottom), counted row by row
// from the top-left tile. Every kind but air and minilight has an entry.
inline const std::unordered_map<BlockID, glm::vec3>& AtlasTileMap() {
    static const std::unordered_map<BlockID, glm::vec3> ATLAS_TILE_MAP = {
        {BlockID::water, {7, 7, 7}},
        {BlockID::sulphur_crystal, {21, 21, 21}},
        {BlockID::blue_crystal, {58, 58, 58}},
        {BlockID::boron_crystal, {22, 22, 22}},
        {BlockID::glass, {35, 35, 35}},
        {BlockID::aluminum, {32, 32, 32}},
        {BlockID::aluminum_ore, {17, 17, 17}},
        {BlockID::amethyst_ore, {168, 168, 168}},
        {BlockID::beacon, {89, 90, 104}},
        {BlockID::beryllium, {140, 140, 140}},
        {BlockID::calcite, {112, 112, 112}},
        {BlockID::carbon, {73, 73, 73}},
        {BlockID::chalchanthite, {182, 182, 182}},
        {BlockID::dirt, {1, 1, 1}},
        {BlockID::feldspar, {154, 154, 154}},
        {BlockID::gold_ore, {45, 45, 45}},
        {BlockID::granite, {155, 155, 155}},
        {BlockID::graphite, {126, 126, 126}},
        {BlockID::gravel, {5, 5, 5}},
        {BlockID::light, {9, 9, 9}},
        {BlockID::magnetite, {18, 18, 18}},
        {BlockID::molybdenum_ore, {31, 31, 31}},
        {BlockID::moon_bark, {118, 118, 118}},
        {BlockID::moon_leaf, {6, 6, 6}},
        {BlockID::moon_wood, {33, 19, 33}},
        {BlockID::neptunium, {86, 86, 86}},
        {BlockID::kestrium, {44, 44, 44}},
        {BlockID::kestrium_ore, {74, 74, 74}},
        {BlockID::phosphate, {113, 113, 113}},
        {BlockID::polymer, {30, 30, 30}},
        {BlockID::quartz_ore, {169, 169, 169}},
        {BlockID::rock, {3, 3, 3}},
        {BlockID::sand, {2, 2, 2}},
        {BlockID::shale_gravel, {16, 16, 16}},
        {BlockID::silver_ore, {59, 59, 59}},
        {BlockID::snow, {4, 4, 4}},
        {BlockID::sulphur_ore, {141, 141, 141}},
        {BlockID::titanium, {88, 88, 88}},
        {BlockID::titanium_ore, {87, 87, 87}},
        {BlockID::topsoil, {14, 0, 1}},
        {BlockID::xenostone, {127, 127, 127}},
        {BlockID::zircon_ore, {183, 183, 183}},
    };
    return ATLAS_TILE_MAP;
}

// Lower-left (u, v) corner of a tile in the vertically flipped atlas.
inline glm::vec2 AtlasTileOrigin(float tile) {
    const int t = static_cast<int>(tile);
    return {static_cast<float>(t % 14) / 14.0f, static_cast<float>(13 - t / 14) / 14.0f};
}

// Per kind, three columns (top, side, bottom) of tile origins. Returns a copy.
inline std::unordered_map<BlockID, glm::mat3x2> GetAtlasTileOrigins() {
    static const std::unordered_map<BlockID, glm::mat3x2> TILE_ORIGINS = [] {
        std::unordered_map<BlockID, glm::mat3x2> origins;
        for (const auto& [block, tiles] : AtlasTileMap()) {
            origins[block] = glm::mat3x2(AtlasTileOrigin(tiles.x), AtlasTileOrigin(tiles.y), AtlasTileOrigin(tiles.z));
        }
        return origins;
    }();
    return TILE_ORIGINS;
}

// Whether the face of `face` looking toward the adjacent `neighbor_face` is drawn.
// At most one of ShouldRenderFace(a, b) and ShouldRenderFace(b, a) holds.
inline bool ShouldRenderFace(BlockID face, BlockID neighbor_face) {
    if (face == BlockID::air || face == BlockID::minilight) return false;
    if (face == neighbor_face) return false;
    if (neighbor_face == BlockID::air) return true;
    if (BlockIsSeeThrough(neighbor_face) || neighbor_face == BlockID::minilight) return !BlockIsSeeThrough(face);
    return false;
}
