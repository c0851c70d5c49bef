// moon_clock.h: MoonClock, the world clock of a moon with its sky angle, the
// twelve light phases, the sun direction and the fog colour, and the range a
// stored clock is brought into. Owned by the Moon and advanced on the main
// thread; the getters are pure reads, so worker threads may see the values of
// this frame or the last one.
#pragma once

#include <glm/glm.hpp>

#include "item.h"

// Sky angle as a float64 rate: the float omega widened.
constexpr double SKY_OMEGA = static_cast<double>(6.28318f / 450.0f);
constexpr double SKY_TURN = 6.283185307179586;  // radians
// One day: the world time of one turn of the sky.
constexpr double DAY_SECONDS = SKY_TURN / SKY_OMEGA;
// The clock turns the sky smoothly up to this time (65536 days); farther out
// the float sky angle blurs the light phases, and at last overflows.
constexpr double MAX_WORLD_TIME = 65536.0 * DAY_SECONDS;
// The sky phase a moon can build up before its clock gets there (each
// chronowinder turn moves it by twice the sky's own turn).
constexpr double MAX_SKYBOX_PHASE = 2.0 * SKY_OMEGA * MAX_WORLD_TIME;

class MoonClock {
public:
    MoonClock() = default;
    MoonClock(double world_time, float skybox_phase, bool skybox_reversed)
        : world_time_(world_time), skybox_phase_(skybox_phase), skybox_reversed_(skybox_reversed) {}

    // One frame of `dt` seconds with `held` the selected hotbar item: a
    // chronobooster runs time ten times faster, a chronowinder three times
    // faster with the sky turning backwards; otherwise night (phases 7 to 11)
    // runs twice as fast as day. Reversing or restoring the sky never jumps.
    void Advance(double dt, ItemID held);

    double WorldTime() const { return world_time_; }
    float SkyboxPhase() const { return skybox_phase_; }
    bool SkyboxReversed() const { return skybox_reversed_; }

    float SkyboxAngle() const;
    int LightPhase() const;

private:
    void SetSkyForward();

    double world_time_ = 42.0;
    float skybox_phase_ = 0.0f;
    bool skybox_reversed_ = false;
};

// A stored clock or sky phase (finite) past what the sky can turn keeps its
// remainder of a day or of a turn only: the same time of day and sky angle.
// True when either was brought back.
bool BringClockIntoRange(double& world_time, float& skybox_phase);

// Phase of a sky angle: 30-degree steps, 0..11, or 0..-11 below zero.
int LightPhaseOfAngle(float sky_angle);
// The sky angle snapped to the start of its light phase.
float ClampedSkyAngle(int light_phase);
// Direction the sunlight travels in; its y is never positive.
glm::vec3 SunlightDirection(float clamped_angle);
// Fog at full daylight scaled by the height of the sun; alpha 0 when fog is off.
glm::vec4 FogColorAt(glm::vec4 base_fog_color, float sky_angle, bool show_fog);
