// The green mob and the turret on a headless moon: the green mob's idle
// waits, its hop, its single biogel drop and its removal; the turret's
// numbers per level, its shots (speed, damage, reload, source), its target
// when shot, its scan, and the shot it skips at a target on top of it.
#include <gtest/gtest.h>

#include <vector>

#include "creature_world.h"
#include "draws.h"
#include "dropped_item.h"
#include "green_mob.h"
#include "slug.h"
#include "turret.h"

namespace {

// Every registered entity of one kind.
template <typename T>
std::vector<T*> AllOfKind(EntityManager& entities, EntityType type) {
    std::vector<T*> found;
    // The scan assumes entity ids run densely from 1 to GetEntityCount. Removed ids come back null
    // and are skipped.
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
        Entity* entity = entities.GetEntityByID(id);
        if (entity && entity->GetType() == type) found.push_back(static_cast<T*>(entity));
    }
    return found;
}

// The record's id is 0, and tests read the real id through GetID after world.Add. Health defaults
// to 30.
GreenMob* NewGreenMob(glm::vec3 position, int health = 30, float yaw = 0.0f) {
    return new GreenMob({0, position, yaw, health, {}});
}

TEST(GreenMob, AnAirborneMobWaitsASecondAtATimeAndNeverChooses) {
    CreatureWorld world;
    GreenMob* mob = world.Add(NewGreenMob({5, 90, 5}));
    // While airborne, each Update only moves the next action time forward by one second (1, 2, 3)
    // and keeps the action NONE.
    for (int second = 1; second <= 3; ++second) {
        mob->Update(1.01f);
        EXPECT_EQ(mob->GetAction(), GreenMob::NONE);
        EXPECT_FLOAT_EQ(mob->GetNextActionTime(), static_cast<float>(second)) << "decided in its first update";
    }
}

TEST(GreenMob, AGroundedMobHopsTurnsAndRestsByItsTable) {
    struct Case {
        double chance;
        GreenMob::GreenMobAction action;
        float next_action_time;
        float hop_speed;
    };
    const Case cases[] = {
        {0.1, GreenMob::MOVE, 2.5f, 5.0f},        // duration 1 + 0.5 x 3, jump 4 + 0.5 x 6
        {0.4, GreenMob::ROTATE_LEFT, 0.25f, 0.0f},
        {0.6, GreenMob::ROTATE_RIGHT, 0.25f, 0.0f},
        {0.8, GreenMob::MOVE, 2.5f, 0.5f},
        {0.95, GreenMob::NONE, 0.0f, 0.0f},      // nothing: it rolls again next frame
    };
    for (const Case& c : cases) {
        CreatureWorld world;
        // A yaw of 90 faces +x, so the hop's forward speed shows in velocity.x, and the move
        // velocity along z must stay near zero.
        GreenMob* mob = world.Add(NewGreenMob({5, 90, 5}, 30, 90.0f));
        mob->SetGrounded(true);
        DrawScript draws{c.chance, 0.5, 0.5};
        // With the second and third draws at 0.5, MOVE lasts 1 + 0.5 x 3 = 2.5 s and jumps at 4 +
        // 0.5 x 6 = 7. The two MOVE rows differ only in forward speed: 5 for chance 0.1, 0.5 for
        // chance 0.8.
        mob->Update(0.001f);
        EXPECT_EQ(mob->GetAction(), c.action) << c.chance;
        EXPECT_FLOAT_EQ(mob->GetNextActionTime(), c.next_action_time) << c.chance;
        if (c.action == GreenMob::MOVE) {
            EXPECT_FLOAT_EQ(mob->GetVelocity().y, 7.0f);
            EXPECT_NEAR(mob->GetVelocity().x, c.hop_speed, 1e-5f) << "facing +x at yaw 90";
            EXPECT_NEAR(mob->GetMoveVelocity().z, 0.0f, 1e-5f);
        }
    }
}

TEST(GreenMob, AKilledMobDropsOneStackOfBiogelAndIsRemovedAfterFourSeconds) {
    CreatureWorld world;
    GreenMob* mob = world.Add(NewGreenMob({5, 90, 5}));
    const uint64_t id = mob->GetID();
    // 100 damage against 30 health kills at once. Sixteen frames of 0.25 s reach exactly 4 s, and
    // Register after each frame lets queued spawns and removals take effect.
    mob->Damage(100);
    for (int frame = 0; frame < 16; ++frame) {
        mob->Update(0.25f);  // exactly 4 s in many frames
        world.Register();
    }
    world.Register();
    // At exactly 4 s the mob must still exist. Only the extra 0.05 s frame removes it, and that
    // frame must not add a second drop.
    EXPECT_NE(world.entities().GetEntityByID(id), nullptr) << "dead for 4 s: not yet removed";
    const auto drops = AllOfKind<DroppedItem>(world.entities(), EntityType::DROPPED_ITEM);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->GetItem(), ItemID::biogel);
    EXPECT_GE(drops[0]->GetAmount(), 1);
    EXPECT_LE(drops[0]->GetAmount(), 3);
    EXPECT_FLOAT_EQ(mob->GetRoll(), 90.0f);
    EXPECT_EQ(mob->GetVelocity().x, 0.0f);
    mob->Update(0.05f);
    world.Register();
    EXPECT_EQ(world.entities().GetEntityByID(id), nullptr);
    EXPECT_EQ(AllOfKind<DroppedItem>(world.entities(), EntityType::DROPPED_ITEM).size(), 1u);
}

// A record carries id, drawn position, yaw and health but not the current action. A mob rebuilt
// from it starts as NONE with a next action time of 0.
TEST(GreenMob, ARecordHoldsPositionYawAndHealthOnly) {
    CreatureWorld world;
    GreenMob* mob = world.Add(NewGreenMob({5, 90, 5}, 33, 45.0f));
    mob->SetGrounded(true);
    DrawScript draws{0.1, 0.5, 0.5};
    mob->Update(0.001f);
    ASSERT_EQ(mob->GetAction(), GreenMob::MOVE);
    const GreenMobData data = mob->GetGreenMobData();
    EXPECT_EQ(data.id, mob->GetID());
    EXPECT_EQ(data.position, mob->GetDrawnPosition());
    EXPECT_FLOAT_EQ(data.yaw, 45.0f);
    EXPECT_EQ(data.health, 33);
    GreenMob back(data);
    EXPECT_EQ(back.GetAction(), GreenMob::NONE) << "read back idle, it decides in its first update";
    EXPECT_EQ(back.GetNextActionTime(), 0.0f);
}

// ---- turret ----------------------------------------------------------------

TEST(Turret, NumbersByLevel) {
    // The table follows simple rules per level L: reach 15 + 15L, top speed 10 + 3L, damage 20 +
    // 8L and reload 3 / (1 + 0.3L). So level 2 gives 45, 16, 36 and 1.875 s, and tiers t1, t2, t3
    // map to levels 0, 2, 4.
    struct Case {
        ItemID item;
        int level;
        float reach, max_speed;
        int damage;
        float reload;
    };
    const Case cases[] = {
        {ItemID::turret_t1, 0, 15, 10, 20, 3.0f},
        {ItemID::turret_t2, 2, 45, 16, 36, 1.875f},
        {ItemID::turret_t3, 4, 75, 22, 52, 3.0f / 2.2f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Turret::LevelOfItem(c.item), c.level);
        Turret turret(Turret::Placed({3, 70, 4}, c.level));
        EXPECT_EQ(turret.GetDrawnPosition(), glm::vec3(3, 70, 4));
        EXPECT_EQ(turret.GetHealth(), 100);
        // A placed turret has 100 health, and its death animation already counts as done.
        EXPECT_TRUE(turret.IsDeathAnimationDone()) << "a destroyed turret vanishes at once";
        EXPECT_FLOAT_EQ(turret.ScanReach(), c.reach);
        EXPECT_FLOAT_EQ(turret.MaxShotSpeed(), c.max_speed);
        EXPECT_EQ(turret.ShotDamage(), c.damage);
        EXPECT_FLOAT_EQ(turret.ReloadSeconds(), c.reload);
    }
    EXPECT_EQ(Turret::LevelOfItem(ItemID::rock), -1);
}

TEST(Turret, ShotsBySpeedDamageAndReloadOfTheLevel) {
    for (int level : {0, 2, 4}) {
        CreatureWorld world(false, {0, 70, 0});
        Turret* turret = world.Add(new Turret(Turret::Placed({20, 70, 0}, level)));
        turret->SetYaw(270.0f);  // already facing the player at -x
        turret->NotifyOfAttacker(world.player().GetID());
        float last_end = turret->GetNextActionTime();
        for (int shot = 0; shot < 20; ++shot) {
            // Each Update steps just past the current action's end, so every iteration fires
            // exactly one shot. The reload that follows is the level's ReloadSeconds plus a random
            // extra under 0.8 s.
            turret->Update(last_end - turret->GetInternalTime() + 0.001f);
            const float reload = turret->GetNextActionTime() - last_end;
            EXPECT_GE(reload, turret->ReloadSeconds()) << level;
            EXPECT_LT(reload, turret->ReloadSeconds() + 0.8f) << level;
            last_end = turret->GetNextActionTime();
        }
        world.Register();
        const auto slugs = AllOfKind<Slug>(world.entities(), EntityType::SLUG);
        ASSERT_EQ(slugs.size(), 20u) << level;
        for (Slug* slug : slugs) {
            const SlugData data = slug->GetSlugData();
            EXPECT_EQ(data.source_id, turret->GetID());
            EXPECT_EQ(data.damage, 20 + 8 * level);
            EXPECT_EQ(data.initial_position, turret->GetDrawnPosition());
            // Removing an upward (0, 2, 0) leaves the aimed speed. It lies between 10 and 10 + 3L
            // and is exactly 10 at level 0.
            const float speed = glm::length(data.initial_velocity - glm::vec3(0, 2, 0));
            EXPECT_GE(speed, 10.0f - 1e-4f) << level;
            EXPECT_LE(speed, 10.0f + 3.0f * level + 1e-4f) << level;
            if (level == 0) {
                EXPECT_NEAR(speed, 10.0f, 1e-4f);
            }
            EXPECT_LT(data.initial_velocity.x, 0.0f) << "toward the player";
        }
    }
}

TEST(Turret, WhoeverShootsItBecomesItsTargetUnlessItIsAttacking) {
    CreatureWorld world(false, {0, 70, 0});
    Turret* turret = world.Add(new Turret(Turret::Placed({10, 70, 0}, 0)));
    GreenMob* mob = world.Add(NewGreenMob({12, 70, 0}));
    turret->NotifyOfAttacker(world.player().GetID());
    EXPECT_EQ(turret->GetAction(), Turret::ATTACK);
    EXPECT_EQ(turret->GetTargetID(), world.player().GetID());
    // While a turret is attacking, a later attacker does not replace its target.
    turret->NotifyOfAttacker(mob->GetID());
    EXPECT_EQ(turret->GetTargetID(), world.player().GetID()) << "keeps its target";

    world.player().PlaceAt({200, 70, 0});  // beyond 50 blocks: it gives up
    // With the target moved to 200 blocks away, one update drops the attack without queuing a
    // shot.
    turret->Update(1.0f);
    EXPECT_EQ(turret->GetAction(), Turret::NONE);
    EXPECT_EQ(world.entities().GetQueuedTotal(), 0u) << "no shot at a target out of reach";
}

TEST(Turret, AScanFindsTheNearestCreatureWithinItsReach) {
    CreatureWorld world(false, {0, 70, 0});
    Turret* turret = world.Add(new Turret(Turret::Placed({100, 70, 100}, 0)));
    // With a reach of 15, the mob 10 blocks away is chosen and the one 30 blocks away is ignored.
    // The scan leaves the next action time at 0.1.
    GreenMob* near = world.Add(NewGreenMob({110, 70, 100}));
    world.Add(NewGreenMob({100, 70, 130}));  // beyond the reach of 15
    turret->SetGrounded(true);
    DrawScript draws{0.1, 0.2};
    turret->Update(0.001f);
    EXPECT_EQ(turret->GetAction(), Turret::ATTACK);
    EXPECT_EQ(turret->GetTargetID(), near->GetID());
    EXPECT_FLOAT_EQ(turret->GetNextActionTime(), 0.1f);

    Turret* airborne = world.Add(new Turret(Turret::Placed({100, 90, 100}, 0)));
    // A turret that is not grounded does not scan; it stays idle and waits one second.
    airborne->Update(0.001f);
    EXPECT_EQ(airborne->GetAction(), Turret::NONE) << "no scan until it lands";
    EXPECT_FLOAT_EQ(airborne->GetNextActionTime(), 1.0f);
}

TEST(Turret, NoShotAtATargetOnTopOfIt) {
    CreatureWorld world(false, {10, 70, 10});
    Turret* turret = world.Add(new Turret(Turret::Placed({10, 70, 10}, 2)));
    turret->NotifyOfAttacker(world.player().GetID());
    const float end = turret->GetNextActionTime();
    // With the target at the turret's own position there is no direction to aim. No slug is
    // queued, the timer is not consumed, the yaw stays a number, and the turret remains in ATTACK.
    turret->Update(end + 0.01f);
    EXPECT_EQ(world.entities().GetQueuedTotal(), 0u);
    EXPECT_FLOAT_EQ(turret->GetNextActionTime(), end) << "the timer is kept";
    EXPECT_FALSE(std::isnan(turret->GetYaw()));
    EXPECT_EQ(turret->GetAction(), Turret::ATTACK);
}

}  // namespace
