// The player's body driven by real key and button events and whole frames of
// 1/60 s: walking speeds by power source and on ice, the jump's height, the
// jetpack's lift, drain and refill, regeneration, medkits, and what losing
// control or dying takes away.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "dropped_item.h"
#include "player_rig.h"
#include "slug.h"

namespace {

// Puts the jetpack into spacesuit slot 0 and the power source into slot 1, each as a stack of one,
// or as an empty stack of amount 0 for ItemID::none, so a case can take items off as well as put
// them on.
void Wear(Player& player, ItemID jetpack, ItemID power_source) {
    player.GetInventory().spacesuit[0] = {jetpack, jetpack == ItemID::none ? 0 : 1};
    player.GetInventory().spacesuit[1] = {power_source, power_source == ItemID::none ? 0 : 1};
}

// Each case walks for 2 s before timing so the timed second runs at steady speed, then expects the
// distance along -z to be within 1% of the table's speed; the water floor case expects the
// battery's speed times 1.5.
TEST(PlayerMovement, WalkingSpeedByPowerSourceAndIce) {
    struct Case {
        ItemID power_source;
        BlockID floor;
        float speed;
    };
    const Case cases[] = {
        {ItemID::none, BlockID::rock, 3.5f},
        {ItemID::battery, BlockID::rock, 4.6654997f},
        {ItemID::energy_orb, BlockID::rock, 9.3339157f},
        {ItemID::power_crystal, BlockID::rock, 6.4150620f},
        {ItemID::battery, BlockID::water, 4.6654997f * 1.5f},
    };
    for (const Case& c : cases) {
        // The rig's floor top layer is c.floor, with rock beneath it.
        PlayerRig rig(c.floor);
        Wear(*rig.player, ItemID::none, c.power_source);
        // A yaw of -90 faces -z, so W should move the body only in z; the check on moved.x near
        // zero confirms no sideways drift.
        rig.player->SetCameraRotation({0.0f, -90.0f});  // along -z
        rig.Press(GLFW_KEY_W);
        rig.Seconds(2.0f);
        const glm::vec3 start = rig.player->GetBodyPosition();
        rig.Seconds(1.0f);
        const glm::vec3 moved = rig.player->GetBodyPosition() - start;
        // The streamed item value names the failing case.
        EXPECT_NEAR(-moved.z, c.speed, c.speed * 0.01f) << ItemValue(c.power_source);
        EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
        EXPECT_TRUE(rig.player->IsGrounded());

        rig.Release(GLFW_KEY_W);
        rig.Seconds(2.0f);
        // Exactly zero, not merely small: after 2 s without the key, no walking speed may be left
        // in z.
        EXPECT_EQ(rig.player->GetVelocity().z, 0.0f) << "letting go stops the player";
    }
}

// W and D together must give the same 3.5 speed as walking straight with no power source, while
// both velocity components stay positive so the walk really is diagonal.
TEST(PlayerMovement, DiagonalWalkIsNoFaster) {
    PlayerRig rig;
    Wear(*rig.player, ItemID::none, ItemID::none);
    // Yaw 0 faces +x; D walks to the right of that, which is +z.
    rig.player->SetCameraRotation({0.0f, 0.0f});
    rig.Press(GLFW_KEY_W);
    rig.Press(GLFW_KEY_D);
    rig.Seconds(2.0f);
    const glm::vec3 v = rig.player->GetVelocity();
    EXPECT_NEAR(std::hypot(v.x, v.z), 3.5f, 0.02f);
    EXPECT_GT(v.x, 0.0f);
    EXPECT_GT(v.z, 0.0f) << "D walks right of +x, towards +z";
}

// Enough to step onto one block, never two.
TEST(PlayerMovement, JumpRisesAboutOneAndAQuarterBlocks) {
    PlayerRig rig;
    Wear(*rig.player, ItemID::none, ItemID::none);
    // The rig has already run 10 frames to settle, so the body starts on the floor.
    ASSERT_TRUE(rig.player->IsGrounded());
    const float ground = rig.player->GetBodyPosition().y;
    // Space is held for exactly one frame, so only the jump's start is taken; no jetpack is worn.
    rig.Press(GLFW_KEY_SPACE);
    rig.Frame();
    rig.Release(GLFW_KEY_SPACE);
    float peak = ground;
    // 120 frames are 2 s, long enough to rise and land again, while the highest y is tracked.
    for (int frame = 0; frame < 120; ++frame) {
        rig.Frame();
        peak = std::max(peak, rig.player->GetBodyPosition().y);
    }
    // The lower bound is the height an upward speed of 3.5 reaches under PLAYER_GRAVITY, v²/(2g);
    // the upper bound of 1.4 keeps the jump below two blocks.
    EXPECT_GT(peak - ground, 3.5f * 3.5f / (2.0f * PLAYER_GRAVITY));
    EXPECT_LT(peak - ground, 1.4f);
    EXPECT_TRUE(rig.player->IsGrounded());
    // Landing must bring the body back to its starting height within 1e-4.
    EXPECT_NEAR(rig.player->GetBodyPosition().y, ground, 1e-4f);
}

// Space held: a jump, then lift after half a second until the energy is gone.
// The first point goes at lift-off (the energy clock has run on while
// resting); how fast the rest go is the timer table's.
TEST(PlayerMovement, JetpackLiftsUntilItsEnergyIsGone) {
    // Every tier runs the same checks, so the lift speed and the half-second delay must not depend
    // on the tier.
    for (ItemID jetpack : {ItemID::jetpack_t1, ItemID::jetpack_t2, ItemID::jetpack_t3}) {
        PlayerRig rig;
        Wear(*rig.player, jetpack, ItemID::none);
        const int capacity = JetpackCapacity(jetpack);
        // Each tier starts full, at its own capacity.
        rig.player->SetJetpackEnergy(capacity);
        rig.Press(GLFW_KEY_SPACE);
        int frames_to_lift_off = 0;
        // Counts frames until flight starts, capped at 60 so a jetpack that never lifts ends the
        // loop; about 30 frames is half a second at 60 frames/s.
        while (!rig.player->IsFlying() && frames_to_lift_off < 60) {
            rig.Frame();
            ++frames_to_lift_off;
        }
        EXPECT_NEAR(frames_to_lift_off, 30, 1) << ItemValue(jetpack);
        // Exactly one point is spent at lift-off, before any timer step of the flight.
        EXPECT_EQ(rig.player->GetJetpackEnergy(), capacity - 1) << "the first point goes at lift-off";
        float lift = 0.0f;
        // Until the first flight ends (a refilled point would start another).
        for (int frame = 0; frame < 60 * 12 && rig.player->IsFlying(); ++frame) {
            rig.Frame();
            // Only frames still flying update the lift; adding PLAYER_GRAVITY times one step back
            // undoes that step's fall, leaving the lift speed itself.
            if (rig.player->IsFlying())
                lift = rig.player->GetVelocity().y + PLAYER_GRAVITY * FIXED_DELTA_TIME;  // before this step's fall
        }
        EXPECT_EQ(rig.player->GetJetpackEnergy(), 0) << "the flight lasts until the energy is gone";
        EXPECT_FALSE(rig.player->IsFlying());
        // One lift speed for all tiers, to within 1e-4, taken from the last flying frame.
        EXPECT_NEAR(lift, 6.0666666f, 1e-4f) << "the lift speed holds while flying";
    }
}

// Starts from zero energy with a tier-2 jetpack worn and nothing pressed.
TEST(PlayerMovement, JetpackRefillsAPointASecondAndNeverWithoutAJetpack) {
    PlayerRig rig;
    Wear(*rig.player, ItemID::jetpack_t2, ItemID::none);
    rig.player->SetJetpackEnergy(0);
    // 10.5 s at a point a second gives about 10 points; the slack of 1 covers where the refill
    // clock stands at the start.
    rig.Seconds(10.5f);
    EXPECT_NEAR(rig.player->GetJetpackEnergy(), 10, 1);

    // Taking the jetpack off; 1.1 s later the energy must read exactly 0.
    Wear(*rig.player, ItemID::none, ItemID::none);
    rig.Seconds(1.1f);
    EXPECT_EQ(rig.player->GetJetpackEnergy(), 0) << "taking the jetpack off empties it";

    // With no jetpack and no energy, a whole second of Space held must never start a flight.
    rig.Press(GLFW_KEY_SPACE);
    rig.Seconds(1.0f);
    EXPECT_FALSE(rig.player->IsFlying()) << "no energy, no flight";
}

// The points of a stretch of play are the same at any frame rate: a timer
// keeps the time left over and makes every step the elapsed time holds. The
// suit regenerates by its power source, health only while the suit holds
// something, and no count goes past its bound.
TEST(PlayerTimers, PointsFollowTimeNotFrameRate) {
    // Which of the three counts a case reads before and after its stretch of time.
    enum class Count { ENERGY, HEALTH, SUIT };
    // With infinity as seconds_per_point, seconds / NEVER gives 0 expected points and the slack
    // drops to 0.
    constexpr float NEVER = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        ItemID jetpack, power_source;
        bool flying;
        int energy, suit, health;
        Count count;
        int bound;  // where the counted points stop
        float seconds, seconds_per_point;
    };
    // Worked cases: "suit, battery" gives 13.2 / 3.3 = 4 points with room for 50, so 4; "suit,
    // nearly full" gives 5.5 / 1.35 ≈ 4.07 but only 1 point of room, so 1; "tier 1 flight" gives
    // 1.0 / 0.055 ≈ 18.2 of its 20 points.
    const Case cases[] = {
        {"tier 1 flight", ItemID::jetpack_t1, ItemID::none, true, 20, 100, 100, Count::ENERGY, 0, 1.0f, 0.055f},
        {"tier 2 flight", ItemID::jetpack_t2, ItemID::none, true, 40, 100, 100, Count::ENERGY, 0, 1.0f, 0.055f},
        {"tier 3 flight", ItemID::jetpack_t3, ItemID::none, true, 75, 100, 100, Count::ENERGY, 0, 2.0f, 0.055f},
        {"jetpack rest", ItemID::jetpack_t3, ItemID::none, false, 0, 100, 100, Count::ENERGY, 75, 5.0f, 1.0f},
        {"health", ItemID::none, ItemID::none, false, 0, 50, 50, Count::HEALTH, PLAYER_MAX_HEALTH, 10.0f, 5.0f},
        {"health, empty suit", ItemID::none, ItemID::none, false, 0, 0, 50, Count::HEALTH, PLAYER_MAX_HEALTH, 6.0f,
         NEVER},
        {"suit, energy orb", ItemID::none, ItemID::energy_orb, false, 0, 50, 50, Count::SUIT, PLAYER_MAX_SUIT, 6.5f,
         0.65f},
        {"suit, battery", ItemID::none, ItemID::battery, false, 0, 50, 50, Count::SUIT, PLAYER_MAX_SUIT, 13.2f, 3.3f},
        {"suit, power crystal", ItemID::none, ItemID::power_crystal, false, 0, 50, 50, Count::SUIT, PLAYER_MAX_SUIT,
         6.75f, 1.35f},
        {"suit, nearly full", ItemID::none, ItemID::power_crystal, false, 0, 99, 50, Count::SUIT, PLAYER_MAX_SUIT,
         5.5f, 1.35f},
        {"suit, no power source", ItemID::none, ItemID::none, false, 0, 50, 50, Count::SUIT, PLAYER_MAX_SUIT, 6.0f,
         NEVER},
    };
    for (const Case& c : cases) {
        // The trailing return 0 only gives the function a value after a switch that covers every
        // Count.
        const auto counted = [&c](const Player& p) {
            switch (c.count) {
                case Count::ENERGY: return p.GetJetpackEnergy();
                case Count::HEALTH: return p.GetHealth();
                case Count::SUIT: return p.GetSuitStatus();
            }
            return 0;
        };
        // Each case runs at four frame rates; only the per-frame dt changes, not the stretch of
        // time.
        for (const int fps : {10, 30, 60, 144}) {
            PlayerRig rig;
            Wear(*rig.player, c.jetpack, c.power_source);
            rig.player->SetJetpackEnergy(c.energy);
            rig.player->SetFlying(c.flying);
            rig.player->SetSuitStatus(c.suit);
            rig.player->SetHealth(c.health);
            const int before = counted(*rig.player);
            // Flight counts down towards 0 and every other case counts up towards its maximum, so
            // toward_bound turns both into a positive gain.
            const int toward_bound = c.bound > before ? 1 : -1;
            const float room = static_cast<float>(std::abs(c.bound - before));
            // Expected points are what the time holds, cut at the room left before the bound.
            const float expected = std::min(c.seconds / c.seconds_per_point, room);
            // Frames are rounded, e.g. 13.2 s at 144 frames/s is 1900.8, so 1901 frames.
            const int frames = static_cast<int>(std::lround(c.seconds * static_cast<float>(fps)));
            for (int frame = 0; frame < frames; ++frame) rig.Frame(1.0f / static_cast<float>(fps));
            const int after = counted(*rig.player);
            const float slack = c.seconds_per_point == NEVER ? 0.0f : 1.0f;  // a stopped clock gives nothing at all
            EXPECT_NEAR(toward_bound * (after - before), expected, slack) << c.name << " at " << fps << " frames/s";
            // At no frame rate may the count end past its bound, e.g. the suit above
            // PLAYER_MAX_SUIT.
            EXPECT_LE(toward_bound * (after - c.bound), 0) << c.name << " passed its bound at " << fps << " frames/s";
        }
    }
}

TEST(PlayerMovement, DamageGoesThroughTheSuitAndAPlayerAtZeroIsDead) {
    PlayerRig rig;
    // Suit status 4 is less than the 20 points of damage that follow.
    rig.player->SetSuitStatus(4);
    rig.player->Damage(20);
    EXPECT_EQ(rig.player->GetSuitStatus(), 0);
    // The suit is emptied and health ends at 84, 16 below 100, the 20 points less the suit's 4.
    EXPECT_EQ(rig.player->GetHealth(), 84);
    // Damage far past the remaining health leaves exactly 0, not a negative value.
    rig.player->Damage(200);
    EXPECT_EQ(rig.player->GetHealth(), 0);
    EXPECT_TRUE(rig.player->IsDead());
    rig.Seconds(6.0f);
    EXPECT_EQ(rig.player->GetHealth(), 0) << "the dead do not heal";
}

TEST(PlayerItems, MedkitHealsAndTakesOneMedkit) {
    struct Case {
        int health, stack;
        int low, high;  // health afterwards
        int stack_after;
    };
    // Cases: 60 health with 3 medkits heals into 85–94 and leaves 2; 80 with the last medkit stops
    // at 100 and empties the slot; full health with 2 leaves both unused.
    const Case cases[] = {{60, 3, 85, 94, 2}, {80, 1, 100, 100, 0}, {100, 2, 100, 100, 2}};
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.Hold({ItemID::medkit, c.stack});
        rig.player->SetHealth(c.health);
        // One press, then five more frames with the button still down: only the press may use a
        // medkit.
        rig.PressButton(GLFW_MOUSE_BUTTON_RIGHT);
        rig.Frame();
        rig.Frames(5);  // held on: one press, one medkit
        EXPECT_GE(rig.player->GetHealth(), c.low);
        EXPECT_LE(rig.player->GetHealth(), c.high);
        const ItemStack& slot = rig.player->GetInventory().inventory[0][0];
        EXPECT_EQ(slot.amount, c.stack_after);
        // An emptied slot holds ItemID::none, not a medkit stack of 0.
        EXPECT_EQ(slot.item, c.stack_after == 0 ? ItemID::none : ItemID::medkit);
    }
}

TEST(PlayerItems, QThrowsOneItemForward) {
    struct Case {
        bool creative;
        ItemStack held, left;
        bool thrown;
    };
    // Survival takes one item off the stack and the last one empties it; creative throws without
    // taking; an empty hand throws nothing.
    const Case cases[] = {
        {false, {ItemID::rock, 3}, {ItemID::rock, 2}, true},
        {false, {ItemID::rock, 1}, {}, true},
        {true, {ItemID::rock, 1}, {ItemID::rock, 1}, true},
        {false, {}, {}, false},
    };
    for (const Case& c : cases) {
        PlayerRig rig(BlockID::rock, c.creative);
        // The inventory is set to a fresh one of the rig's mode before the stack is put in hand.
        rig.player->SetInventory(Inventory(c.creative));
        rig.Hold(c.held);
        rig.Press(GLFW_KEY_Q);
        rig.Frame();
        EXPECT_EQ(rig.player->GetInventory().inventory[0][0], c.left);
        const std::vector<DroppedItem*> thrown = rig.Spawned<DroppedItem>(EntityType::DROPPED_ITEM);
        // ASSERT rather than EXPECT, so thrown[0] is indexed only when one item was thrown.
        ASSERT_EQ(thrown.size(), c.thrown ? 1u : 0u);
        if (!c.thrown) continue;
        const Camera& camera = rig.player->GetCamera();
        EXPECT_EQ(thrown[0]->GetDroppedItemData().item, c.held.item);
        EXPECT_EQ(thrown[0]->GetDroppedItemData().amount, 1);
        // The item must appear one unit ahead of the camera and move along the camera's forward at
        // speed 4.
        EXPECT_LT(glm::length(thrown[0]->GetDroppedItemData().position - (camera.position + camera.forward)), 1e-4f);
        EXPECT_LT(glm::length(thrown[0]->GetVelocity() - camera.forward * 4.0f), 1e-4f);
    }
}

// A charge fires on release: faster the longer it charged, sooner at
// full speed the higher the tier.
TEST(PlayerItems, PistolChargeSetsTheSlugsSpeedAndDamage) {
    struct Case {
        ItemID pistol;
        int frames_held;
        float speed;
        int damage;
    };
    // The numbers fit a speed of 1 growing 10 a second for tier 1 (1 frame: 1 + 10/60; 120 frames:
    // 21), 20 for tier 2 and 40 for tier 3, with tiers 2 and 3 both ending at 41; damage grows 16
    // a tier.
    const Case cases[] = {
        {ItemID::slug_pistol_t1, 1, 1.0f + 10.0f / 60.0f, 20},
        {ItemID::slug_pistol_t1, 120, 21.0f, 20},
        {ItemID::slug_pistol_t2, 120, 41.0f, 36},
        {ItemID::slug_pistol_t3, 60, 41.0f, 52},
    };
    for (const Case& c : cases) {
        PlayerRig rig;
        rig.Hold({c.pistol, 1});
        rig.PressButton(GLFW_MOUSE_BUTTON_LEFT);
        rig.Frames(c.frames_held);
        EXPECT_TRUE(rig.Spawned<Slug>(EntityType::SLUG).empty()) << "nothing flies while charging";
        rig.ReleaseButton(GLFW_MOUSE_BUTTON_LEFT);
        // The slug appears on the frame that sees the release, not while the button is held.
        rig.Frame();
        const std::vector<Slug*> slugs = rig.Spawned<Slug>(EntityType::SLUG);
        ASSERT_EQ(slugs.size(), 1u);
        const SlugData data = slugs[0]->GetSlugData();
        EXPECT_NEAR(glm::length(slugs[0]->GetVelocity()), c.speed, 0.02f) << ItemValue(c.pistol);
        EXPECT_EQ(data.damage, c.damage);
        // The slug's source_id is the player's own ID.
        EXPECT_EQ(data.source_id, rig.player->GetID());
        // Three more frames with the button up must not fire again.
        rig.Frames(3);
        EXPECT_EQ(rig.Spawned<Slug>(EntityType::SLUG).size(), 1u) << "one release, one slug";
    }
}

TEST(PlayerControl, NoInputWithoutControlOrWhenDead) {
    PlayerRig rig;
    rig.player->SetCameraRotation({0.0f, -90.0f});
    // With control off, a second of W must leave the z velocity at exactly zero.
    rig.player->DisableControl();
    rig.Press(GLFW_KEY_W);
    rig.Seconds(1.0f);
    EXPECT_EQ(rig.player->GetVelocity().z, 0.0f);

    rig.player->EnableControl();
    // Health 1 and 10 damage kill the player; control is back on, so only death stops the walk.
    rig.player->SetHealth(1);
    rig.player->Damage(10);
    ASSERT_TRUE(rig.player->IsDead());
    rig.Seconds(1.0f);
    EXPECT_EQ(rig.player->GetVelocity().z, 0.0f) << "a dead player does not walk";
}

TEST(PlayerControl, LosingControlEndsAFlight) {
    PlayerRig rig;
    // A full tier-3 jetpack and a second of Space held put the player in flight.
    Wear(*rig.player, ItemID::jetpack_t3, ItemID::none);
    rig.player->SetJetpackEnergy(75);
    rig.Press(GLFW_KEY_SPACE);
    rig.Seconds(1.0f);
    ASSERT_TRUE(rig.player->IsFlying());
    rig.player->DisableControl();  // the inventory screen opens
    rig.Release(GLFW_KEY_SPACE);   // Space let go while the screen is open
    // The one frame that delivers the release while control is off.
    rig.Frame();
    rig.player->EnableControl();
    rig.Seconds(1.0f);
    // Control comes back without a new Space press, so the flight must have ended even though the
    // release was never seen as input.
    EXPECT_FALSE(rig.player->IsFlying()) << "a release unseen in a menu must not leave the jetpack lifting";
}

}  // namespace
