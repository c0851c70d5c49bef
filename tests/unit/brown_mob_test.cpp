// The brown mob: when it starts a chase, its charge, explosion and give-up
// distances, the knock-back from a hit, and that an exploded mob stays gone.
#include <gtest/gtest.h>

#include "brown_mob.h"
#include "creature_world.h"
#include "slug.h"

namespace {

// Builds a record with 280 health and the given action and target. Cases that chase the player
// pass target 0.
BrownMobData MobRecord(glm::vec3 position, BrownMob::BrownMobAction action = BrownMob::NONE, uint64_t target = 0) {
    BrownMobData data{};
    data.position = position;
    data.health = 280;
    data.action = action;
    data.target_entity_id = target;
    return data;
}

}  // namespace

TEST(BrownMob, ChaseReevaluationByDistanceToTheTarget) {
    struct Case {
        float distance;
        BrownMob::BrownMobAction action;
        bool exploded;
    };
    // Below 5 it explodes; up to 50 it charges on; beyond 50 it gives up.
    const Case cases[] = {{1.0f, BrownMob::NONE, true},    {4.99f, BrownMob::NONE, true},
                          {5.0f, BrownMob::CHASE, false},  {30.0f, BrownMob::CHASE, false},
                          {50.0f, BrownMob::CHASE, false}, {50.1f, BrownMob::NONE, false}};
    for (const Case& c : cases) {
        CreatureWorld world;
        // The player straight ahead (+Z) of a mob facing it.
        BrownMob* mob = world.Add(new BrownMob(MobRecord({0.0f, 70.0f, -c.distance}, BrownMob::CHASE, 0)));
        const int health_before = world.player().GetHealth();
        DrawScript draws{0.0};  // the charge lasts 1 s
        mob->Update(0.01f);
        EXPECT_EQ(mob->GetAction(), c.action) << c.distance;
        EXPECT_EQ(mob->IsDead(), c.exploded) << c.distance;
        // Only an explosion damages the player, so a health loss must match the exploded flag.
        EXPECT_EQ(world.player().GetHealth() < health_before, c.exploded) << "only the explosion hurts";
        if (c.action == BrownMob::CHASE) {
            // Charging cases move along +Z, toward the player, at CHARGE_SPEED, with the next
            // reevaluation 1 s away.
            EXPECT_NEAR(mob->GetMoveVelocity().z, BrownMob::CHARGE_SPEED, 1e-4f) << "charges at 10 along its heading";
            EXPECT_NEAR(mob->GetNextActionTime(), 1.0f, 1e-6f);
        }
        if (c.exploded) {
            // An exploded mob's record has health 0, and its death animation already counts as
            // done.
            EXPECT_EQ(mob->GetBrownMobData().health, 0) << "a stored copy reads back dead";
            EXPECT_TRUE(mob->IsDeathAnimationDone());
        }
    }
}

TEST(BrownMob, TheRollStartsAChaseOnlyNearThePlayerOutsideCreative) {
    struct Case {
        bool creative;
        float distance;
        BrownMob::BrownMobAction action;
        float move_speed;
    };
    // Outside creative, 14.9 blocks starts a chase and 15.0 only moves at 0.6. In creative even 3
    // blocks is no chase.
    const Case cases[] = {{false, 14.9f, BrownMob::CHASE, 0.0f},
                          {false, 15.0f, BrownMob::MOVE, 0.6f},
                          {true, 3.0f, BrownMob::MOVE, 0.6f}};
    for (const Case& c : cases) {
        CreatureWorld world(c.creative);
        BrownMob* mob = world.Add(new BrownMob(MobRecord({c.distance, 70.0f, 0.0f})));
        // Grounding is needed for the roll; an airborne mob waits instead, as the next test shows.
        mob->SetGrounded(true);
        DrawScript draws{0.8, 0.0, 0.0};  // the chase row, shortest durations
        mob->Update(0.01f);
        EXPECT_EQ(mob->GetAction(), c.action) << c.distance;
        // A chase starts with no move velocity, while a move uses speed 0.6.
        EXPECT_NEAR(glm::length(mob->GetMoveVelocity()), c.move_speed, 1e-5f);
        if (c.action == BrownMob::CHASE) {
            EXPECT_EQ(mob->GetTargetID(), world.player().GetID());
        }
    }
}

TEST(BrownMob, AMobInTheAirWaitsASecondInsteadOfRolling) {
    CreatureWorld world;
    // The mob at y 90 is never set grounded, so it skips the roll.
    BrownMob* mob = world.Add(new BrownMob(MobRecord({0.0f, 90.0f, 0.0f})));
    mob->Update(0.01f);
    EXPECT_EQ(mob->GetAction(), BrownMob::NONE);
    EXPECT_FLOAT_EQ(mob->GetNextActionTime(), 1.0f);
}

TEST(BrownMob, AHitKnocksItBackFromTheAttackerAndStartsTheChase) {
    // The push on the mob is (3, 4), the horizontal offset from the attacker at (3, 4) to the mob
    // at (6, 8), length 5. The next action comes 1 s later.
    CreatureWorld world(true, {3.0f, 70.0f, 4.0f});
    BrownMob* mob = world.Add(new BrownMob(MobRecord({6.0f, 70.0f, 8.0f})));
    mob->NotifyOfAttacker(world.player().GetID());
    EXPECT_EQ(mob->GetAction(), BrownMob::CHASE) << "even in creative mode";
    EXPECT_NEAR(mob->GetMoveVelocity().x, 3.0f, 1e-5f);
    EXPECT_NEAR(mob->GetMoveVelocity().z, 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(mob->GetNextActionTime(), 1.0f);
    // Hit again while chasing: same target, no new push, no longer chase.
    mob->NotifyOfAttacker(99);
    EXPECT_EQ(mob->GetTargetID(), world.player().GetID());
    EXPECT_FLOAT_EQ(mob->GetNextActionTime(), 1.0f);
    // The push is applied while it turns toward the attacker.
    mob->Update(0.1f);
    // The push set by the hit carries into the velocity after the update.
    EXPECT_NEAR(mob->GetVelocity().x, 3.0f, 1e-5f);
    EXPECT_NEAR(mob->GetVelocity().z, 4.0f, 1e-5f);
}

TEST(BrownMob, AnAttackerStraightAboveGivesNoPush) {
    // With the attacker straight above, the horizontal offset is zero, so there is no direction to
    // push in and the move velocity stays zero.
    CreatureWorld world(false, {6.0f, 90.0f, 8.0f});
    BrownMob* mob = world.Add(new BrownMob(MobRecord({6.0f, 70.0f, 8.0f})));
    mob->NotifyOfAttacker(world.player().GetID());
    EXPECT_EQ(mob->GetMoveVelocity(), glm::vec3(0.0f));
}

TEST(BrownMob, AnExplodedMobNeverActsOrExplodesAgain) {
    CreatureWorld world;
    // At 2 blocks, below 5, the first update explodes the mob.
    BrownMob* mob = world.Add(new BrownMob(MobRecord({0.0f, 70.0f, -2.0f}, BrownMob::CHASE)));
    mob->Update(0.01f);
    ASSERT_TRUE(mob->IsDead());
    const int health_after_one = world.player().GetHealth();

    // Its record, stored before the housekeeping removed it, reads back dead.
    BrownMob copy(mob->GetBrownMobData());
    EXPECT_TRUE(copy.IsDead());
    EXPECT_TRUE(copy.IsDeathAnimationDone());
    copy.NotifyOfAttacker(world.player().GetID());
    // Neither a long update nor a player hit revives the copy or sets off a second blast.
    copy.Update(5.0f);
    EXPECT_EQ(copy.GetAction(), BrownMob::NONE);
    EXPECT_EQ(world.player().GetHealth(), health_after_one) << "no second explosion";
}

TEST(BrownMob, ALostOrDeadTargetEndsTheChaseForASecond) {
    CreatureWorld world;
    // No entity has id 12345, so the chase ends with a 1 s wait.
    BrownMob* lost = world.Add(new BrownMob(MobRecord({0.0f, 70.0f, 20.0f}, BrownMob::CHASE, 12345)));
    lost->Update(0.01f);
    EXPECT_EQ(lost->GetAction(), BrownMob::NONE);
    EXPECT_FLOAT_EQ(lost->GetNextActionTime(), 1.0f);

    // With the player dead, a mob at 2 blocks, close enough to explode, only drops the chase.
    world.player().SetIsDead(true);
    BrownMob* mob = world.Add(new BrownMob(MobRecord({0.0f, 70.0f, 2.0f}, BrownMob::CHASE, 0)));
    mob->Update(0.01f);
    EXPECT_EQ(mob->GetAction(), BrownMob::NONE);
    EXPECT_FALSE(mob->IsDead()) << "a dead target is not blown up";
}

TEST(BrownMob, RecordRoundTrip) {
    BrownMobData data = MobRecord({1.5f, 66.0f, -7.25f}, BrownMob::CHASE, 77);
    data.id = 42;
    data.yaw = 123.0f;
    const BrownMob mob(data);
    const BrownMobData back = mob.GetBrownMobData();
    EXPECT_EQ(back.id, 42u);
    EXPECT_EQ(back.position, data.position);
    EXPECT_EQ(back.yaw, 123.0f);
    EXPECT_EQ(back.health, 280);
    EXPECT_EQ(back.target_entity_id, 77u);
    EXPECT_EQ(back.action, BrownMob::CHASE);
    // These offsets fix BrownMobData's layout, placing target_entity_id at byte 32 and action at
    // byte 40.
    EXPECT_EQ(offsetof(BrownMobData, target_entity_id), 32u);
    EXPECT_EQ(offsetof(BrownMobData, action), 40u);
}

TEST(BrownMob, APlayersSlugSendsItChargingAtThePlayer) {
    CreatureWorld world(true, {0.0f, 110.0f, 0.0f});
    world.LoadGround({0, 0, 0}, 1);  // high above it, nothing is in the way
    BrownMob* mob = world.Add(new BrownMob(MobRecord({0.0f, 110.0f, 6.0f})));
    // The player's slug starts at z 1 moving 30 along +Z, toward the mob at z 6, in creative mode.
    world.Add(new Slug(SlugData{0, {0.0f, 110.0f, 1.0f}, {0.0f, 0.0f, 30.0f}, world.player().GetID(), 0.0f, 0.0f, 20,
                                true}));
    // Half a second of physics is handed to RunPhysics through the accumulator.
    double accumulator = 0.5;
    world.entities().RunPhysics(accumulator);
    // The slug cost the mob 20 of its 280 health, and it now charges at the slug's owner even in
    // creative mode.
    EXPECT_EQ(mob->GetHealth(), 260);
    EXPECT_EQ(mob->GetAction(), BrownMob::CHASE);
    EXPECT_EQ(mob->GetTargetID(), world.player().GetID());
}
