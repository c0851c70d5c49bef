// The creature frame: the action clock, yaw wrapping and turning, the pain
// colour, ground damping, the fall and the end of the death animation, and the
// cube template's vertices.
#include <gtest/gtest.h>

#include <cmath>

#include "creature.h"

namespace {

// A creature that only runs the frame: each decision holds for `duration`.
class Probe : public Creature {
public:
    // Id 7, health 30, half-size 0.5 and position (1, 70, 3) are the values the construction test
    // reads back.
    explicit Probe(float yaw = 0.0f)
        : Creature(EntityType::GREEN_MOB, 7, {1, 70, 3}, {0.5f, 0.5f, 0.5f}, {{1, 1, 1}, {1, 1, 1}}, 30, yaw) {}

    void Update(float delta_time) override {
        // StartFrame comes first. It moves the clock, wraps the yaw and fades the pain, and the
        // decision check and the fall depend on that updated clock.
        StartFrame(delta_time, YawUnit::DEGREES);
        if (ActionTimeUp()) {
            ++decisions;
            // The new end time counts from the old end time, not from now. A long frame therefore
            // shortens the next action instead of pushing the schedule back. Only one decision is
            // made per update, however many durations have passed.
            next_action_time_ += duration;
        }
        // A dead probe still reaches the decision check above. The fall test expects no decision,
        // so ActionTimeUp must not fire once the probe has died.
        if (is_dead_) {
            FallOver(delta_time);
            EndDeathAnimationWhenDue();
        }
    }
    void FixedUpdate() override { DampOnGround(); }
    void Render(const glm::mat4&, const glm::mat4&) override {}

    // Sets half a second of pain, which StartFrame then counts down.
    void Hurt() { pain_time_ = 0.5f; }

    int decisions = 0;
    float duration = 2.0f;
};

TEST(CreatureFrame, ConstructionTakesTheRecordsValues) {
    Probe probe(33.0f);
    EXPECT_EQ(probe.GetID(), 7u);
    EXPECT_EQ(probe.GetType(), EntityType::GREEN_MOB);
    EXPECT_EQ(probe.GetHealth(), 30);
    EXPECT_EQ(probe.GetDrawnPosition(), glm::vec3(1, 70, 3));
    // The drawn, previous and current positions all start at the spawn point, so the first
    // interpolated frame does not jump.
    EXPECT_EQ(probe.GetPrevBodyPosition(), glm::vec3(1, 70, 3));
    EXPECT_EQ(probe.GetBodyPosition(), glm::vec3(1, 70, 3));
    EXPECT_EQ(probe.GetAABB().center, glm::vec3(1, 70, 3));
    EXPECT_EQ(probe.GetAABB().extents, glm::vec3(0.5f));
    EXPECT_FLOAT_EQ(probe.GetYaw(), 33.0f);
    EXPECT_TRUE(probe.CanBeDamaged());
}

// Trace: at 0.016 the clock is past the end time of 0, so the probe decides and the end moves to
// 2. At 1.916 nothing happens. At 4.916 the probe decides and the end moves to 4, not 6.916. At
// 4.917 the clock is past 4 again, so a third decision follows at once.
TEST(CreatureFrame, DecidesInTheFirstUpdateAndAddsDurationsToTheEndTime) {
    Probe probe;
    probe.Update(0.016f);
    EXPECT_EQ(probe.decisions, 1) << "both clocks start at 0, so the first update decides";
    EXPECT_FLOAT_EQ(probe.GetNextActionTime(), 2.0f);
    probe.Update(1.9f);
    EXPECT_EQ(probe.decisions, 1);
    probe.Update(3.0f);  // a long frame: now 4.916, the next action ends at 4
    EXPECT_EQ(probe.decisions, 2);
    EXPECT_FLOAT_EQ(probe.GetNextActionTime(), 4.0f) << "measured from the last end, not from now";
    probe.Update(0.001f);
    EXPECT_EQ(probe.decisions, 3) << "the overshoot only shortens the action that follows";
}

TEST(CreatureFrame, EndingExactlyAtTheEndTimeWaitsForTheNextFrame) {
    Probe probe;
    probe.duration = 0.5f;
    probe.Update(0.25f);
    // 0.25 + 0.25 is exactly 0.5 in floating point. The check uses a strict greater-than, so a
    // clock equal to the end time waits for the next frame.
    probe.Update(0.25f);  // internal time 0.5 equals the end time
    EXPECT_EQ(probe.decisions, 1);
    probe.Update(0.01f);
    EXPECT_EQ(probe.decisions, 2);
}

TEST(CreatureFrame, DegreeYawsWrapIntoOneTurn) {
    // Yaws are wrapped into the range 0 to 360, with 360 itself becoming 0. So -10 becomes 350 and
    // 725 becomes 5.
    const float cases[][2] = {{-10.0f, 350.0f}, {725.0f, 5.0f}, {360.0f, 0.0f}, {0.0f, 0.0f}, {-720.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(WrapDegrees(c[0]), c[1], 1e-3f) << c[0];
        Probe probe(c[0]);
        // Even a zero-length frame wraps the yaw, because StartFrame does the wrapping.
        probe.Update(0.0f);
        EXPECT_NEAR(probe.GetYaw(), c[1], 1e-3f) << c[0];
    }
}

TEST(CreatureFrame, TurnsTheShortWayAtMostTwoHundredDegreesASecond) {
    const glm::vec3 from(0.0f);
    // Heading 0 points along +z and 90 along +x, so the yaw is measured from +z toward +x.
    const auto at_heading = [](float degrees) {
        return glm::vec3(std::sin(glm::radians(degrees)), 0.0f, std::cos(glm::radians(degrees))) * 10.0f;
    };
    struct Case {
        float yaw, heading, delta_time, expected;
    };
    // The turn is the shorter one, limited to 200° times dt, and the result is not wrapped. From
    // 350 toward 10 in 0.05 s the limit is 10°, so the yaw reaches 360. In 1 s it reaches the
    // heading at 370. From 0 toward 270 the shorter way is negative, so the yaw becomes -20.
    const Case cases[] = {
        {350.0f, 10.0f, 0.05f, 360.0f},  // across 0 the yaw grows
        {350.0f, 10.0f, 1.0f, 370.0f},   // reaches the heading, unwrapped until the next frame
        {10.0f, 350.0f, 1.0f, -10.0f},
        {0.0f, 90.0f, 0.1f, 20.0f},      // clamped to 200 x dt
        {0.0f, 270.0f, 0.1f, -20.0f},
        {45.0f, 45.0f, 0.1f, 45.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TurnTowardDegrees(c.yaw, from, at_heading(c.heading), c.delta_time), c.expected, 1e-3f)
            << c.yaw << " toward " << c.heading;
    }
    // When the target is at the creature's own position there is no direction to face, yet the yaw
    // must stay a number.
    EXPECT_FALSE(std::isnan(TurnTowardDegrees(30.0f, from, from, 0.1f))) << "a target on top of the creature";
}

TEST(CreatureFrame, PainFlashesRedAndFades) {
    Probe probe;
    probe.Hurt();
    // While hurt, green and blue are halved. Once the pain time reaches 0 the colour is white
    // again.
    EXPECT_EQ(probe.PainColor(), glm::vec4(1.0f, 0.5f, 0.5f, 1.0f));
    probe.Update(0.2f);
    EXPECT_NEAR(probe.GetPainTime(), 0.3f, 1e-6f);
    // 0.3 - 0.5 would go negative, but the pain time stops at 0.
    probe.Update(0.5f);
    EXPECT_EQ(probe.GetPainTime(), 0.0f);
    EXPECT_EQ(probe.PainColor(), glm::vec4(1.0f));
}

TEST(CreatureFrame, GroundDampingSlowsAndStops) {
    struct Case {
        bool grounded, ice;
        float speed, expected;
    };
    // On the ground, x and z are multiplied by 0.95 (2 becomes 1.9), and on ice by 0.99 (2 becomes
    // 1.98). In the air nothing changes. A speed of 0.05 stops dead instead of shrinking to
    // 0.0475. y is never damped.
    const Case cases[] = {
        {true, false, 2.0f, 1.9f}, {true, true, 2.0f, 1.98f}, {false, false, 2.0f, 2.0f}, {true, false, 0.05f, 0.0f},
    };
    for (const Case& c : cases) {
        Probe probe;
        probe.SetGrounded(c.grounded);
        probe.SetIsOnIce(c.ice);
        probe.SetVelocity({c.speed, 3.0f, -c.speed});
        probe.FixedUpdate();
        EXPECT_NEAR(probe.GetVelocity().x, c.expected, 1e-6f);
        EXPECT_NEAR(probe.GetVelocity().z, -c.expected, 1e-6f);
        EXPECT_EQ(probe.GetVelocity().y, 3.0f);
    }
}

TEST(CreatureFrame, FallsOverAndIsDoneOnlyAfterMoreThanFourSeconds) {
    Probe probe;
    // 100 damage is more than the 30 health, so the probe dies.
    probe.Damage(100);
    ASSERT_TRUE(probe.IsDead());
    probe.Update(1.0f);
    // The body rolls 50° a second and stops at 90. After 4 s it shows 90, not 200.
    EXPECT_FLOAT_EQ(probe.GetRoll(), 50.0f);
    EXPECT_EQ(probe.decisions, 0) << "the dead decide nothing";
    probe.Update(3.0f);
    EXPECT_FLOAT_EQ(probe.GetRoll(), 90.0f);
    EXPECT_FLOAT_EQ(probe.GetTimeSinceDeath(), 4.0f);
    // The animation ends only once more than 4 s have passed since death.
    EXPECT_FALSE(probe.IsDeathAnimationDone()) << "exactly 4 s is not yet more than 4 s";
    probe.Update(0.001f);
    EXPECT_TRUE(probe.IsDeathAnimationDone());
}

TEST(CreatureModelVertices, CubeTemplateMapsEachFaceOntoItsRectangle) {
    BoxFaces faces;
    // Every face is given the bottom third of the texture. Face 0 (+Z) is then given the top third
    // and face 1 (-Z) a smaller patch.
    faces.fill({0.0f, 1.0f, 0.0f, 1.0f / 3.0f});
    faces[0] = {0.0f, 1.0f, 2.0f / 3.0f, 1.0f};
    faces[1] = {0.25f, 0.5f, 1.0f / 3.0f, 2.0f / 3.0f};
    const std::vector<float> cube = CubeTemplateVertices(faces);
    ASSERT_EQ(cube.size(), static_cast<size_t>(BOX_VERTEX_COUNT * MOB_VERTEX_FLOATS));
    // The stride of five assumes the position is followed by u and v. Each face takes six
    // vertices, so vertex 2 lies on face 0 and vertex 8 on face 1.
    const auto vertex = [&](const std::vector<float>& v, int i) { return &v[static_cast<size_t>(i) * 5]; };
    // +Z corner (1, 1, 1; 1, 1) and -Z corner (-1, -1, -1; 0, 0).
    const float* front = vertex(cube, 2);
    EXPECT_EQ(glm::vec3(front[0], front[1], front[2]), glm::vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(front[3], 1.0f);
    EXPECT_FLOAT_EQ(front[4], 1.0f);
    const float* back = vertex(cube, 8);
    EXPECT_EQ(glm::vec3(back[0], back[1], back[2]), glm::vec3(-1, -1, -1));
    // The -Z corner at (-1, -1, -1) takes face 1's left and bottom, (0.25, 1/3).
    EXPECT_FLOAT_EQ(back[3], 0.25f);
    EXPECT_FLOAT_EQ(back[4], 1.0f / 3.0f);
    // Every triangle winds counter-clockwise seen from outside: its normal
    // points away from the centre.
    for (int t = 0; t < 12; ++t) {
        const float* a = vertex(cube, 3 * t);
        const float* b = vertex(cube, 3 * t + 1);
        const float* c = vertex(cube, 3 * t + 2);
        const glm::vec3 pa(a[0], a[1], a[2]), pb(b[0], b[1], b[2]), pc(c[0], c[1], c[2]);
        const glm::vec3 normal = glm::cross(pb - pa, pc - pa);
        EXPECT_GT(glm::dot(normal, (pa + pb + pc) / 3.0f), 0.0f) << "triangle " << t;
    }
    const std::vector<float> leg = CubeTemplateVertices(faces, true);
    for (int i = 0; i < BOX_VERTEX_COUNT; ++i) {
        // The leg form moves every vertex down by 1, so the box spans y -2 to 0 and hangs below
        // its origin.
        EXPECT_FLOAT_EQ(vertex(leg, i)[1], vertex(cube, i)[1] - 1.0f);
    }
}

}  // namespace
