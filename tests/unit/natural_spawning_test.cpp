// Natural spawning: the same chunk gives the same creatures every run, counts
// follow the wildlife level, and members stand on the first air above ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "dropped_item.h"
#include "entity_file_writer.h"
#include "entity_files.h"
#include "entity_manager.h"
#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "giraffe.h"
#include "green_mob.h"
#include "minilight.h"
#include "slug.h"
#include "turret.h"
#include "storage.h"
#include "stream_driver.h"
#include "entity_files_support.h"

namespace fs = std::filesystem;
using namespace entity_files_support;

namespace {

// ---- natural spawning ----------------------------------------------------------

int FlatGround(int, int) { return 70; }

// Planning twice with the same seed and chunk, over a 40 by 40 grid, must give identical lists.
// Every member lies inside its chunk's 32-wide square, at ground height 70, or 72 for astronauts.
TEST(NaturalSpawning, SameChunkSameCreaturesEveryRun) {
    int groups_seen = 0;
    for (int cx = -20; cx < 20; ++cx) {
        for (int cz = -20; cz < 20; ++cz) {
            const auto first = PlanNaturalSpawns(99, cx, cz, 0.8f, FlatGround);
            const auto second = PlanNaturalSpawns(99, cx, cz, 0.8f, FlatGround);
            ASSERT_EQ(first.size(), second.size());
            for (size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(first[i].type, second[i].type);
                EXPECT_EQ(first[i].position, second[i].position);
                const glm::vec3 p = first[i].position;
                // Chunk cx covers [cx*32, cx*32+32); for example, cx = -1 covers [-32, 0).
                EXPECT_GE(p.x, cx * 32.0f);
                EXPECT_LT(p.x, cx * 32.0f + 32.0f);
                EXPECT_GE(p.z, cz * 32.0f);
                EXPECT_LT(p.z, cz * 32.0f + 32.0f);
                EXPECT_EQ(p.y, first[i].type == EntityType::ASTRONAUT ? 72.0f : 70.0f);
            }
            // Counts chunks that planned anything, so the checks above cannot pass on empty plans
            // alone.
            groups_seen += first.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(groups_seen, 0);
    bool any_difference = false;
    // Along row z = 0, seeds 99 and 100 must give a different member count in at least one of
    // chunks 0 to 399. The loop stops at the first difference.
    for (int cx = 0; cx < 400 && !any_difference; ++cx) {
        any_difference = PlanNaturalSpawns(99, cx, 0, 0.8f, FlatGround).size() !=
                         PlanNaturalSpawns(100, cx, 0, 0.8f, FlatGround).size();
    }
    EXPECT_TRUE(any_difference) << "the seed matters";
}

// Tallies planned members by type over a 100 by 100 block of chunks, with seed 7 and flat ground
// at 70.
std::map<EntityType, int> CountSpawns(float wildlife) {
    std::map<EntityType, int> counts;
    for (int cx = 0; cx < 100; ++cx) {
        for (int cz = 0; cz < 100; ++cz) {
            for (const SpawnPlan& plan : PlanNaturalSpawns(7, cx, cz, wildlife, FlatGround)) ++counts[plan.type];
        }
    }
    return counts;
}

int Total(const std::map<EntityType, int>& counts) {
    int total = 0;
    for (const auto& [type, count] : counts) total += count;
    return total;
}

// Totals rise strictly from wildlife 0 to 0.5 to 1, and brown mobs need a level above 0. Levels of
// 50, -3 and NaN give the same totals as 1, 0 and 0, so NaN is clamped as zero.
TEST(NaturalSpawning, CountsRiseWithTheWildlifeLevelWhichIsClamped) {
    const auto none = CountSpawns(0.0f);
    const auto half = CountSpawns(0.5f);
    const auto full = CountSpawns(1.0f);
    EXPECT_EQ(none.count(EntityType::BROWN_MOB), 0u) << "no brown mobs without wildlife";
    EXPECT_GT(Total(none), 0) << "a few peaceful creatures even so";
    EXPECT_LT(Total(none), Total(half));
    EXPECT_LT(Total(half), Total(full));
    EXPECT_LT(half.at(EntityType::BROWN_MOB), full.at(EntityType::BROWN_MOB));
    // 10000 chunks at full wildlife: about 234 brown groups, 156 of each other kind.
    EXPECT_LT(Total(full), 3000);
    EXPECT_EQ(Total(CountSpawns(50.0f)), Total(full)) << "a damaged wildlife level is clamped";
    EXPECT_EQ(Total(CountSpawns(-3.0f)), Total(none));
    EXPECT_EQ(Total(CountSpawns(std::numeric_limits<float>::quiet_NaN())), Total(none));
}

// In an all-rock chunk, the result is the first air at or above ground level. The air at y=10 lies
// below it and is ignored, so column (5,5) counts as solid and gives 128. Column (3,4) has air at
// 90 and 100 and gives the lower one, 90.
TEST(NaturalSpawning, ColumnHeightIsTheFirstAirAboveGroundLevel) {
    std::vector<BlockID> blocks(BLOCKS_IN_CHUNK, BlockID::rock);
    blocks[GetChunkIndex(3, 90, 4)] = BlockID::air;
    blocks[GetChunkIndex(3, 100, 4)] = BlockID::air;
    blocks[GetChunkIndex(5, 10, 5)] = BlockID::air;  // caves under ground level do not count
    blocks[GetChunkIndex(6, 65, 6)] = BlockID::air;
    EXPECT_EQ(ColumnSpawnHeight(blocks.data(), 3, 4), 90);
    EXPECT_EQ(ColumnSpawnHeight(blocks.data(), 5, 5), 128) << "a solid column puts its member at 128";
    EXPECT_EQ(ColumnSpawnHeight(blocks.data(), 6, 6), 65);
}

}  // namespace
