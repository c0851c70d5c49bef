// World events with a scripted random source: the timer and its songs, which
// groups come at low and high intensity, where members stand, the creature
// limit and the groups that end at unloaded ground.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "constants.h"
#include "coordinates.h"
#include "creature_world.h"
#include "world_events.h"

namespace {

struct Arrival {
    EntityType type;
    int level;
    glm::vec3 ground;
};

// A flat moon: every chunk within `loaded_radius` chunks of the origin is
// loaded, solid below y 70 and open above it.
class FlatSite {
public:
    explicit FlatSite(int loaded_radius = 4, int ground_height = 70) : radius_(loaded_radius) {
        blocks_.assign(BLOCKS_IN_CHUNK, BlockID::air);
        for (int x = 0; x < CHUNK_SIZE; ++x)
            for (int z = 0; z < CHUNK_SIZE; ++z)
                for (int y = 0; y < ground_height && y < WORLD_HEIGHT_LIMIT; ++y)
                    blocks_[GetChunkIndex(x, y, z)] = BlockID::rock;
        site.player_position = {10.5f, 80.0f, -3.5f};
        site.living_creatures = [this] { return living; };
        site.loaded_blocks = [this](glm::ivec3 chunk) -> const BlockID* {
            return std::abs(chunk.x) <= radius_ && std::abs(chunk.z) <= radius_ ? blocks_.data() : nullptr;
        };
        site.spawn = [this](EntityType type, int level, glm::vec3 ground) {
            arrivals.push_back({type, level, ground});
            ++living;
        };
    }

    EventSite site;
    std::vector<Arrival> arrivals;
    size_t living = 0;

private:
    int radius_;
    std::vector<BlockID> blocks_;
};

}  // namespace

TEST(WorldEvents, TimerPlaysASongAndHalfTheTimeBringsCreatures) {
    DrawScript draws{0.0};  // the first event 480 s after start-up
    WorldEventClock clock(100.0);
    EXPECT_DOUBLE_EQ(clock.NextEventTime(), 580.0);
    WorldEventClock::Event event{};
    EXPECT_FALSE(clock.Poll(579.9, event));

    struct Case {
        double gap, song, spawn;
        SoundSystem::Sound expected_song;
        bool expected_spawn;
        double expected_gap;
    };
    const Case cases[] = {{0.0, 0.0, 0.0, SoundSystem::SONG_2, true, 480.0},
                          {0.9999, 0.3, 0.6, SoundSystem::SONG_3, false, 720.0},
                          {0.5, 0.6, 0.49, SoundSystem::SONG_4, true, 600.0},
                          {0.5, 0.99, 0.5, SoundSystem::SONG_5, false, 600.0}};
    double now = 580.0;
    for (const Case& c : cases) {
        draws.Append({c.gap, c.song, c.spawn});
        ASSERT_TRUE(clock.Poll(now, event)) << "due at or past the event time";
        EXPECT_EQ(event.song, c.expected_song);
        EXPECT_EQ(event.spawn_creatures, c.expected_spawn);
        EXPECT_DOUBLE_EQ(clock.NextEventTime(), now + c.expected_gap);
        now = clock.NextEventTime();
    }
}

TEST(WorldEvents, TimerStaysOnTimeAfterDaysOfPlay) {
    DrawScript draws{0.0, 0.0, 0.0, 0.0};
    const double three_days = 3 * 24 * 3600.0 + 0.37;
    WorldEventClock clock(three_days);
    WorldEventClock::Event event{};
    EXPECT_FALSE(clock.Poll(three_days + 479.99, event));
    EXPECT_TRUE(clock.Poll(three_days + 480.0, event));
}

TEST(WorldEvents, AQuietEventAtLowIntensity) {
    FlatSite flat;
    // alpha 0: astronauts below 0.6, blue mob below 0.1, packs below 0.05.
    DrawScript draws{0.0,                            // alpha
                     0.59, 0.7, 0.0, 0.0,            // astronauts: level 0, two of them, distance 5
                     0.0, 0.5, 0.5, 0.5, 0.5,        // angle 0; both members at the group's centre
                     0.1,                            // no blue mob
                     0.0499, 0.99, 0.0,              // brown pack of two at distance 5
                     0.25, 0.0, 1.0 - 1e-9, 0.5, 0.5,  // angle a quarter turn; members at (-5, +5) and (0, 0)
                     0.05};                          // no green herd
    RunWorldEvent(flat.site);
    EXPECT_EQ(draws.Remaining(), 0u);
    ASSERT_EQ(flat.arrivals.size(), 4u);
    // 2 x 5 blocks along +X from (10.5, -3.5), truncated toward zero.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(flat.arrivals[i].type, EntityType::ASTRONAUT);
        EXPECT_EQ(flat.arrivals[i].level, 0);
        EXPECT_EQ(flat.arrivals[i].ground, glm::vec3(20.0f, 70.0f, -3.0f)) << "first open cell of the column";
    }
    EXPECT_EQ(flat.arrivals[2].type, EntityType::BROWN_MOB);
    EXPECT_EQ(flat.arrivals[2].ground, glm::vec3(5.0f, 70.0f, 11.0f));
    EXPECT_EQ(flat.arrivals[3].ground, glm::vec3(10.0f, 70.0f, 6.0f));
}

TEST(WorldEvents, ChancesAndLevelsGrowWithIntensity) {
    struct Case {
        double alpha, draw;
        int group;  // 0 astronauts, 1 blue mob, 2 brown, 3 green
        bool comes;
    };
    // At alpha near 1: astronauts just under 1.0, blue mob just under 0.5,
    // packs just under 0.25.
    const double high = 1.0 - 1e-7;
    const Case cases[] = {{high, 0.999, 0, true}, {high, 0.499, 1, true}, {high, 0.501, 1, false},
                          {high, 0.249, 2, true}, {high, 0.251, 3, false}, {0.0, 0.6, 0, false}};
    for (const Case& c : cases) {
        FlatSite flat;
        DrawScript draws{c.alpha};
        for (int group = 0; group < 4; ++group) {
            if (group != c.group) {
                draws.Append({1.0 - 1e-12});  // this group stays away
                continue;
            }
            draws.Append({c.draw});
            if (!c.comes) continue;
            if (group <= 1) draws.Append({0.9999});  // the highest level
            if (group != 1) draws.Append({0.9999});  // the largest group
            draws.Append({0.0, 0.0});                 // distance, angle
            for (int i = 0; i < 6; ++i) draws.Append({0.5, 0.5});
        }
        RunWorldEvent(flat.site);
        const size_t sizes[] = {4, 1, 2, 5};
        EXPECT_EQ(flat.arrivals.size(), c.comes ? sizes[c.group] : 0u) << c.group << " at " << c.draw;
        if (c.comes && c.group <= 1) {
            EXPECT_EQ(flat.arrivals[0].level, 3) << "levels 0 to 3 at full intensity";
        }
    }
}

TEST(WorldEvents, GroupsStayAwayWhileTooManyCreaturesLive) {
    for (size_t living : {size_t{60}, size_t{61}}) {
        FlatSite flat;
        flat.living = living;
        DrawScript draws{0.0, 0.5, 0.5, 0.5, 0.5};
        SpawnEventGroup(flat.site, EntityType::BROWN_MOB, 0, 2, 5.0f);
        EXPECT_EQ(flat.arrivals.size(), living > MAX_EVENT_CREATURES ? 0u : 2u) << living;
    }
    // A pack of none draws nothing more and brings nothing.
    FlatSite flat;
    DrawScript draws{0.3};
    SpawnEventGroup(flat.site, EntityType::GREEN_MOB, 0, 0, 5.0f);
    EXPECT_TRUE(flat.arrivals.empty());
    EXPECT_EQ(draws.Remaining(), 1u);
}

TEST(WorldEvents, AGroupEndsWhereTheGroundIsNotLoaded) {
    FlatSite flat(0);  // only the chunk under the origin: x and z 0 to 31
    flat.site.player_position = {20.0f, 80.0f, 10.0f};
    const double far_end = 1.0 - 1e-9;
    // The group's centre lies at (30, 10); a member 5 further along x stands
    // in the next chunk, which is not loaded.
    DrawScript draws{0.0, far_end, 0.5};
    SpawnEventGroup(flat.site, EntityType::GREEN_MOB, 0, 3, 5.0f);
    EXPECT_TRUE(flat.arrivals.empty());
    EXPECT_EQ(draws.Remaining(), 0u) << "the rest of the group draws nothing";

    draws.Append({0.0, 0.5, 0.5, far_end, 0.5});
    SpawnEventGroup(flat.site, EntityType::GREEN_MOB, 0, 3, 5.0f);
    ASSERT_EQ(flat.arrivals.size(), 1u) << "members before the gap stay";
    EXPECT_EQ(flat.arrivals[0].ground, glm::vec3(30.0f, 70.0f, 10.0f));
}

TEST(WorldEvents, AColumnSolidToTheTopPutsItsMemberAboveTheWorld) {
    FlatSite flat(4, WORLD_HEIGHT_LIMIT);
    DrawScript draws{0.0, 0.5, 0.5};
    SpawnEventGroup(flat.site, EntityType::BROWN_MOB, 0, 1, 5.0f);
    ASSERT_EQ(flat.arrivals.size(), 1u);
    EXPECT_EQ(flat.arrivals[0].ground.y, 128.0f);
}

TEST(WorldEvents, TheLimitCountsLivingCreaturesNotIdsHandedOut) {
    CreatureWorld world;
    world.entities().SetEntityCount(5000);  // a long-played moon
    BrownMobData data{};
    data.health = 280;
    for (int i = 0; i < 3; ++i) world.Add(new BrownMob(data));
    data.health = 0;
    world.entities().AddEntity(new BrownMob(data));  // dead, and still queued
    EXPECT_EQ(world.entities().CountLivingCreatures(), 3u);

}

TEST(WorldEvents, MembersAreMadeFromTheirRecords) {
    const glm::vec3 ground(4.0f, 71.0f, -6.0f);
    const glm::vec3 raised = ground + glm::vec3(0.0f, 2.0f, 0.0f);
    std::unique_ptr<Entity> brown(MakeEventCreature(EntityType::BROWN_MOB, 2, ground));
    std::unique_ptr<Entity> blue(MakeEventCreature(EntityType::BLUE_MOB, 2, ground));
    std::unique_ptr<Entity> spacer(MakeEventCreature(EntityType::ASTRONAUT, 3, ground));
    ASSERT_TRUE(brown && blue && spacer);

    const BrownMobData b = static_cast<BrownMob&>(*brown).GetBrownMobData();
    EXPECT_EQ(b.position, ground) << "brown mobs stand in the open cell";
    EXPECT_EQ(b.health, 280);
    EXPECT_EQ(b.id, 0u);
    EXPECT_EQ(b.action, BrownMob::NONE);

    const BlueMobData u = static_cast<BlueMob&>(*blue).GetBlueMobData();
    EXPECT_EQ(u.position, raised) << "two blocks higher";
    EXPECT_EQ(u.health, 30);
    EXPECT_EQ(u.level, 2);
    EXPECT_TRUE(u.stolen_item.IsEmpty());

    const AstronautData a = static_cast<Astronaut&>(*spacer).GetAstronautData();
    EXPECT_EQ(a.position, raised);
    EXPECT_EQ(a.health, 100);
    EXPECT_EQ(a.level, 3);
    EXPECT_FALSE(a.friendly);
    EXPECT_EQ(a.action, Astronaut::NONE);
}

TEST(WorldEvents, TheMoonHandsTheArrivalsToItsEntityManager) {
    CreatureWorld world(false, {16.0f, 100.0f, 16.0f});
    world.LoadGround({0, 0, 0}, 2);
    // alpha 0; a party of two level-0 astronauts 10 blocks along +X; no
    // other group.
    DrawScript draws{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0.5, 0.5, 0.99, 0.99, 0.99};
    world.moon->SpawnEventEntities();
    EXPECT_EQ(draws.Remaining(), 0u);
    ASSERT_EQ(world.entities().GetQueuedTotal(), 2u) << "they join at the next housekeeping";
    world.Register();
    EXPECT_EQ(world.entities().CountLivingCreatures(), 2u);
    const ChunkManager& chunks = world.moon->GetChunkManager();
    for (uint64_t id = 1; id <= world.entities().GetEntityCount(); ++id) {
        const auto* spacer = dynamic_cast<const Astronaut*>(world.entities().GetEntityByID(id));
        if (!spacer) continue;
        const glm::vec3 at = spacer->GetDrawnPosition();
        EXPECT_EQ(glm::vec2(at.x, at.z), glm::vec2(26.0f, 16.0f));
        EXPECT_EQ(chunks.GetBlockAt({26, static_cast<int>(at.y) - 2, 16}), BlockID::air) << "the open cell";
        EXPECT_GE(at.y - 2.0f, 65.0f) << "two blocks above the open cell";
    }
}
