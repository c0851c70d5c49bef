// Entity physics on a hand-built patch: falling and landing, walls, ice, the
// step accumulator, tall bodies, frozen bodies over unloaded ground, bodies
// whose numbers go bad, and the slug's flight, hits and sticking.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "entity_world.h"
#include "minilight.h"
#include "player.h"
#include "slug.h"

namespace {

// The resting height is half a block above GROUND_TOP plus the body's half height. This is the
// same formula used in the tall-body test, here with the small box's half height of 0.125. Every
// landing check that uses the default Prop compares its y against this value.
constexpr float RESTING_Y = GROUND_TOP + 0.5f + 0.125f;  // a small box on the rock

using EntityPhysics = EntityWorld;

// The first 180 steps (three seconds at the 1/60 step) give the body time to fall and settle. The
// next 60 steps check that a grounded body neither sinks nor creeps. The total of 240 on
// fixed_updates expects exactly one FixedUpdate per requested step.
TEST_F(EntityPhysics, ABodyFallsLandsOnTheGroundAndStops) {
    Prop* body = Add(new Prop({10.3f, 80.0f, 10.6f}));
    Steps(180);
    EXPECT_TRUE(body->IsGrounded());
    EXPECT_FLOAT_EQ(body->GetBodyPosition().y, RESTING_Y);
    EXPECT_FLOAT_EQ(body->GetVelocity().y, 0.0f);
    Steps(60);
    EXPECT_FLOAT_EQ(body->GetBodyPosition().y, RESTING_Y) << "a resting body stays put";
    // This is an exact compare, not FLOAT_EQ: falling straight down must not change x by even one
    // bit.
    EXPECT_EQ(body->GetBodyPosition().x, 10.3f);
    EXPECT_EQ(body->fixed_updates, 240);
}

// The granite block at GROUND_TOP + 1 raises the landing height by exactly one block. The sideways
// push then carries the body past the block's edge, where it must come back down to the plain
// resting height.
TEST_F(EntityPhysics, ABodyLandsOnABlockAndWalksOffItsEdge) {
    SetBlock({20, GROUND_TOP + 1, 20}, BlockID::granite);
    Prop* body = Add(new Prop({20.0f, 70.0f, 20.0f}));
    Steps(120);
    ASSERT_TRUE(body->IsGrounded());
    EXPECT_FLOAT_EQ(body->GetBodyPosition().y, RESTING_Y + 1.0f);
    body->SetVelocity({2.0f, 0.0f, 0.0f});
    Steps(60);
    EXPECT_FLOAT_EQ(body->GetBodyPosition().y, RESTING_Y) << "off the block it falls to the ground";
}

TEST_F(EntityPhysics, SlidesAlongAWallAndKeepsFallingBesideIt) {
    // A wall of granite in column x 30, running from just above the ground to y 99 across z 0 to
    // 63.
    for (int y = GROUND_TOP + 1; y < 100; ++y)
        for (int z = 0; z < 64; ++z) SetBlock({30, y, z}, BlockID::granite);
    // The walker starts grounded at its resting height, so only horizontal motion is under test.
    // Its velocity is 3 into the wall along x and 1.5 along it in z.
    Prop* walker = Add(new Prop({28.0f, RESTING_Y, 10.0f}));
    walker->SetGrounded(true);
    walker->SetVelocity({3.0f, 0.0f, 1.5f});
    Steps(60);
    // The check takes the wall's near face as x 29.5, half a block before column 30. The box's
    // half width of 0.125 is added to its centre.
    EXPECT_LE(walker->GetBodyPosition().x + 0.125f, 29.5f) << "the wall stops x";
    EXPECT_FLOAT_EQ(walker->GetVelocity().x, 0.0f);
    // At 1.5 units/s for 60 steps of 1/60 s, z moves by 1.5 from 10 to 11.5. This is only true if
    // the contact zeroes x alone and leaves z untouched.
    EXPECT_NEAR(walker->GetBodyPosition().z, 10.0f + 1.5f, 1e-3f) << "z slides on";
    EXPECT_FLOAT_EQ(walker->GetVelocity().z, 1.5f);

    // The faller is airborne beside the wall and pushed into it at 4 units/s, so it reaches the
    // face within a few steps.
    Prop* faller = Add(new Prop({29.2f, 90.0f, 40.0f}));
    faller->SetVelocity({4.0f, 0.0f, 0.0f});
    Steps(10);
    EXPECT_FLOAT_EQ(faller->GetVelocity().x, 0.0f);
    // After 10 steps y velocity must equal -10 × 10 × step, about -1.667. This expects a gravity
    // of 10 units/s² applied every step, with the wall contact clearing x but not y.
    EXPECT_NEAR(faller->GetVelocity().y, -10.0f * 10 * FIXED_DELTA_TIME, 1e-4f) << "gravity still acts";
}

TEST_F(EntityPhysics, WaterIsSolidIceThatKeepsTheSpeed) {
    // Water replaces the top ground layer in the strip z 0 to 7. The test expects bodies to stand
    // on it exactly as on rock.
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 8; ++z) SetBlock({x, GROUND_TOP, z}, BlockID::water);
    Prop* skater = Add(new Prop({5.0f, RESTING_Y, 5.0f}));
    skater->SetGrounded(true);
    skater->SetVelocity({2.0f, 0.0f, 0.0f});
    Steps(60);
    EXPECT_TRUE(skater->IsOnIce());
    EXPECT_TRUE(skater->IsGrounded());
    EXPECT_FLOAT_EQ(skater->GetVelocity().x, 2.0f);
    // At 2 units/s for one second x goes from 5 to 7, and the velocity stays at 2. Ice loses no
    // speed while grounded.
    EXPECT_NEAR(skater->GetBodyPosition().x, 7.0f, 1e-3f);

    skater->SetVelocity({0.0f, 0.0f, 3.0f});
    Steps(60);  // z 5 -> 8: off the water onto the rock
    EXPECT_FALSE(skater->IsOnIce()) << "rock under the feet";
    // The y is unchanged after crossing from water to rock, so both surfaces give the same resting
    // height.
    EXPECT_FLOAT_EQ(skater->GetBodyPosition().y, RESTING_Y);
}

// Each case gives a starting accumulator, the fixed steps RunPhysics should take, and what should
// remain. The step is float 1/60 widened to double, 0.01666666753590107. Example: 0.05 takes two
// steps and leaves 0.016666665, just under one step, so no third step runs. For 10.0 the
// accumulator is first capped at 0.25. Fourteen steps use about 0.2333, and a fifteenth would need
// 0.25000001, so it stops at 14. NaN and negative inputs take no step and reset to zero.
TEST(EntityAccumulator, StepsAndInterpolationTable) {
    struct Case {
        double accumulator;
        int steps;
        double left;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.05, 2, 0.016666665},                       // the float step is a little over 1/60
        {0.0, 0, 0.0},
        {0.0166666, 0, 0.0166666},
        {0.0166667, 1, 0.0166667 - 0.01666666753590107},
        {10.0, 14, 0.25 - 14 * 0.01666666753590107},  // a stall: at most a quarter second
        {nan, 0, 0.0},
        {-1.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        // A fresh manager per case keeps step counts from carrying over. The body is added and
        // SelfUpdate is run before RunPhysics, and the expected counts rely on the body being
        // stepped.
        EntityManager manager;
        Prop* body = new Prop({0, 200, 0});
        manager.AddEntity(body);
        manager.SelfUpdate();
        double accumulator = c.accumulator;
        manager.RunPhysics(accumulator);
        EXPECT_EQ(body->fixed_updates, c.steps) << c.accumulator;
        EXPECT_NEAR(accumulator, c.left, 1e-8) << c.accumulator;
        // Alpha is the leftover as a fraction of one step. The drawn position should be the
        // previous position plus alpha times the movement of the last step. For example, a
        // leftover of 0.0166666 with no steps gives alpha just under 1.
        const float alpha = static_cast<float>(accumulator / 0.01666666753590107);
        const glm::vec3 expected = body->GetPrevBodyPosition() + (body->GetBodyPosition() - body->GetPrevBodyPosition()) * alpha;
        EXPECT_NEAR(body->GetDrawnPosition().y, expected.y, 1e-5f) << c.accumulator;
    }
}

TEST_F(EntityPhysics, BodiesOfEveryHeightStayGroundedOnEveryStep) {
    // Half heights from a small box up to 2.4 blocks tall. Each body is dropped from three units
    // above its own resting height; for example, 1.5 rests at GROUND_TOP + 2.0.
    for (float half_height : {0.125f, 0.9f, 1.0f, 1.5f, 2.4f}) {
        const float resting = GROUND_TOP + 0.5f + half_height;
        Prop* body = Add(new Prop({12.0f, resting + 3.0f, 12.0f}, {0.4f, half_height, 0.4f}));
        Steps(120);
        ASSERT_TRUE(body->IsGrounded()) << half_height;
        // After landing, every single step is checked on its own. A body that loses contact for
        // even one step, or drifts by a float ulp, fails here.
        for (int step = 0; step < 120; ++step) {
            Steps(1);
            ASSERT_TRUE(body->IsGrounded()) << half_height << " at step " << step;
            ASSERT_FLOAT_EQ(body->GetBodyPosition().y, resting) << half_height;
        }
        // Killing the body and running SelfUpdate removes it before the next height. Otherwise the
        // next body would drop onto it at the same x and z.
        body->SetIsDead(true);
        entities_.SelfUpdate();
    }
}

TEST_F(EntityPhysics, NothingButThePlayerMovesOverGroundNotLoaded) {
    // This chunk is registered in the map but its blocks are not filled yet. The Prop at x 300, z
    // 300 sits where no chunk is made at all.
    Chunk* waiting = Make(2, 0);  // in the map, blocks not loaded yet
    Prop* beside = Add(new Prop({70.0f, 80.0f, 10.0f}));
    Prop* nowhere = Add(new Prop({300.0f, 80.0f, 300.0f}));
    beside->SetVelocity({1.0f, 0.0f, 0.0f});
    Player* player = Add(new Player());
    player->SetBodyPosition({75.0f, 80.0f, 12.0f});
    Steps(60);
    for (Prop* body : {beside, nowhere}) {
        // Both bodies must be frozen: their position equals the previous position. The y velocity
        // must stay 0, so gravity is not applied either, and beside's x velocity of 1 moves it
        // nowhere.
        EXPECT_EQ(body->GetBodyPosition(), body->GetPrevBodyPosition());
        EXPECT_FLOAT_EQ(body->GetVelocity().y, 0.0f) << "no gravity while frozen";
    }
    EXPECT_EQ(beside->GetBodyPosition(), glm::vec3(70.0f, 80.0f, 10.0f));
    // The player, over the same unloaded chunk, must still fall by more than one unit in one
    // second.
    EXPECT_LT(player->GetBodyPosition().y, 79.0f) << "the player is not held";

    // A pooled block array holds whatever it held before: load every cell.
    for (int x = 0; x < CHUNK_SIZE; ++x)
        for (int z = 0; z < CHUNK_SIZE; ++z)
            for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y)
                waiting->SetBlock({x, y, z}, y == GROUND_TOP ? BlockID::rock : BlockID::air);
    // After every cell is written, the chunk is set to LIGHT_INTERNAL. The test expects that state
    // to count as loaded ground for physics.
    waiting->SetState(ChunkState::LIGHT_INTERNAL);
    Steps(180);
    EXPECT_TRUE(beside->IsGrounded()) << "the chunk is there: it falls and lands";
    EXPECT_FLOAT_EQ(beside->GetBodyPosition().y, RESTING_Y);
}

// Bodies with a NaN, an infinite, or a finite but huge number are expected to be removed within
// two steps and a SelfUpdate. The player is instead kept and put back at the spawn point.
TEST_F(EntityPhysics, BodiesWithNumbersThatAreNotFiniteNeverReachTheBlocks) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Prop* healthy = Add(new Prop({10.0f, 70.0f, 10.0f}));
    Prop* bad_position = Add(new Prop({10.0f, 70.0f, 10.0f}));
    Prop* bad_velocity = Add(new Prop({11.0f, 70.0f, 10.0f}));
    Prop* huge = Add(new Prop({12.0f, 70.0f, 10.0f}));
    // IDs are taken before the numbers are broken, and the checks below look the bodies up by ID.
    // The bad bodies are expected to be gone by then.
    const uint64_t bad_ids[] = {bad_position->GetID(), bad_velocity->GetID(), huge->GetID()};
    bad_position->SetBodyPosition({nan, 70.0f, 10.0f});
    bad_velocity->SetVelocity({0.0f, -inf, 0.0f});
    // The value 3e30 is finite, so the test expects removal based on range, not just finiteness.
    huge->SetBodyPosition({3e30f, 70.0f, 10.0f});
    Player* player = Add(new Player());
    player->SetBodyPosition({nan, nan, nan});
    // This body is never returned to the test. The count of 2 below shows that AddEntity must
    // refuse it outright.
    entities_.AddEntity(new Prop({inf, 70.0f, 10.0f}));  // turned away at registration
    Steps(2);
    entities_.SelfUpdate();
    for (uint64_t id : bad_ids) EXPECT_EQ(entities_.GetEntityByID(id), nullptr) << id;
    EXPECT_EQ(entities_.GetEntityTotal(), 2u) << "the healthy body and the player";
    EXPECT_EQ(healthy->fixed_updates, 2);
    // The player is expected to keep ID 0 through the reset.
    EXPECT_EQ(entities_.GetEntityByID(0), player);
    EXPECT_TRUE(std::isfinite(player->GetBodyPosition().y)) << "the player went back to the spawn point";
}

// ---- slugs ---------------------------------------------------------------------

SlugData SlugFrom(glm::vec3 position, glm::vec3 velocity, uint64_t source) {
    // Only position, velocity and source are set here. Tests that need an id or damage set those
    // fields themselves.
    SlugData data;
    data.initial_position = position;
    data.initial_velocity = velocity;
    data.source_id = source;
    return data;
}

TEST_F(EntityPhysics, ASlugHitsTheFirstDamageableBodyButNotItsShooter) {
    // All three bodies share one 0.4 box and lie along the slug's path in x: the shooter at 10,
    // the non-damageable shield at 12, and the target at 18. The minilight sits at voxel x 14
    // between them.
    Prop* shooter = Add(new Prop({10.0f, 70.0f, 10.0f}, glm::vec3(0.4f)));
    Prop* shield = Add(new Prop({12.0f, 70.0f, 10.0f}, glm::vec3(0.4f)));
    shield->SetCanBeDamaged(false);
    Add(new Minilight({0, {14, 70, 10}, {0, 1, 0}}));
    Prop* target = Add(new Prop({18.0f, 70.0f, 10.0f}, glm::vec3(0.4f)));
    for (Prop* body : {shooter, shield, target}) body->SetGrounded(true);
    SetBlock({10, 69, 10}, BlockID::rock);
    // At 30 units/s for 30 steps the slug could cover 15 units, well past the target. The test
    // expects it to stop at the first body it may damage.
    Slug* slug = Add(new Slug(SlugFrom({10.0f, 70.0f, 10.0f}, {30.0f, 0.0f, 0.0f}, shooter->GetID())));
    Steps(30);
    EXPECT_EQ(shooter->GetHealth(), 25) << "its own slug passes through the shooter";
    EXPECT_EQ(shield->GetHealth(), 25);
    // The target's health falls from 25 to 5. The shooter and shield keep their 25.
    EXPECT_EQ(target->GetHealth(), 5);
    EXPECT_TRUE(slug->IsDead());
    // x 17.6 is the target box's near face, so the slug's body must not pass into it.
    EXPECT_LT(slug->GetBodyPosition().x, 18.0f - 0.4f) << "a hit ends the flight";
    entities_.SelfUpdate();
    EXPECT_EQ(entities_.GetEntityByID(target->GetID()), target);
    // Four entities remain after the slug is removed: the shooter, the shield, the minilight and
    // the target.
    EXPECT_EQ(entities_.GetEntityTotal(), 4u) << "the dead slug is gone";
}

TEST_F(EntityPhysics, ASlugSticksInSolidBlocksOnlyAndVanishesLater) {
    // A minilight block at x 20 and a granite block at x 24 lie on the slug's line. The test
    // expects only the granite to stop it.
    SetBlock({20, 70, 10}, BlockID::minilight);
    SetBlock({24, 70, 10}, BlockID::granite);
    Slug* slug = Add(new Slug(SlugFrom({16.0f, 70.0f, 10.0f}, {12.0f, 0.0f, 0.0f}, 99)));
    // Each frame runs exactly one fixed step and then Update(0), so flight time never grows. The
    // slug moves in a straight line at 0.2 units per step.
    for (int frame = 0; frame < 60 && slug->IsFlying(); ++frame) {
        double accumulator = FIXED_DELTA_TIME;
        entities_.RunPhysics(accumulator);
        slug->Update(0.0f);  // no flight time: a straight line
    }
    ASSERT_FALSE(slug->IsFlying());
    const glm::vec3 stuck = slug->GetBodyPosition();
    EXPECT_GT(stuck.x, 21.0f) << "it flew through the minilight";
    // The slug's tip is its x plus 0.2. It must end within a quarter unit of 23.5, the near face
    // of the granite at x 24.
    EXPECT_NEAR(stuck.x + 0.2f, 23.5f, 0.25f) << "its tip is in the granite";
    // Once stuck, the drawn position must equal the body position exactly, with no interpolation
    // left over.
    EXPECT_EQ(slug->GetDrawnPosition(), stuck);
    Steps(10);
    EXPECT_EQ(slug->GetBodyPosition(), stuck);
    slug->Update(15.0f);
    // Together with the next check, this pins the lifetime of a stuck slug as strictly more than
    // 15 s.
    EXPECT_FALSE(slug->IsDead()) << "15 s stuck is not yet more than 15";
    slug->Update(0.001f);
    EXPECT_TRUE(slug->IsDead());
}

// Each run launches a slug at 20 units/s and simulates one second at 24 or 144 frames. The
// accumulator carries leftovers from frame to frame, and Update gets the frame time.
TEST_F(EntityPhysics, SlugsFlyAsFarAtAnyFrameRate) {
    float reached[2];
    const int frame_rates[2] = {24, 144};
    for (int run = 0; run < 2; ++run) {
        Slug* slug = Add(new Slug(SlugFrom({2.0f, 120.0f, 20.0f}, {20.0f, 0.0f, 0.0f}, 99)));
        double accumulator = 0.0;
        for (int frame = 0; frame < frame_rates[run]; ++frame) {  // one second
            accumulator += 1.0 / frame_rates[run];
            entities_.RunPhysics(accumulator);
            entities_.Update(1.0f / static_cast<float>(frame_rates[run]));
        }
        reached[run] = slug->GetBodyPosition().x;
        slug->SetIsDead(true);
        entities_.SelfUpdate();
    }
    // The tolerance is one fixed step of travel plus 1%, about 0.337 units. The second check
    // expects about 20 units covered from the start at x 2.
    EXPECT_NEAR(reached[0], reached[1], 20.0f * FIXED_DELTA_TIME * 1.01f) << "within a step of each other";
    EXPECT_NEAR(reached[1], 22.0f, 0.5f);
}

// This slug is built alone, outside any manager, so only its own methods run.
TEST(EntitySlug, FallsFromItsLaunchAndKeepsItsRecord) {
    SlugData data = SlugFrom({1, 2, 3}, {20, 0, 0}, 12);
    data.id = 7;
    data.damage = 35;
    Slug slug(data);
    // A slug cannot be damaged and reports its death animation as already done.
    EXPECT_FALSE(slug.CanBeDamaged());
    EXPECT_TRUE(slug.IsDeathAnimationDone());
    slug.Update(2.0f);
    slug.FixedUpdate();
    // After Update(2.0) a single FixedUpdate already gives the full fall of 2 s. So velocity comes
    // from time_flying and the launch velocity, not from per-step accumulation.
    EXPECT_EQ(slug.GetVelocity(), glm::vec3(20, -10, 0));
    SlugData flying = slug.GetSlugData();
    EXPECT_EQ(flying.initial_velocity, glm::vec3(20, 0, 0)) << "the launch velocity keeps the arc";
    EXPECT_FLOAT_EQ(flying.time_flying, 2.0f);
    EXPECT_EQ(flying.damage, 35);
    EXPECT_EQ(flying.source_id, 12u);
    EXPECT_EQ(flying.id, 7u);

    // Once the slug stops flying, its record replaces the launch velocity with the current
    // heading. time_stuck then counts the time passed to Update.
    slug.SetIsFlying(false);
    slug.Update(1.0f);
    slug.FixedUpdate();
    const SlugData stuck = slug.GetSlugData();
    EXPECT_FALSE(stuck.is_flying);
    EXPECT_EQ(stuck.initial_velocity, glm::vec3(20, -10, 0)) << "a stuck slug keeps its heading";
    EXPECT_FLOAT_EQ(stuck.time_stuck, 1.0f);
    // A slug rebuilt from the stuck record must face the same way and stay stuck.
    Slug reloaded(stuck);
    EXPECT_EQ(reloaded.GetVelocity(), glm::vec3(20, -10, 0));
    EXPECT_FALSE(reloaded.IsFlying());
}

}  // namespace
