// Mining and building with the player's hands on a flat floor: the
// selection ray over a table of directions (zero components included), crack
// stages, mining time by drill tier, the drop of a block, and placements
// that must be refused without spending anything.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "dropped_item.h"
#include "minilight.h"
#include "mining.h"
#include "player_rig.h"
#include "selection_block.h"

namespace {

// Drives block selection, mining and placing through a PlayerRig whose floor top is FLOOR.
// CastSelectionRay is checked alone against a table of rays, and SelectionBlock against crack
// stages. The Hands fixture plays whole frames with mouse buttons held through UpdateSelection,
// BreakSelectedBlock and PlaceHeldItem. Each case reads its target from the camera ray first, then
// checks the world, the spawned entities and the first inventory slot.
constexpr int FLOOR = PlayerRig::FLOOR_TOP;

// One ray of the table; voxel and adjacent are only compared when found is true, and adjacent is
// the cell the ray stood in just before the hit.
struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    bool found;
    glm::ivec3 voxel;
    glm::ivec3 adjacent;
};

// A pillar of rock at x = 20..25, y = FLOOR+1..FLOOR+4, z = 16, above the floor.
TEST(MiningRay, DirectionsIncludingZeroComponents) {
    // Besides the floor, a rock wall spanning x 20..25 at z 16 blocks the +x path, and one granite
    // block at z 10 blocks the -z path.
    PlayerRig rig;
    for (int x = 20; x <= 25; ++x)
        for (int y = FLOOR + 1; y <= FLOOR + 4; ++y) rig.SetBlock({x, y, 16}, BlockID::rock);
    rig.SetBlock({16, FLOOR + 2, 10}, BlockID::granite);
    const float eye = FLOOR + 2.0f;
    const glm::vec3 diagonal = glm::normalize(glm::vec3(1, 1, 0));
    // Voxel centres sit on whole numbers, so the wall's near face is x = 19.5. From x = 10.6 it is
    // 8.9 away and found, from 10.4 it is 9.1 away and missed, which brackets the reach. In the
    // tie case the ray crosses x and y boundaries together up to the corner (19.5, FLOOR + 3.5),
    // where the expected hit (20, FLOOR + 3) is the cell an x-first step enters.
    const RayCase cases[] = {
        {"straight down", {16.3f, eye, 16.2f}, {0, -1, 0}, true, {16, FLOOR, 16}, {16, FLOOR + 1, 16}},
        {"along +x", {16.0f, eye, 16.0f}, {1, 0, 0}, true, {20, FLOOR + 2, 16}, {19, FLOOR + 2, 16}},
        {"along -z", {16.0f, eye, 16.0f}, {0, 0, -1}, true, {16, FLOOR + 2, 10}, {16, FLOOR + 2, 11}},
        {"along +z, nothing in reach", {16.0f, eye, 16.0f}, {0, 0, 1}, false, {}, {}},
        {"up, only sky", {16.0f, eye, 16.0f}, {0, 1, 0}, false, {}, {}},
        {"reach ends before 9 blocks", {10.4f, eye, 16.0f}, {1, 0, 0}, false, {}, {}},
        {"just within reach", {10.6f, eye, 16.0f}, {1, 0, 0}, true, {20, FLOOR + 2, 16}, {19, FLOOR + 2, 16}},
        {"x and y tie, z zero", {17.0f, FLOOR + 1.0f, 16.0f}, diagonal, true, {20, FLOOR + 3, 16}, {19, FLOOR + 3, 16}},
        {"boundary start on x", {16.5f, eye, 16.0f}, {1, 0, 0}, true, {20, FLOOR + 2, 16}, {19, FLOOR + 2, 16}},
        {"zero direction", {16.0f, eye, 16.0f}, {0, 0, 0}, false, {}, {}},
        {"not a number", {16.0f, eye, 16.0f}, {std::nanf(""), 0, 0}, false, {}, {}},
    };
    for (const RayCase& c : cases) {
        const SelectionHit hit = CastSelectionRay(rig.chunks, c.origin, c.direction);
        EXPECT_EQ(hit.found, c.found) << c.name;
        if (!hit.found || !c.found) continue;
        EXPECT_EQ(hit.voxel, c.voxel) << c.name;
        EXPECT_EQ(hit.adjacent, c.adjacent) << c.name;
        EXPECT_TRUE(hit.has_adjacent) << c.name;
    }
}

// A walk along the ray never visits a voxel the ray does not pass through.
TEST(MiningRay, TheWalkStaysOnTheRayAtEveryAngle) {
    // No blocks are added, so every hit is expected in the floor layer.
    PlayerRig rig;
    // Pitches run from -89 to -5 in steps of 7 and never reach 0, so d.y stays negative and the
    // division below is defined. Rays too shallow to reach the floor are skipped.
    for (float pitch = -89.0f; pitch <= 0.0f; pitch += 7.0f) {
        for (float yaw = 0.0f; yaw < 360.0f; yaw += 15.0f) {
            const float p = glm::radians(pitch), y = glm::radians(yaw);
            const glm::vec3 d(std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p));
            const glm::vec3 origin(16.2f, FLOOR + 1.7f, 16.4f);
            const SelectionHit hit = CastSelectionRay(rig.chunks, origin, d);
            if (!hit.found) continue;
            EXPECT_EQ(hit.voxel.y, FLOOR) << pitch << " " << yaw;
            // The ray enters the floor within reach near where it meets its top.
            const float t = (origin.y - (FLOOR + 0.5f)) / -d.y;
            EXPECT_LT(t, PLAYER_REACH);
            const glm::vec3 at = origin + d * t;
            EXPECT_LE(std::fabs(at.x - hit.voxel.x), 0.5f + 1e-4f) << pitch << " " << yaw;
            EXPECT_LE(std::fabs(at.z - hit.voxel.z), 0.5f + 1e-4f) << pitch << " " << yaw;
        }
    }
}

TEST(MiningProgress, CrackStagesFollowTheProgress) {
    // The table fits stages in fifths of progress, capped at 4 and floored at 0: 0.45 gives 2, 0.8
    // and 3.0 give 4, and -1 gives 0.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.45f, 2}, {0.79f, 3},
                                           {0.8f, 4}, {0.99f, 4}, {3.0f, 4}, {-1.0f, 0}};
    SelectionBlock selection;
    for (const auto& [progress, stage] : cases) {
        selection.SetMineProgress(progress);
        EXPECT_EQ(selection.GetMineLevel(), stage) << progress;
    }
}

// The player stands at (16, ., 16) and looks down at the block two ahead.
class Hands : public ::testing::Test {
protected:
    void SetUp() override {
        rig.player->SetCameraRotation({-45.0f, 0.0f});
        rig.Frame();
    }
    // Frames of 1/60 s with the left button held until the block breaks.
    int FramesToBreak() {
        // The button stays down; each frame adds one fixed step of progress. The 1200-frame cap
        // (20 s) returns -1, so a case that never breaks fails instead of hanging.
        rig.PressButton(GLFW_MOUSE_BUTTON_LEFT);
        for (int frame = 1; frame <= 60 * 20; ++frame) {
            rig.Frame();
            UpdateSelection(selection, rig.chunks, *rig.player, FIXED_DELTA_TIME);
            if (BreakSelectedBlock(selection, rig.chunks, rig.entities)) {
                rig.ReleaseButton(GLFW_MOUSE_BUTTON_LEFT);
                return frame;
            }
        }
        return -1;
    }
    bool RightClick() {
        rig.PressButton(GLFW_MOUSE_BUTTON_RIGHT);
        rig.Frame();
        rig.ReleaseButton(GLFW_MOUSE_BUTTON_RIGHT);
        UpdateSelection(selection, rig.chunks, *rig.player, FIXED_DELTA_TIME);
        return PlaceHeldItem(selection, rig.chunks, rig.entities, *rig.player, false);
    }

    PlayerRig rig;
    SelectionBlock selection;
};

TEST_F(Hands, MiningTimeByDrillTier) {
    struct Case {
        ItemID held;
        float seconds;
    };
    // Bare hands take 12.5 s, or 750 frames, and a held block item mines the same. Tier 1 needs
    // about 86 frames, tier 3 needs 40.
    const Case cases[] = {{ItemID::none, 12.5f}, {ItemID::drill_t1, 1.0f / 0.7f}, {ItemID::drill_t2, 1.0f},
                          {ItemID::drill_t3, 1.0f / 1.5f}, {ItemID::rock, 12.5f}};
    for (const Case& c : cases) {
        rig.Hold({c.held, c.held == ItemID::none ? 0 : 1});
        const glm::ivec3 target = CastSelectionRay(rig.chunks, rig.player->GetCamera().position,
                                                   rig.player->GetCamera().forward).voxel;
        ASSERT_EQ(rig.chunks.GetBlockAt(target), BlockID::rock);
        // After the break the cell is air and progress is back at 0; rock is then restored so the
        // next tier mines the same cell.
        EXPECT_NEAR(FramesToBreak(), c.seconds * 60.0f, 1.5f) << ItemValue(c.held);
        EXPECT_EQ(rig.chunks.GetBlockAt(target), BlockID::air);
        EXPECT_EQ(selection.GetMineProgress(), 0.0f);
        rig.SetBlock(target, BlockID::rock);
    }
}

TEST_F(Hands, NoMiningWithAPistolWithoutControlOrDead) {
    rig.Hold({ItemID::slug_pistol_t1, 1});
    // The left button stays down for the whole test, so each update below would mine if it were
    // allowed.
    rig.PressButton(GLFW_MOUSE_BUTTON_LEFT);
    rig.Frame();
    UpdateSelection(selection, rig.chunks, *rig.player, 1.0f);
    EXPECT_EQ(selection.GetMineProgress(), 0.0f);

    rig.Hold({ItemID::drill_t3, 1});
    rig.player->DisableControl();
    UpdateSelection(selection, rig.chunks, *rig.player, 1.0f);
    EXPECT_EQ(selection.GetMineProgress(), 0.0f);

    rig.player->EnableControl();
    // Tier 3 gains 1.5 per second, so 0.5 s gives 0.75, matching its 1/1.5 s mining time.
    UpdateSelection(selection, rig.chunks, *rig.player, 0.5f);
    EXPECT_FLOAT_EQ(selection.GetMineProgress(), 0.75f);
    // Death does more than stop mining: the 0.75 already made drops to 0.
    rig.player->SetIsDead(true);
    UpdateSelection(selection, rig.chunks, *rig.player, 0.5f);
    EXPECT_EQ(selection.GetMineProgress(), 0.0f) << "the dead do not mine";
}

// What breaking leaves: the mined item thrown from the block, nothing for a
// beacon, and a minilight's plate goes with its block.
TEST_F(Hands, BreakingThrowsTheDropAndTakesAMinilightsPlate) {
    struct Case {
        BlockID block;
        ItemID drop;
    };
    const Case cases[] = {{BlockID::topsoil, ItemID::dirt}, {BlockID::granite, ItemID::granite},
                          {BlockID::beacon, ItemID::none}, {BlockID::minilight, ItemID::minilight}};
    rig.Hold({ItemID::drill_t3, 1});
    for (const Case& c : cases) {
        const glm::ivec3 target = CastSelectionRay(rig.chunks, rig.player->GetCamera().position,
                                                   rig.player->GetCamera().forward).voxel;
        rig.SetBlock(target, c.block);
        // The plate sits in the target cell, so breaking that block must also remove the minilight
        // entity.
        if (c.block == BlockID::minilight) rig.entities.AddEntity(new Minilight({0, target, {0, 1, 0}}));
        ASSERT_EQ(rig.Spawned<Minilight>(EntityType::MINILIGHT).size(), c.block == BlockID::minilight ? 1u : 0u);
        ASSERT_GT(FramesToBreak(), 0);
        const std::vector<DroppedItem*> drops = rig.Spawned<DroppedItem>(EntityType::DROPPED_ITEM);
        ASSERT_EQ(drops.size(), c.drop == ItemID::none ? 0u : 1u) << ItemValue(c.drop);
        if (!drops.empty()) {
            const DroppedItemData data = drops[0]->GetDroppedItemData();
            EXPECT_EQ(data.item, c.drop);
            EXPECT_EQ(data.amount, 1);
            EXPECT_LE(glm::length(data.position - glm::vec3(target)), 0.1f);
            // Killed so that this drop does not add to the next case's count, which expects 0 or
            // 1.
            drops[0]->SetIsDead(true);
        }
        EXPECT_TRUE(rig.Spawned<Minilight>(EntityType::MINILIGHT).empty());
        rig.SetBlock(target, BlockID::rock);
    }
}

TEST_F(Hands, PlacingAgainstAFaceSpendsOneBlock) {
    rig.Hold({ItemID::granite, 3});
    const SelectionHit hit = CastSelectionRay(rig.chunks, rig.player->GetCamera().position,
                                              rig.player->GetCamera().forward);
    ASSERT_TRUE(hit.found);
    EXPECT_TRUE(RightClick());
    EXPECT_EQ(rig.chunks.GetBlockAt(hit.adjacent), BlockID::granite);
    EXPECT_EQ(rig.player->GetInventory().inventory[0][0], (ItemStack{ItemID::granite, 2}));
}

TEST_F(Hands, PlacementsThatWouldWriteNothingSpendNothing) {
    struct Case {
        const char* name;
        glm::vec2 pitch_yaw;
        ItemStack held;
    };
    // Looking 89 degrees down, the adjacent cell is the one the player stands in; the other cases
    // aim at the usual block ahead while holding something unplaceable. Each case asserts a hit
    // first, so a refusal comes from the stack or the body.
    const Case cases[] = {
        {"into the player's own box", {-89.0f, 0.0f}, {ItemID::granite, 3}},
        {"an egg has no block", {-45.0f, 0.0f}, {ItemID::green_mob_egg, 3}},
        {"a tool is no block", {-45.0f, 0.0f}, {ItemID::drill_t1, 1}},
        {"an empty stack", {-45.0f, 0.0f}, {ItemID::granite, 0}},
    };
    for (const Case& c : cases) {
        rig.player->SetCameraRotation(c.pitch_yaw);
        rig.Hold(c.held);
        const SelectionHit hit = CastSelectionRay(rig.chunks, rig.player->GetCamera().position,
                                                  rig.player->GetCamera().forward);
        ASSERT_TRUE(hit.found) << c.name;
        EXPECT_FALSE(RightClick()) << c.name;
        EXPECT_EQ(rig.chunks.GetBlockAt(hit.adjacent), BlockID::air) << c.name;
        EXPECT_EQ(rig.player->GetInventory().inventory[0][0], c.held) << c.name;
    }
}

TEST_F(Hands, TheEyesVoxelIsNeverATarget) {
    rig.Hold({ItemID::granite, 3});
    // Standing against a wall that reaches the eye: the cell in front of the
    // wall is the one the eye is in.
    const glm::ivec3 eye = GetNearestVoxel(rig.player->GetCamera().position);
    // The wall is one cell ahead of the eye; looking straight along +x, the ray hits it and
    // reports the eye's own cell as the face cell.
    rig.SetBlock(eye + glm::ivec3(1, 0, 0), BlockID::rock);
    rig.player->SetCameraRotation({0.0f, 0.0f});
    rig.Frame();
    EXPECT_FALSE(CanPlaceAt(rig.chunks, *rig.player, eye));
    EXPECT_FALSE(RightClick());
    EXPECT_EQ(rig.chunks.GetBlockAt(eye), BlockID::air);
    EXPECT_EQ(rig.player->GetInventory().inventory[0][0].amount, 3);
}

// The body runs up to a physics step ahead of where the player is drawn;
// whatever the frame rate, no cell the walking body overlaps can be built in.
TEST(Placing, NoCellTheWalkingBodyOverlapsCanBeBuiltIn) {
    // Frame rates below, at and above 60 change how far the body can run ahead of the drawn player
    // in one frame.
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        PlayerRig rig;
        rig.player->SetCameraRotation({0.0f, 0.0f});  // along +x
        rig.Press(GLFW_KEY_W);
        int allowed_overlaps = 0;
        for (int frame = 0; frame < static_cast<int>(4.0f * fps); ++frame) {
            rig.Frame(1.0f / fps);
            const glm::vec3 body = rig.player->GetBodyPosition();
            // Cells from one behind to two ahead along the walk, at body level and one above, are
            // tested. A cell overlaps when its centre is closer to the body than the box extents
            // plus half a block on every axis.
            for (int dx = -1; dx <= 2; ++dx) {
                for (int dy = 0; dy <= 1; ++dy) {
                    const glm::ivec3 cell = GetNearestVoxel(body) + glm::ivec3(dx, dy, 0);
                    const glm::vec3 gap = glm::abs(glm::vec3(cell) - body);
                    const bool overlaps = glm::all(glm::lessThan(gap, PLAYER_BOX_EXTENTS + 0.5f));
                    if (overlaps && CanPlaceAt(rig.chunks, *rig.player, cell)) ++allowed_overlaps;
                }
            }
        }
        // The body must get past x = 26.5, so the loop really tested a moving body.
        EXPECT_GT(rig.player->GetBodyPosition().x, 16.0f + 3.0f * 3.5f) << fps << " frames per second";
        EXPECT_EQ(allowed_overlaps, 0) << fps << " frames per second";
    }
}

TEST_F(Hands, CellsOutsideLoadedChunksOrTheEditableLayersAreRefused) {
    // The chunk at x, z 200 is not loaded, and layer 0 and WORLD_HEIGHT_LIMIT lie outside the
    // editable layers; a free cell above the floor, away from the player, is the accepted control.
    EXPECT_FALSE(CanPlaceAt(rig.chunks, *rig.player, {200, FLOOR + 1, 200})) << "no chunk there";
    EXPECT_FALSE(CanPlaceAt(rig.chunks, *rig.player, {20, 0, 20})) << "layer 0";
    EXPECT_FALSE(CanPlaceAt(rig.chunks, *rig.player, {20, WORLD_HEIGHT_LIMIT, 20})) << "above the world";
    EXPECT_TRUE(CanPlaceAt(rig.chunks, *rig.player, {20, FLOOR + 1, 20}));
}

}  // namespace
