// The world clock: sky angle, light phases, day and night rates, the time
// items, the sun and the fog.
#include <cmath>

#include <gtest/gtest.h>

#include "moon_clock.h"
#include "moon_settings.h"

namespace {

// Checks MoonClock and its helpers against tables: light phases of angles, the default clock,
// stored times far past a day, rates by phase and held item, the chronowinder's reversal, the sun
// and the fog. Angles are in radians, and the degree tables convert at 57.29578 per radian. The
// sky turns 0.8 degrees per second of world time, so 42 s puts the default clock at 33.6 degrees.
struct PhaseCase {
    float degrees;
    int phase;
};

TEST(MoonClock, LightPhaseOfAngles) {
    // The table fits 30-degree phases counted toward zero: 185 gives 6, -30.5 gives -1 and -359
    // gives -11. Positive angles past a full turn wrap, so 725 gives 0.
    const PhaseCase cases[] = {
        {0.0f, 0}, {29.9f, 0}, {30.5f, 1}, {33.6f, 1}, {185.0f, 6}, {215.0f, 7},
        {359.9f, 11}, {360.5f, 0}, {725.0f, 0}, {-30.5f, -1}, {-359.0f, -11},
    };
    for (const PhaseCase& c : cases) {
        EXPECT_EQ(LightPhaseOfAngle(c.degrees / 57.29578f), c.phase) << c.degrees << " degrees";
    }
}

TEST(MoonClock, NewMoonStartsInPhaseOne) {
    const MoonClock clock;  // world time 42, phase 0, forward
    // 0.5864 rad is 33.6 degrees, inside phase 1's range of 30 to 60.
    EXPECT_NEAR(clock.SkyboxAngle(), 0.5864, 1e-3);
    EXPECT_EQ(clock.LightPhase(), 1);
}

struct RateCase {
    const char* name;
    double world_time;
    ItemID held;
    // World seconds gained per second of frame time; each case advances half a second.
    double expected_advance;  // per second of frame time
};

// A stored clock far past what the sky can turn is brought back into its
// day: the same light phase and, but for rounding, the same sky angle.
TEST(MoonClock, AStoredTimePastTheLargestKeepsItsTimeOfDay) {
    for (double time_of_day : {10.0, 42.0, 200.0, 440.0}) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << time_of_day << (reversed ? " reversed" : ""));
            MoonSettings stored;
            // A million days plus the hour. Decoding must bring world_time under a day, and the
            // angles are compared modulo a full turn because only the position on the circle has
            // to match.
            stored.world_time = 1.0e6 * DAY_SECONDS + time_of_day;
            stored.skybox_phase = 2.5f;
            stored.skybox_reversed = reversed;
            const MoonBytes bytes = EncodeMoonSettings(stored);
            const MoonSettings read = DecodeMoonSettings(bytes.data(), bytes.size(), MoonSettings{}).settings;
            EXPECT_LT(read.world_time, DAY_SECONDS);
            const MoonClock brought(read.world_time, read.skybox_phase, read.skybox_reversed);
            const MoonClock same_hour(time_of_day, 2.5f, reversed);
            EXPECT_EQ(brought.LightPhase(), same_hour.LightPhase());
            EXPECT_NEAR(std::remainder(brought.SkyboxAngle() - same_hour.SkyboxAngle(), SKY_TURN), 0.0, 1e-3);
        }
    }
}

TEST(MoonClock, RatesByPhaseAndItem) {
    const double day = 100.0;    // phase 3
    const double night = 300.0;  // 300 s * 0.8 deg/s = 240 deg: phase 8
    // Night doubles the rate and a tool changes nothing, while the chronobooster's 10 and the
    // chronowinder's 3 hold by day and by night alike.
    const RateCase cases[] = {
        {"day", day, ItemID::none, 1.0},
        {"night", night, ItemID::none, 2.0},
        {"day with a tool", day, ItemID::drill_t1, 1.0},
        {"chronobooster by day", day, ItemID::chronobooster, 10.0},
        {"chronobooster by night", night, ItemID::chronobooster, 10.0},
        {"chronowinder by day", day, ItemID::chronowinder, 3.0},
        {"chronowinder by night", night, ItemID::chronowinder, 3.0},
    };
    for (const RateCase& c : cases) {
        MoonClock clock(c.world_time, 0.0f, false);
        clock.Advance(0.5, c.held);
        EXPECT_NEAR(clock.WorldTime() - c.world_time, 0.5 * c.expected_advance, 1e-9) << c.name;
    }
}

TEST(MoonClock, ChronowinderTurnsTheSkyBackWithoutAJump) {
    // Each switch keeps the angle continuous: the switching frame still moves
    // the old way, the frames after it the new way.
    const double step = 0.1;
    MoonClock clock(100.0, 0.0f, false);
    float before = clock.SkyboxAngle();
    for (int frame = 0; frame < 30; ++frame) {
        clock.Advance(step, ItemID::chronowinder);
        // Frame 0 still turns forward at triple speed; every later frame turns backward.
        const double expected = frame == 0 ? before + 3.0 * step * SKY_OMEGA : before - 3.0 * step * SKY_OMEGA;
        EXPECT_NEAR(clock.SkyboxAngle(), expected, 1e-5) << "frame " << frame;
        before = clock.SkyboxAngle();
    }
    EXPECT_TRUE(clock.SkyboxReversed());

    // On letting go, this frame still turns back at normal speed and clears the reversal, and the
    // next frame turns forward. World time only grows: 100 + 30 x 0.3 + 2 x 0.1 = 109.2.
    clock.Advance(step, ItemID::none);
    EXPECT_FALSE(clock.SkyboxReversed());
    EXPECT_NEAR(clock.SkyboxAngle(), before - step * SKY_OMEGA, 1e-5);
    before = clock.SkyboxAngle();
    clock.Advance(step, ItemID::none);
    EXPECT_NEAR(clock.SkyboxAngle(), before + step * SKY_OMEGA, 1e-5);
    EXPECT_NEAR(clock.WorldTime(), 100.0 + 30 * 3.0 * step + 2 * step, 1e-9);
}

TEST(MoonClock, ReversedSkyBelowZeroGivesNegativePhases) {
    MoonClock clock(100.0, 0.0f, true);  // angle -100 * omega = -80 degrees
    EXPECT_EQ(clock.LightPhase(), -2);
    clock.Advance(1.0, ItemID::none);  // negative phases count as day
    EXPECT_NEAR(clock.WorldTime(), 101.0, 1e-9);
    // Advancing with nothing held clears the reversal.
    EXPECT_FALSE(clock.SkyboxReversed());
}

TEST(MoonClock, SunPointsDownAndRepeatsEverySixPhases) {
    for (int phase = 0; phase < 12; ++phase) {
        // For each phase the sun is a unit vector with no upward part, and six phases later it
        // keeps the same y and z; ClampedSkyAngle(3) is a quarter turn.
        const glm::vec3 sun = SunlightDirection(ClampedSkyAngle(phase));
        EXPECT_LE(sun.y, 1e-6f) << phase;
        EXPECT_NEAR(glm::length(sun), 1.0f, 1e-5f);
        const glm::vec3 later = SunlightDirection(ClampedSkyAngle(phase + 6));
        EXPECT_NEAR(sun.y, later.y, 1e-5f);
        EXPECT_NEAR(sun.z, later.z, 1e-5f);
    }
    EXPECT_NEAR(ClampedSkyAngle(3), 1.5707964f, 1e-6f);
}

TEST(MoonClock, FogFollowsTheSun) {
    const glm::vec4 base(0.9f, 0.5f, 0.135f, 1.0f);
    struct FogCase {
        float angle;
        bool fog_on;
        glm::vec4 expected;
    };
    // The table fits the base colour scaled by the sine of the angle and held at zero: pi/6 gives
    // half, while -1 and 4 radians give black. Alpha is 1 with fog on and 0 with it off.
    const FogCase cases[] = {
        {1.5707964f, true, base},
        {0.5235988f, true, {0.45f, 0.25f, 0.0675f, 1.0f}},
        {-1.0f, true, {0.0f, 0.0f, 0.0f, 1.0f}},
        {4.0f, true, {0.0f, 0.0f, 0.0f, 1.0f}},
        {1.5707964f, false, {0.9f, 0.5f, 0.135f, 0.0f}},
    };
    for (const FogCase& c : cases) {
        const glm::vec4 fog = FogColorAt(base, c.angle, c.fog_on);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(fog[i], c.expected[i], 1e-5f) << c.angle << " channel " << i;
    }
}

}  // namespace
