// moon_clock.cpp: see moon_clock.h. Main thread for Advance, any thread for reads.
#include "moon_clock.h"

#include <cmath>

#include "constants.h"

namespace {

// Twice the sky rate: moving the phase by this times the world time keeps the sky angle unchanged
// when its turning direction flips.
constexpr double TWO_SKY_OMEGA = 2.0 * SKY_OMEGA;
constexpr int LAST_DAY_PHASE = 6;

}  // namespace

void MoonClock::Advance(double dt, ItemID held) {
    if (held == ItemID::chronobooster) {
        world_time_ += 10.0 * dt;
        SetSkyForward();
    } else if (held == ItemID::chronowinder) {
        world_time_ += 3.0 * dt;
        if (!skybox_reversed_) {
            // Reversing changes SkyboxAngle from phase + ω·t to phase − ω·t. Adding 2ω·t first
            // keeps the angle where it was. For example, phase 0 and ω·t = 1 give angle 1 before
            // the switch and 2 − 1 = 1 after it.
            skybox_phase_ = static_cast<float>(skybox_phase_ + TWO_SKY_OMEGA * world_time_);
            skybox_reversed_ = true;
        }
    } else {
        // Light phases up to 6 run at normal speed and later phases run twice as fast. Negative
        // phases, which come from a negative sky angle, also count as day here.
        const double time_scale = LightPhase() <= LAST_DAY_PHASE ? 1.0 : 2.0;
        world_time_ += time_scale * dt;
        SetSkyForward();
    }
}

void MoonClock::SetSkyForward() {
    if (!skybox_reversed_) return;
    // This undoes the shift made when reversing, so the angle stays continuous as the sky turns
    // forward again.
    skybox_phase_ = static_cast<float>(skybox_phase_ - TWO_SKY_OMEGA * world_time_);
    skybox_reversed_ = false;
}

float MoonClock::SkyboxAngle() const {
    const double turn = SKY_OMEGA * world_time_;
    // The phase is an offset that the world time's turn is added to going forward, or subtracted
    // from when reversed.
    return static_cast<float>(skybox_reversed_ ? skybox_phase_ - turn : skybox_phase_ + turn);
}

int MoonClock::LightPhase() const { return LightPhaseOfAngle(SkyboxAngle()); }

int LightPhaseOfAngle(float sky_angle) {
    // The angle is converted to degrees and truncated, and fmod keeps the sign. For example, 1.0
    // rad → 57.29° → 57 → 1.9 → phase 1, and −0.8 rad → −45 → −1.5 → phase −1.
    const float degrees = sky_angle * 57.29578f;
    const float whole_degrees = std::fmod(std::trunc(degrees), 360.0f);
    return static_cast<int>(whole_degrees / 30.0f);
}

namespace {

template <typename T>
bool KeepRemainderPast(T& value, double limit, double period) {
    // Values within the limit are left as they are and report no change. Past it, fmod keeps only
    // the remainder, with its sign.
    if (std::fabs(value) <= limit) return false;
    value = static_cast<T>(std::fmod(static_cast<double>(value), period));
    return true;
}

}  // namespace

bool BringClockIntoRange(double& world_time, float& skybox_phase) {
    // Since a day is one sky turn, reducing the time modulo DAY_SECONDS keeps the time of day.
    const bool time_brought = KeepRemainderPast(world_time, MAX_WORLD_TIME, DAY_SECONDS);
    const bool phase_brought = KeepRemainderPast(skybox_phase, MAX_SKYBOX_PHASE, SKY_TURN);
    return time_brought || phase_brought;
}

// This is the start of the phase's 30-degree step, in LIGHT_PHASE_ANGLE units.
float ClampedSkyAngle(int light_phase) { return static_cast<float>(light_phase) * LIGHT_PHASE_ANGLE; }

glm::vec3 SunlightDirection(float clamped_angle) {
    constexpr float PI = 3.1415927f;
    // x is the angle modulo π, shifted into [−π, 0), so sin x, the y, is never positive. For
    // example, angle 1.0 gives x ≈ 1.0 − 3.14 = −2.14.
    const float x = clamped_angle - std::floor(clamped_angle / PI) * PI - PI;
    return {0.0f, std::sin(x), std::cos(x)};
}

glm::vec4 FogColorAt(glm::vec4 base_fog_color, float sky_angle, bool show_fog) {
    // This is zero whenever the sun is below the horizon, which blacks out the fog colour but
    // keeps its alpha.
    const float sun = std::fmax(0.0f, std::sin(sky_angle));
    return {glm::vec3(base_fog_color) * sun, show_fog ? base_fog_color.a : 0.0f};
}
