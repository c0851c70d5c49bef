// The astronaut: how far it looks for a fight and whom it picks, the attack's
// distances, shot speed, damage and reload, the friendly and hostile
// switches, the blocked walk, and the one disk it drops.
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "astronaut.h"
#include "brown_mob.h"
#include "creature_world.h"
#include "dropped_item.h"
#include "player_rig.h"
#include "slug.h"

namespace {

AstronautData SpacerRecord(glm::vec3 position, int level = 0, bool friendly = false) {
    AstronautData data{};
    data.position = position;
    data.health = 100;
    data.level = level;
    data.friendly = friendly;
    return data;
}

BrownMob* AddBrownMob(CreatureWorld& world, glm::vec3 position) {
    BrownMobData data{};
    data.position = position;
    data.health = 280;
    return world.Add(new BrownMob(data));
}

// Every registered entity of type T.
template <typename T>
std::vector<T*> Registered(CreatureWorld& world) {
    std::vector<T*> found;
    for (uint64_t id = 0; id <= world.entities().GetEntityCount(); ++id)
        if (auto* entity = dynamic_cast<T*>(world.entities().GetEntityByID(id))) found.push_back(entity);
    return found;
}

}  // namespace

TEST(Astronaut, LooksForAFightWithinTheReachOfItsLevel) {
    struct Case {
        int level;
        float distance;
        Astronaut::AstronautAction action;
    };
    const Case cases[] = {{0, 14.9f, Astronaut::ATTACK}, {0, 15.1f, Astronaut::MOVE},
                          {4, 44.9f, Astronaut::ATTACK}, {4, 45.1f, Astronaut::MOVE}};
    for (const Case& c : cases) {
        CreatureWorld world(false, {0.0f, 70.0f, -200.0f});
        Astronaut* spacer = world.Add(new Astronaut(SpacerRecord({0.0f, 70.0f, 0.0f}, c.level)));
        const BrownMob* mob = AddBrownMob(world, {c.distance, 70.0f, 0.0f});
        DrawScript draws{0.0, 0.0, 0.0};  // the fast move for 1 s, then a fight
        spacer->Update(0.01f);
        EXPECT_EQ(spacer->GetAction(), c.action) << "level " << c.level << " at " << c.distance;
        EXPECT_NEAR(glm::length(spacer->GetMoveVelocity()), 10.0f, 1e-4f) << "runs on while it turns";
        if (c.action == Astronaut::ATTACK) {
            EXPECT_EQ(spacer->GetTargetID(), mob->GetID());
        }
    }
}

TEST(Astronaut, FriendsNeverFightFriendsAndFoesNeverStartOnAstronauts) {
    struct Case {
        bool friendly;
        EntityType other;
        bool other_friendly;
        bool attacks;
    };
    const Case cases[] = {
        {true, EntityType::BROWN_MOB, false, true},  {true, EntityType::ASTRONAUT, false, true},
        {true, EntityType::ASTRONAUT, true, false},  {false, EntityType::BROWN_MOB, false, true},
        {false, EntityType::ASTRONAUT, false, false}, {false, EntityType::ASTRONAUT, true, false},
    };
    for (const Case& c : cases) {
        CreatureWorld world(false, {0.0f, 70.0f, -200.0f});
        Astronaut* spacer = world.Add(new Astronaut(SpacerRecord({0.0f, 70.0f, 0.0f}, 0, c.friendly)));
        if (c.other == EntityType::BROWN_MOB)
            AddBrownMob(world, {5.0f, 70.0f, 0.0f});
        else
            world.Add(new Astronaut(SpacerRecord({5.0f, 70.0f, 0.0f}, 0, c.other_friendly)));
        DrawScript draws{0.0, 0.0, 0.3};  // p 0.3 is below both chances
        spacer->Update(0.01f);
        EXPECT_EQ(spacer->GetAction() == Astronaut::ATTACK, c.attacks)
            << (c.friendly ? "friend" : "foe") << " meets " << static_cast<int>(c.other) << " " << c.other_friendly;
    }
}

TEST(Astronaut, AttackKeepsItsDistanceAndShootsByItsLevel) {
    struct Case {
        int level;
        float distance;
        bool closes_in;
        bool gives_up;
    };
    const Case cases[] = {{0, 10.0f, false, false}, {2, 15.0f, false, false}, {3, 15.5f, true, false},
                          {1, 50.0f, true, false},  {1, 50.5f, false, true}};
    for (const Case& c : cases) {
        CreatureWorld world(false, {0.0f, 70.0f, -200.0f});
        const BrownMob* target = AddBrownMob(world, {0.0f, 70.0f, c.distance});
        AstronautData record = SpacerRecord({0.0f, 70.0f, 0.0f}, c.level);
        record.action = Astronaut::ATTACK;
        record.target_entity_id = target->GetID();
        Astronaut* spacer = world.Add(new Astronaut(record));
        // No hop; backing off (when near) straight back; the slowest shot;
        // no extra reload.
        DrawScript draws{0.5};
        if (!c.closes_in) draws.Append({0.5});
        draws.Append({0.0, 0.0});
        spacer->Update(0.01f);
        if (c.gives_up) {
            EXPECT_EQ(spacer->GetAction(), Astronaut::NONE);
            EXPECT_EQ(world.entities().GetQueuedTotal(), 0u) << "no shot";
            continue;
        }
        EXPECT_EQ(spacer->GetAction(), Astronaut::ATTACK);
        const float speed = static_cast<float>(c.level) + 10.0f;
        EXPECT_NEAR(spacer->GetMoveVelocity().z, c.closes_in ? speed : -speed, 1e-4f) << c.distance;
        EXPECT_FLOAT_EQ(spacer->GetNextActionTime(), Astronaut::ReloadSeconds(c.level));
        world.Register();
        const std::vector<Slug*> slugs = Registered<Slug>(world);
        ASSERT_EQ(slugs.size(), 1u);
        const SlugData shot = slugs[0]->GetSlugData();
        EXPECT_EQ(shot.damage, 20 + 8 * c.level);
        EXPECT_EQ(shot.source_id, spacer->GetID());
        EXPECT_NEAR(shot.initial_velocity.z, 20.0f, 1e-3f) << "the slowest shot, straight ahead";
        EXPECT_NEAR(shot.initial_velocity.y, 2.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(Astronaut::ShotSpeedHigh(3), 38.0f);
    EXPECT_FLOAT_EQ(Astronaut::ReloadSeconds(2), 1.0f);
}

TEST(Astronaut, ThePlayersShotEndsTheFriendshipAndGoldWinsItBack) {
    CreatureWorld world;
    Astronaut* spacer = world.Add(new Astronaut(SpacerRecord({3.0f, 70.0f, 0.0f}, 2, true)));
    spacer->NotifyOfAttacker(world.player().GetID());
    EXPECT_FALSE(spacer->IsFriendly());
    EXPECT_EQ(spacer->GetAction(), Astronaut::ATTACK);
    EXPECT_EQ(spacer->GetTargetID(), world.player().GetID());
    EXPECT_FLOAT_EQ(spacer->GetNextActionTime(), spacer->GetInternalTime()) << "decides at its next update";

    // Another attacker: it turns on that one, the friendship stays as it is.
    Astronaut* other = world.Add(new Astronaut(SpacerRecord({-3.0f, 70.0f, 0.0f}, 0, true)));
    other->NotifyOfAttacker(spacer->GetID());
    EXPECT_TRUE(other->IsFriendly());
    EXPECT_EQ(other->GetTargetID(), spacer->GetID());

    // Gold lying within 7.5 blocks is taken at the next idle decision.
    CreatureWorld gold_world(false, {0.0f, 70.0f, -100.0f});
    Astronaut* idle = gold_world.Add(new Astronaut(SpacerRecord({0.0f, 70.0f, 0.0f})));
    gold_world.Add(new DroppedItem(DroppedItemData{0, {7.0f, 70.0f, 0.0f}, ItemID::gold, 1, 0.0f}));
    DrawScript draws{0.95};  // the roll changes nothing
    idle->Update(0.01f);
    EXPECT_TRUE(idle->IsFriendly());
    gold_world.Register();
    EXPECT_TRUE(Registered<DroppedItem>(gold_world).empty() ||
                Registered<DroppedItem>(gold_world)[0]->IsDead()) << "the gold is gone";
}

TEST(Astronaut, AWalkIsJudgedBlockedOnlyAfterItCouldMove) {
    CreatureWorld world(false, {0.0f, 70.0f, -100.0f});
    Astronaut* spacer = world.Add(new Astronaut(SpacerRecord({0.0f, 70.0f, 0.0f})));
    spacer->SetWalkPhase(3.0f);  // legs still swinging from an earlier walk
    DrawScript draws{0.0, 1.0 - 1e-9};  // the fast move, 4 s
    spacer->Update(0.02f);
    ASSERT_EQ(spacer->GetAction(), Astronaut::MOVE);
    spacer->Update(0.02f);  // no physics step yet: it has not had a chance to move
    EXPECT_EQ(spacer->GetAction(), Astronaut::MOVE);

    spacer->FixedUpdate();  // a step that moved it nowhere: a wall
    draws.Append({0.0});
    spacer->Update(0.02f);
    EXPECT_EQ(spacer->GetAction(), Astronaut::ROTATE_LEFT);
    EXPECT_NEAR(spacer->GetMoveVelocity().z, -3.0f, 1e-4f) << "backs off at 0.3 of its speed";
}

// Astronauts running out across flat open ground in every direction, their
// legs still swinging from earlier walks, one setting off every tenth of a
// second after a frame of odd length: however the measured frame times fall
// between the physics steps, no walk is taken for one into a wall.
TEST(Astronaut, NoWalkOnOpenGroundIsJudgedBlocked) {
    constexpr int RUNNERS = 12;
    const glm::vec3 start(16.0f, PlayerRig::FLOOR_TOP + 0.5f + 1.64f, 16.0f);
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        PlayerRig rig;
        DrawScript draws{};  // every walk the fast one, for 1 s; 2 s idle after it
        std::vector<Astronaut*> runners;
        std::mt19937 jitter(7);  // a clock that is never quite even
        std::uniform_real_distribution<float> frame_time(0.9f / fps, 1.1f / fps);
        const int frames_apart = static_cast<int>(fps / 10.0f);
        int judged_blocked = 0;
        for (int frame = 0; frame < RUNNERS * frames_apart + static_cast<int>(1.5f * fps); ++frame) {
            const bool sets_off = frame % frames_apart == 0 && runners.size() < RUNNERS;
            if (sets_off) {
                AstronautData data = SpacerRecord(start);
                data.yaw = 360.0f * static_cast<float>(runners.size()) / RUNNERS;
                runners.push_back(new Astronaut(data));
                runners.back()->SetWalkPhase(3.0f);
                rig.entities.AddEntity(runners.back());
                draws.Append({0.0, 0.0, 0.0, 0.0});
            }
            std::vector<Astronaut::AstronautAction> before;
            for (const Astronaut* runner : runners) before.push_back(runner->GetAction());
            const float hitch = (static_cast<float>(runners.size()) - 0.5f) / RUNNERS / fps;
            rig.Frame(sets_off ? hitch : frame_time(jitter));
            for (size_t i = 0; i < runners.size(); ++i) {
                const Astronaut::AstronautAction now = runners[i]->GetAction();
                judged_blocked += before[i] == Astronaut::MOVE &&
                                  (now == Astronaut::ROTATE_LEFT || now == Astronaut::ROTATE_RIGHT);
            }
        }
        for (const Astronaut* runner : runners) {
            const glm::vec3 run = runner->GetBodyPosition() - start;
            EXPECT_GT(glm::length(glm::vec2(run.x, run.z)), 8.0f) << fps << " frames per second";
        }
        EXPECT_EQ(judged_blocked, 0) << fps << " frames per second";
    }
}

// The same run straight into a wall two blocks ahead turns it back, at every
// frame rate.
TEST(Astronaut, AWalkIntoAWallIsJudgedBlockedAtAnyFrameRate) {
    const glm::vec3 start(16.0f, PlayerRig::FLOOR_TOP + 0.5f + 1.64f, 16.0f);
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        PlayerRig rig;
        for (int y = PlayerRig::FLOOR_TOP + 1; y <= PlayerRig::FLOOR_TOP + 4; ++y)
            for (int z = 14; z <= 18; ++z) rig.SetBlock({19, y, z}, BlockID::rock);
        DrawScript draws{0.0, 0.0, 0.0};  // the fast move along +x, for 1 s; turning left
        AstronautData data = SpacerRecord(start);
        data.yaw = 90.0f;
        Astronaut* runner = new Astronaut(data);
        runner->SetWalkPhase(3.0f);
        rig.entities.AddEntity(runner);
        for (int frame = 0; frame < static_cast<int>(fps) && runner->GetAction() != Astronaut::ROTATE_LEFT; ++frame)
            rig.Frame(1.0f / fps);
        EXPECT_EQ(runner->GetAction(), Astronaut::ROTATE_LEFT) << fps << " frames per second";
        EXPECT_NEAR(runner->GetMoveVelocity().x, -3.0f, 1e-4f) << fps << " frames per second";
        EXPECT_LT(runner->GetBodyPosition().x + 0.5f, 18.5f + 1e-4f) << fps << " frames per second";
    }
}

TEST(Astronaut, ADeadAstronautStopsAndDropsExactlyOneDisk) {
    CreatureWorld world;
    Astronaut* spacer = world.Add(new Astronaut(SpacerRecord({4.0f, 70.0f, 4.0f}, 1)));
    spacer->SetVelocity({3.0f, 0.0f, 3.0f});
    spacer->Damage(1000);
    for (int frame = 0; frame < 10; ++frame) spacer->Update(0.1f);
    EXPECT_EQ(spacer->GetVelocity().x, 0.0f);
    EXPECT_EQ(spacer->GetVelocity().z, 0.0f);
    EXPECT_FLOAT_EQ(spacer->GetWalkPhase(), 0.0f) << "legs straight while it falls";
    EXPECT_FLOAT_EQ(spacer->GetRoll(), 50.0f);
    world.Register();
    const std::vector<DroppedItem*> drops = Registered<DroppedItem>(world);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_TRUE(ItemIsDisk(drops[0]->GetItem()));
    EXPECT_EQ(drops[0]->GetAmount(), 1);

    // A copy stored while it lay dying does not drop a second disk.
    Astronaut copy(spacer->GetAstronautData());
    copy.Update(0.1f);
    EXPECT_EQ(world.entities().GetQueuedTotal(), 0u);
}

TEST(Astronaut, RecordRoundTrip) {
    AstronautData data = SpacerRecord({1.0f, 80.0f, -2.0f}, 3, true);
    data.id = 33;
    data.velocity = {0.5f, -1.0f, 2.0f};
    data.move_velocity = {4.0f, 0.0f, -4.0f};
    data.target_entity_id = 8;
    data.yaw = 270.0f;
    data.action = Astronaut::ATTACK;
    const AstronautData back = Astronaut(data).GetAstronautData();
    EXPECT_EQ(back.id, 33u);
    EXPECT_EQ(back.position, data.position);
    EXPECT_EQ(back.velocity, data.velocity);
    EXPECT_EQ(back.move_velocity, data.move_velocity);
    EXPECT_EQ(back.target_entity_id, 8u);
    EXPECT_EQ(back.yaw, 270.0f);
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.action, Astronaut::ATTACK);
    EXPECT_TRUE(back.friendly);
    EXPECT_EQ(offsetof(AstronautData, target_entity_id), 48u);
    EXPECT_EQ(offsetof(AstronautData, action), 68u);
    EXPECT_EQ(offsetof(AstronautData, friendly), 69u);
}

TEST(Astronaut, ADiskStillOwedWhenStoredComesOutOnce) {
    CreatureWorld world;
    Astronaut* spacer = world.Add(new Astronaut(SpacerRecord({4.0f, 70.0f, 4.0f})));
    EXPECT_EQ(spacer->TakePendingDrop(), nullptr) << "alive: nothing owed";
    spacer->Damage(1000);
    std::unique_ptr<DroppedItem> disk(spacer->TakePendingDrop());
    ASSERT_NE(disk, nullptr);
    EXPECT_TRUE(ItemIsDisk(disk->GetItem()));
    EXPECT_EQ(spacer->TakePendingDrop(), nullptr);
    spacer->Update(0.1f);
    EXPECT_EQ(world.entities().GetQueuedTotal(), 0u) << "no second disk when it falls";
}
