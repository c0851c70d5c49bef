// world_events.cpp: see world_events.h. Main thread only.
#include "world_events.h"

#include <cmath>

#include "constants.h"
#include "coordinates.h"
#include "creature_kinds.h"
#include "draws.h"

namespace {

constexpr int MIN_EVENT_GAP_SECONDS = 480;
constexpr int MAX_EVENT_GAP_SECONDS = 720;
// Each member lands up to this many blocks off the group centre on x and z.
constexpr int MEMBER_SPREAD = 5;

// The first air cell at or above y 65 of a column; above the world is air.
int FirstOpenCell(const BlockID* blocks, glm::ivec3 local) {
    // Every column is searched upward from this height.
    int y = EVENT_COLUMN_START;
    while (y < WORLD_HEIGHT_LIMIT && blocks[GetChunkIndex(local.x, y, local.z)] != BlockID::air) ++y;
    return y;
}

}  // namespace

void SpawnEventGroup(const EventSite& site, EntityType type, int level, int count, float distance) {
    // The cap is checked once per group, so a group started at or below it places all its members.
    if (count < 1 || site.living_creatures() > MAX_EVENT_CREATURES) return;
    const float angle = Draw(0.0f, TWO_PI);
    const int base_x = static_cast<int>(std::cos(angle) * 2.0f * distance + site.player_position.x);
    // The ring radius is twice `distance`, and the int cast truncates toward zero.
    const int base_z = static_cast<int>(std::sin(angle) * 2.0f * distance + site.player_position.z);
    for (int i = 0; i < count; ++i) {
        const int x = base_x + Draw(-MEMBER_SPREAD, MEMBER_SPREAD);
        const int z = base_z + Draw(-MEMBER_SPREAD, MEMBER_SPREAD);
        const glm::ivec3 voxel(x, 0, z);
        // y 0 serves only to find the chunk, and each member's column is looked up separately.
        const BlockID* blocks = site.loaded_blocks(VoxelToChunk(voxel));
        if (blocks == nullptr) return;  // members placed so far stay
        const int y = FirstOpenCell(blocks, GlobalToLocalVoxel(voxel));
        site.spawn(type, level, glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    }
}

Entity* MakeEventCreature(EntityType type, int level, glm::vec3 ground) {
    // Astronauts and blue mobs are raised two blocks above the open cell.
    const bool raised = type == EntityType::ASTRONAUT || type == EntityType::BLUE_MOB;
    return NewCreature(type, ground + glm::vec3(0.0f, raised ? 2.0f : 0.0f, 0.0f), level);
}

void RunWorldEvent(const EventSite& site) {
    const float alpha = Draw(0.0f, 1.0f);
    // Alpha 0..1 gives a level limit of 1..5, with 5 only at alpha 1. For example, alpha 0.5 gives
    // 3, so levels 0 to 2. The mob chance runs 0.1 to 0.5 and the pack chance 0.05 to 0.25.
    const int level_limit = static_cast<int>(1.0f + 4.0f * alpha);
    const float mob_chance = 0.1f * (1.0f + 4.0f * alpha);
    const float pack_chance = 0.05f * (1.0f + 4.0f * alpha);

    // The astronaut party comes with chance 0.6 to 1.0.
    if (Draw(0.0f, 1.0f) < static_cast<double>(mob_chance) + 0.5) {
        const int level = Draw(0, level_limit - 1);
        const int count = Draw(2, 4);
        SpawnEventGroup(site, EntityType::ASTRONAUT, level, count, Draw(5.0f, 25.0f));
    }
    if (Draw(0.0f, 1.0f) < mob_chance) {
        const int level = Draw(0, level_limit - 1);
        SpawnEventGroup(site, EntityType::BLUE_MOB, level, 1, Draw(2.0f, 12.0f));
    }
    if (Draw(0.0f, 1.0f) < pack_chance) {
        // A count of 0 makes SpawnEventGroup place nothing.
        const int count = Draw(0, 2);
        SpawnEventGroup(site, EntityType::BROWN_MOB, 0, count, Draw(5.0f, 15.0f));
    }
    if (Draw(0.0f, 1.0f) < pack_chance) {
        const int count = Draw(0, 5);
        SpawnEventGroup(site, EntityType::GREEN_MOB, 0, count, Draw(5.0f, 15.0f));
    }
}

WorldEventClock::WorldEventClock(double now)
    : next_event_time_(now + Draw(MIN_EVENT_GAP_SECONDS, MAX_EVENT_GAP_SECONDS)) {}

bool WorldEventClock::Poll(double now, Event& event) {
    if (now < next_event_time_) return false;
    // The draws come in a fixed order (gap, song, creature flag), and a scripted Draw must follow
    // it.
    const int gap = Draw(MIN_EVENT_GAP_SECONDS, MAX_EVENT_GAP_SECONDS);
    event.song = static_cast<SoundSystem::Sound>(SoundSystem::SONG_1 + Draw(1, 4));
    event.spawn_creatures = Draw(0, 1) == 0;
    // The next event is timed from the poll, so a late poll delays all later events.
    next_event_time_ = now + gap;
    return true;
}
