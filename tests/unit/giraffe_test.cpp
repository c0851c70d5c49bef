// The giraffe: its roll table, walk and turn figures, the pause after every
// action, the settling of legs and neck, and death stopping everything.
#include <gtest/gtest.h>

#include "giraffe.h"

namespace {

// The record is zeroed except for a fixed position, the given yaw and full health of 100.
Giraffe MakeGiraffe(float yaw = 0.0f) {
    GiraffeData data{};
    data.position = {2.0f, 70.0f, 3.0f};
    data.yaw = yaw;
    data.health = 100;
    return Giraffe(data);
}

}  // namespace

TEST(Giraffe, RollTableWithWalkAndTurnFigures) {
    struct Case {
        double roll;
        Giraffe::GiraffeAction action;
        float duration;  // the shortest of its range (second draw 0)
        float yaw_after_step, speed_after_step, hop;
    };
    const float turn = Giraffe::TURN_PER_STEP;
    const Case cases[] = {
        {0.0, Giraffe::WALK, 5.0f, 0.0f, 1.0f, 0.0f},     {0.3, Giraffe::ROTATE_LEFT, 0.0f, -turn, 0.0f, 0.0f},
        {0.5, Giraffe::ROTATE_RIGHT, 0.0f, turn, 0.0f, 0.0f}, {0.7, Giraffe::WALK, 1.0f, 0.0f, 1.0f, 4.0f},
        {0.9, Giraffe::NONE, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Giraffe giraffe = MakeGiraffe();
        // The draws are consumed in order: the first picks the action from the roll table, the
        // second its duration. Roll 0.0 walks for 5 s, 0.7 walks 1 s with an upward hop of 4, and
        // 0.9 does nothing.
        DrawScript draws{c.roll, 0.0};
        giraffe.Update(0.01f);
        EXPECT_EQ(giraffe.GetAction(), c.action) << c.roll;
        EXPECT_FLOAT_EQ(giraffe.GetNextActionTime(), c.duration) << c.roll;
        giraffe.FixedUpdate();
        // One FixedUpdate turns by exactly TURN_PER_STEP, negative for left. The yaw is kept in
        // radians and is not wrapped.
        EXPECT_FLOAT_EQ(giraffe.GetYaw(), c.yaw_after_step) << "radians per step, never wrapped";
        EXPECT_NEAR(giraffe.GetVelocity().z, c.speed_after_step, 1e-6f) << "walks along +Z at yaw 0";
        EXPECT_FLOAT_EQ(giraffe.GetVelocity().y, c.hop);
    }
}

// The third draw sets the pause. Update(5.0) carries the clock past the 5 s walk, so the action
// becomes NONE until 5 + 2 = 7 s, and horizontal velocity is zeroed.
TEST(Giraffe, EveryActionIsFollowedByAnIdlePause) {
    Giraffe giraffe = MakeGiraffe();
    DrawScript draws{0.0, 0.0, 0.0};  // walk for 5 s, then a 2 s pause
    giraffe.Update(0.01f);
    giraffe.FixedUpdate();
    giraffe.Update(5.0f);
    EXPECT_EQ(giraffe.GetAction(), Giraffe::NONE);
    EXPECT_FLOAT_EQ(giraffe.GetNextActionTime(), 7.0f);
    EXPECT_EQ(giraffe.GetVelocity().x, 0.0f);
    EXPECT_EQ(giraffe.GetVelocity().z, 0.0f);
}

// A hit of 500 is far beyond 100 health. The roll is 45 degrees after 0.5 s, so the fall runs at
// 90 degrees per second and is capped at 90. The animation counts as done only once more than 4 s
// have passed since death.
TEST(Giraffe, ADeadGiraffeNeverWalksAndFallsWithinASecond) {
    Giraffe giraffe = MakeGiraffe();
    DrawScript draws{0.0, 0.0};
    giraffe.Update(0.01f);
    ASSERT_EQ(giraffe.GetAction(), Giraffe::WALK);
    giraffe.Damage(500);
    giraffe.Update(0.5f);
    giraffe.FixedUpdate();
    EXPECT_EQ(giraffe.GetVelocity().z, 0.0f) << "the walk is over for good";
    EXPECT_NEAR(giraffe.GetRoll(), 45.0f, 1e-3f);
    giraffe.Update(3.5f);
    giraffe.FixedUpdate();
    EXPECT_FLOAT_EQ(giraffe.GetRoll(), 90.0f);
    EXPECT_FALSE(giraffe.IsDeathAnimationDone()) << "exactly 4 s: not yet";
    giraffe.Update(0.01f);
    giraffe.FixedUpdate();
    EXPECT_TRUE(giraffe.IsDeathAnimationDone());
}

// Thirty FixedUpdates make half a second, so the spread is radians(12 sin(3 x 0.5)). Once the walk
// ends, each Animate multiplies the spread by 0.99. The spread must eventually reach exactly zero
// within 2000 calls, and the neck bob must too.
TEST(Giraffe, LegsAndNeckSettleSmoothlyAfterAWalk) {
    Giraffe giraffe = MakeGiraffe();
    DrawScript draws{0.0, 0.0};
    giraffe.Update(0.01f);
    for (int i = 0; i < 30; ++i) giraffe.FixedUpdate();  // half a second of walking
    giraffe.Animate();
    const float spread = giraffe.GetWalkSpread();
    EXPECT_NEAR(spread, glm::radians(12.0f * std::sin(3.0f * 0.5f)), 1e-4f);
    giraffe.Update(5.0f);  // the walk ends
    giraffe.Animate();
    EXPECT_FLOAT_EQ(giraffe.GetWalkSpread(), spread * 0.99f);
    for (int i = 0; i < 2000 && giraffe.GetWalkSpread() != 0.0f; ++i) giraffe.Animate();
    EXPECT_EQ(giraffe.GetWalkSpread(), 0.0f);
    EXPECT_EQ(giraffe.GetNeckBob(), 0.0f);
}

// Ten updates of 30000 s put the clock near 300000 s, where floats are spaced 0.03125 apart, wider
// than one 1/60 s frame. The 600 frames must still total 10 s within 0.05.
TEST(Giraffe, ClockKeepsCountingAfterDaysOfPlay) {
    Giraffe giraffe = MakeGiraffe();
    DrawScript draws{0.95, 0.0};  // stays idle, decides again at once
    for (int i = 0; i < 10; ++i) giraffe.Update(30000.0f);
    const float start = giraffe.GetInternalTime();
    for (int i = 0; i < 600; ++i) giraffe.Update(1.0f / 60.0f);
    EXPECT_NEAR(giraffe.GetInternalTime() - start, 10.0f, 0.05f) << "frame times still add up";
}

// A yaw of 7.5, beyond a full turn, must come back unchanged, so building from a record does not
// wrap it.
TEST(Giraffe, RecordRoundTrip) {
    GiraffeData data{};
    data.id = 9;
    data.position = {-4.0f, 80.5f, 12.0f};
    data.yaw = 7.5f;
    data.health = 63;
    const GiraffeData back = Giraffe(data).GetGiraffeData();
    EXPECT_EQ(back.id, 9u);
    EXPECT_EQ(back.position, data.position);
    EXPECT_EQ(back.yaw, 7.5f);
    EXPECT_EQ(back.health, 63);
}
