// world_events.h: the moon's world events: every 480 to 720 s a song plays
// and, half the time, groups of creatures (an astronaut party, a blue mob, a
// brown pack, a green herd) arrive in a ring around the player, all scaled by
// one intensity drawn per event. Main thread only; the draws come from
// Draw (a fresh generator each, or a test's script).
// Invariant: a group never lands outside the loaded chunks, and no group
// arrives while more than MAX_EVENT_CREATURES creatures live on the moon.
#pragma once

#include <cstddef>
#include <functional>

#include <glm/glm.hpp>

#include "block.h"
#include "entity.h"
#include "sound_system.h"

constexpr size_t MAX_EVENT_CREATURES = 60;
constexpr int EVENT_COLUMN_START = 65;

// What an event needs of the moon.
struct EventSite {
    glm::vec3 player_position{0.0f};
    // Living creatures on the moon, those waiting to join included.
    std::function<size_t()> living_creatures;
    // A chunk's blocks, or null when they are not loaded.
    std::function<const BlockID*(glm::ivec3 chunk_coords)> loaded_blocks;
    // Creates one member and hands it to the entity manager.
    std::function<void(EntityType type, int level, glm::vec3 ground)> spawn;
};

// A new event member of `type` standing in the open cell `ground`: astronauts
// and blue mobs two blocks above it. Null for kinds events never bring.
Entity* MakeEventCreature(EntityType type, int level, glm::vec3 ground);

// One event: draws its intensity and tries the four groups in order.
void RunWorldEvent(const EventSite& site);

// Places `count` members of a group around the player, 2 x `distance` away;
// each stands on the first open cell at or above y 65 of its column. A
// column outside the loaded chunks ends the group.
void SpawnEventGroup(const EventSite& site, EntityType type, int level, int count, float distance);

// The frame loop's event timer.
class WorldEventClock {
public:
    WorldEventClock() = default;
    // The first event comes 480 to 720 whole seconds after `now`.
    explicit WorldEventClock(double now);

    struct Event {
        SoundSystem::Sound song;
        bool spawn_creatures;
    };
    // Once the event time is reached: the song to play (SONG_2 to SONG_5)
    // and whether creatures come (even chance); the next event is set 480 to
    // 720 whole seconds ahead. Kept in double precision, so events stay on
    // time however long the program runs.
    bool Poll(double now, Event& event);
    double NextEventTime() const { return next_event_time_; }

private:
    double next_event_time_ = 0.0;
};
