// Block kinds: atlas tiles, transmutations and the face-culling rule.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../../tools/atlas_layout.h"
#include "alchemy.h"
#include "block.h"
#include "coordinates.h"

namespace {

// Turns a raw integer into a BlockID so the loops can walk every kind by number. It does no range
// check, so callers keep the value from 0 to BLOCK_KIND_COUNT - 1.
BlockID B(int value) { return static_cast<BlockID>(value); }

}  // namespace

TEST(BlockTablesTest, AtlasOriginsCoverEveryDrawnKind) {
    const auto origins = GetAtlasTileOrigins();
    // Exactly 42 kinds have origins, and ids 1 through 42 each have one. Air and minilight have
    // none, so minilight's id lies outside 1..42.
    EXPECT_EQ(origins.size(), 42u);
    EXPECT_FALSE(origins.contains(BlockID::air));
    EXPECT_FALSE(origins.contains(BlockID::minilight));
    for (int v = 1; v < 43; ++v) EXPECT_TRUE(origins.contains(B(v))) << v;
}

struct TileCase {
    BlockID block;
    int column;  // 0 top, 1 side, 2 bottom
    // u and v are tile positions divided by the 14 tiles per row. For example, topsoil's side at
    // (0, 13/14) is one row, 1/14 in v, from its top at (0, 12/14).
    float u, v;
};

TEST(BlockTablesTest, TileOriginsCountRowsFromTheTopOfTheFlippedAtlas) {
    const auto origins = GetAtlasTileOrigins();
    const TileCase cases[] = {
        {BlockID::topsoil, 0, 0.0f, 12.0f / 14.0f},     {BlockID::topsoil, 1, 0.0f, 13.0f / 14.0f},
        {BlockID::topsoil, 2, 1.0f / 14.0f, 13.0f / 14.0f}, {BlockID::dirt, 1, 1.0f / 14.0f, 13.0f / 14.0f},
        {BlockID::zircon_ore, 0, 1.0f / 14.0f, 0.0f},   {BlockID::moon_wood, 0, 5.0f / 14.0f, 11.0f / 14.0f},
        {BlockID::moon_wood, 1, 5.0f / 14.0f, 12.0f / 14.0f}, {BlockID::beacon, 2, 6.0f / 14.0f, 6.0f / 14.0f},
    };
    for (const TileCase& c : cases) {
        // at() throws for a kind that has no entry, so a missing kind fails the test with an
        // exception rather than a mismatch. The column picks the top, side or bottom origin.
        const glm::vec2 origin = origins.at(c.block)[c.column];
        EXPECT_FLOAT_EQ(origin.x, c.u) << int(c.block) << " column " << c.column;
        EXPECT_FLOAT_EQ(origin.y, c.v) << int(c.block) << " column " << c.column;
    }
}

TEST(BlockTablesTest, TransmutationsFollowTheTable) {
    const std::pair<BlockID, BlockID> cases[] = {
        {BlockID::air, BlockID::air},           {BlockID::water, BlockID::water},
        {BlockID::beacon, BlockID::beacon},     {BlockID::topsoil, BlockID::topsoil},
        {BlockID::minilight, BlockID::minilight}, {BlockID::kestrium_ore, BlockID::kestrium},
        {BlockID::zircon_ore, BlockID::topsoil}, {BlockID::light, BlockID::aluminum_ore},
        {BlockID::glass, BlockID::magnetite},   {BlockID::moon_leaf, BlockID::water},
    };
    // Kinds that don't transmute map to themselves, as air, water, beacon, topsoil and minilight
    // do here.
    for (const auto& [from, to] : cases) EXPECT_EQ(GetAlchemyProduct(from), to) << int(from);

    // The sweep counts only kinds whose product differs from themselves. The multiset keeps
    // duplicate products, so the checks can show that topsoil and sulphur_ore each come from two
    // kinds, zircon_ore being one source of topsoil.
    int transmuted = 0;
    std::multiset<BlockID> products;
    for (int v = 0; v < BLOCK_KIND_COUNT; ++v) {
        const BlockID product = GetAlchemyProduct(B(v));
        if (product == B(v)) continue;
        ++transmuted;
        products.insert(product);
    }
    EXPECT_EQ(transmuted, 39);
    EXPECT_EQ(products.count(BlockID::topsoil), 2u);
    EXPECT_EQ(products.count(BlockID::sulphur_ore), 2u);
    for (BlockID never : {BlockID::air, BlockID::sulphur_crystal, BlockID::beacon, BlockID::dirt, BlockID::light,
                          BlockID::neptunium, BlockID::minilight}) {
        EXPECT_EQ(products.count(never), 0u) << int(never);
    }
}

struct FaceCase {
    BlockID face, neighbor;
    bool drawn;
};

TEST(BlockTablesTest, FaceCullingTable) {
    // Water and glass hide their faces from each other. A minilight face is never drawn, even
    // toward air. Rock draws toward minilight and water but not toward dirt.
    const FaceCase cases[] = {
        {BlockID::water, BlockID::air, true},        {BlockID::water, BlockID::glass, false},
        {BlockID::glass, BlockID::water, false},     {BlockID::rock, BlockID::minilight, true},
        {BlockID::glass, BlockID::minilight, false}, {BlockID::minilight, BlockID::air, false},
        {BlockID::rock, BlockID::rock, false},       {BlockID::water, BlockID::water, false},
        {BlockID::rock, BlockID::water, true},       {BlockID::rock, BlockID::dirt, false},
        {BlockID::light, BlockID::air, true},        {BlockID::air, BlockID::rock, false},
        {BlockID::blue_crystal, BlockID::water, false},
    };
    for (const FaceCase& c : cases) {
        EXPECT_EQ(ShouldRenderFace(c.face, c.neighbor), c.drawn) << int(c.face) << " toward " << int(c.neighbor);
    }
    // Checks every ordered pair of kinds: the faces two neighbours turn toward each other are
    // never both drawn.
    for (int a = 0; a < BLOCK_KIND_COUNT; ++a) {
        for (int b = 0; b < BLOCK_KIND_COUNT; ++b) {
            EXPECT_FALSE(ShouldRenderFace(B(a), B(b)) && ShouldRenderFace(B(b), B(a))) << a << " " << b;
        }
    }
}

TEST(BlockTablesTest, BlockIsInChunkBounds) {
    // The bounds are inclusive at 0 and exclusive at 32 for x and z and at 128 for y. Each check
    // below steps one past a single edge.
    EXPECT_TRUE(BlockIsInChunk(31, 127, 31));
    EXPECT_TRUE(BlockIsInChunk(0, 0, 0));
    EXPECT_FALSE(BlockIsInChunk(-1, 0, 0));
    EXPECT_FALSE(BlockIsInChunk(0, 128, 0));
    EXPECT_FALSE(BlockIsInChunk(0, 0, 32));
    EXPECT_FALSE(BlockIsInChunk(0, -1, 0));
}

// The atlas generator draws exactly the tiles the game's table shows: every
// tile a block face uses has one picture, and no two pictures share a tile.
TEST(AtlasTiles, GeneratorAndGameShareOneTable) {
    // Counts the generator's pictures per tile number; any count other than 1 means two pictures
    // share a tile.
    std::map<int, int> pictures_per_tile;
    for (const atlas::Tile& tile : atlas::TILES) ++pictures_per_tile[atlas::TileNumber(tile)];
    for (const auto& [tile, count] : pictures_per_tile) EXPECT_EQ(count, 1) << "tile " << tile;
    // Each of the three faces of every block in the game's map must name a tile the generator
    // draws. Otherwise the failure reports the block and the face.
    for (const auto& [block, faces] : AtlasTileMap()) {
        for (int face = 0; face < 3; ++face) {
            EXPECT_TRUE(pictures_per_tile.contains(static_cast<int>(faces[face])))
                << "block " << int(block) << " face " << face << " has no picture";
        }
    }
}
