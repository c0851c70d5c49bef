// The moon's entities: damage and healing, the player's suit, registration
// ids, fixed physics steps and bodies landing on streamed terrain.
#include <cmath>

#include <gtest/gtest.h>

#include "entity_manager.h"
#include "player.h"
#include "stream_driver.h"

namespace {

// Tests Entity damage and healing, the player's suit and camera, EntityManager ids and removal,
// and fixed-step physics in empty space and on chunks streamed by StreamWorld. Crate is a minimal
// entity that counts FixedUpdate calls and exposes its pain timer. It starts with all positions
// equal and its death animation marked done, so the manager drops it in the SelfUpdate after it
// dies.
class Crate : public Entity {
public:
    explicit Crate(glm::vec3 position, uint64_t id = 0, EntityType type = EntityType::DROPPED_ITEM) {
        type_ = type;
        id_ = id;
        position_ = prev_position_ = next_position_ = aabb_.center = position;
        aabb_.extents = {0.125f, 0.125f, 0.125f};
        health_ = 25;
        death_animation_done_ = true;  // like a dropped item: gone once dead
    }
    void Update(float) override {}
    void FixedUpdate() override { ++fixed_updates; }
    void Render(const glm::mat4&, const glm::mat4&) override {}
    float Pain() const { return pain_time_; }
    int fixed_updates = 0;
};

TEST(MoonEntityHealth, DamageAndHealTable) {
    struct Case {
        int health, damage, heal;
        int expected_health;
        bool dead;
        float hop;
    };
    // Damage sets pain to 0.5 and, unless it kills, gives an upward hop of 2. Health stops at 0
    // and healing stops at 100, so 90 + 30 gives 100, and damage equal to health kills.
    const Case cases[] = {
        {25, 10, 0, 15, false, 2.0f}, {25, 30, 0, 0, true, 0.0f}, {0, 5, 0, 0, true, 0.0f},
        {90, 0, 30, 100, false, 2.0f}, {25, 25, 0, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        Crate crate({0, 0, 0});
        crate.SetHealth(c.health);
        if (c.damage > 0) crate.Damage(c.damage);
        if (c.heal > 0) crate.Heal(c.heal);
        EXPECT_EQ(crate.GetHealth(), c.expected_health);
        EXPECT_EQ(crate.IsDead(), c.dead);
        if (c.damage > 0) {
            EXPECT_FLOAT_EQ(crate.Pain(), 0.5f);
            EXPECT_FLOAT_EQ(crate.GetVelocity().y, c.hop);
        }
    }
}

TEST(MoonEntityHealth, SuitTakesHalfThePlayersDamage) {
    struct Case {
        int suit, damage, expected_suit, expected_health;
    };
    // The table fits whole halves: the suit takes half the damage as far as it can, and health
    // takes that half plus whatever the suit could not cover. So suit 4 against 20 leaves health
    // 84, 21 costs 10 each, and 1 costs nothing.
    const Case cases[] = {{100, 20, 90, 90}, {4, 20, 0, 84}, {100, 21, 90, 90}, {100, 1, 100, 100}, {0, 250, 0, 0}};
    for (const Case& c : cases) {
        Player player;
        player.SetSuitStatus(c.suit);
        player.Damage(c.damage);
        EXPECT_EQ(player.GetSuitStatus(), c.expected_suit) << c.damage;
        EXPECT_EQ(player.GetHealth(), c.expected_health) << c.damage;
        EXPECT_EQ(player.IsDead(), c.expected_health == 0);
        EXPECT_FLOAT_EQ(player.GetVelocity().y, 0.0f) << "the player never hops";
    }
}

TEST(MoonEntityPlayer, PitchStaysClampedAndTheEyeFollowsTheBody) {
    Player player;
    // Huge mouse moves clamp pitch at plus or minus 89.8 degrees; Update(0) then puts the eye 0.9
    // above the drawn position.
    player.Look({0.0, 1e6});
    EXPECT_FLOAT_EQ(player.GetCameraRotation().x, 89.8f);
    player.Look({0.0, -1e7});
    EXPECT_FLOAT_EQ(player.GetCameraRotation().x, -89.8f);
    EXPECT_NEAR(glm::length(player.GetCamera().forward), 1.0f, 1e-5f);
    player.SetDrawnPosition({3.0f, 70.0f, -2.0f});
    player.Update(0.0f);
    EXPECT_EQ(player.GetCamera().position, glm::vec3(3.0f, 70.9f, -2.0f));
}

TEST(MoonEntityRegistry, IdsAtRegistration) {
    EntityManager manager;
    // The counter starts at 10, so the id-0 crate gets 11, the stored 57 is kept and its duplicate
    // gets 12. The kept 57 does not raise the counter, which ends at 12, and the player is found
    // under id 0.
    manager.SetEntityCount(10);
    Player* player = new Player();
    Crate* fresh = new Crate({0, 0, 0});
    Crate* stored = new Crate({1, 0, 0}, 57);
    Crate* duplicate = new Crate({2, 0, 0}, 57);
    for (Entity* e : {static_cast<Entity*>(player), static_cast<Entity*>(fresh), static_cast<Entity*>(stored),
                      static_cast<Entity*>(duplicate)})
        manager.AddEntity(e);
    EXPECT_EQ(manager.GetEntityByID(0), nullptr) << "queued entities are not found";
    manager.SelfUpdate();
    EXPECT_EQ(manager.GetEntityByID(0), player);
    EXPECT_EQ(fresh->GetID(), 11u);
    EXPECT_EQ(manager.GetEntityByID(57), stored);
    EXPECT_EQ(manager.GetEntityByID(12), duplicate) << "a taken id is replaced, never a reason to drop the entity";
    EXPECT_EQ(manager.GetEntityCount(), 12u);
    EXPECT_EQ(manager.GetEntityTotal(), 4u);
    EXPECT_EQ(manager.GetQueuedTotal(), 0u);

    fresh->SetIsDead(true);  // a dropped item has no death animation
    manager.SelfUpdate();
    EXPECT_EQ(manager.GetEntityByID(11), nullptr);
}

TEST(MoonEntityPhysics, WholeStepsAndInterpolation) {
    EntityManager manager;
    Crate* crate = new Crate({0, 200, 0});
    manager.AddEntity(crate);
    manager.SelfUpdate();
    // 0.05 s runs two fixed steps and leaves 0.016666665, just under one step, so the drawn
    // position is interpolated 0.9999998 of the way to the newest body position.
    double accumulator = 0.05;
    manager.RunPhysics(accumulator);
    EXPECT_EQ(crate->fixed_updates, 2);
    EXPECT_NEAR(accumulator, 0.016666665, 1e-8);
    const glm::vec3 expected = crate->GetPrevBodyPosition() + (crate->GetBodyPosition() - crate->GetPrevBodyPosition()) * 0.9999998f;
    EXPECT_NEAR(crate->GetDrawnPosition().y, expected.y, 1e-5f);
    EXPECT_LT(crate->GetBodyPosition().y, 200.0f) << "no chunks: the crate falls through empty space";
}

TEST(MoonEntityPhysics, BodiesLandOnLoadedGroundAndWaitWhereNothingIsLoaded) {
    StreamWorld world;
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
    EntityManager manager;
    manager.SetChunkManager(&world.chunks);
    // Scans down from 126 to the top solid block of the column at x, z 10.
    int ground = 126;
    while (world.chunks.GetBlockAt({10, ground, 10}) == BlockID::air) --ground;

    Player* player = new Player();
    player->PlaceAt({10, 120, 10});
    Crate* far_away = new Crate({500, 120, 500});
    manager.AddEntity(player);
    manager.AddEntity(far_away);
    manager.SelfUpdate();
    for (int frame = 0; frame < 48; ++frame) {  // 12 s in quarter-second frames
        // Each frame hands RunPhysics a fresh quarter second.
        double accumulator = 0.25;
        manager.RunPhysics(accumulator);
    }

    EXPECT_TRUE(player->IsGrounded());
    // The body's centre rests 0.9 above the top face of the ground block, which is at ground +
    // 0.5.
    EXPECT_NEAR(player->GetBodyPosition().y - 0.9f, static_cast<float>(ground) + 0.5f, 1e-3f);
    EXPECT_FALSE(far_away->IsGrounded());
    EXPECT_EQ(far_away->GetBodyPosition(), glm::vec3(500, 120, 500)) << "frozen until its chunk is loaded";
}

}  // namespace
