// Entity streaming: random walks of the patch, with creatures wandering
// across the ring, never lose or duplicate an entity.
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

// ---- streaming: a random walk that never loses or duplicates anyone -------------

TEST(EntityStreaming, RandomWalksNeverLoseOrDuplicateAnEntity) {
    EntityManager entities;
    StreamWorld world(424242, &entities);
    entities.SetWildlifeLevel(1.0f);
    constexpr int D = 2;
    glm::ivec3 center(0, 0, 0);
    world.chunks.CreateInitialPatchAround(center, D);
    ASSERT_TRUE(world.DriveUntilIdle());
    entities.LoadInitialEntities();
    std::mt19937 random(1234);
    // A body stands in the chunk of its nearest voxel, so the far end stops a
    // block short of the next chunk: nobody is put outside the patch, where
    // no chunk would store them.
    const auto somewhere_near = [&](glm::ivec3 c, int reach) {
        std::uniform_real_distribution<float> offset(-reach * 32.0f, (reach + 1) * 32.0f - 1.0f);
        return glm::vec3(c.x * 32.0f + offset(random), 70.0f, c.z * 32.0f + offset(random));
    };
    for (int i = 0; i < 60; ++i) entities.AddEntity(NewMob(somewhere_near(center, D)));
    entities.SelfUpdate();

    const auto check = [&](int step) {
        entities.FlushEntityFiles();
        const std::multiset<uint64_t> in_world = WorldIDs(entities);
        const std::multiset<uint64_t> stored = StoredIDs(&world.chunks);
        std::set<uint64_t> seen;
        for (uint64_t id : in_world) EXPECT_TRUE(seen.insert(id).second) << "step " << step << " id " << id;
        for (uint64_t id : stored) EXPECT_TRUE(seen.insert(id).second) << "step " << step << " id " << id;
        for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
            EXPECT_TRUE(seen.contains(id)) << "step " << step << ": entity " << id << " was lost";
        }
        EXPECT_FALSE(seen.contains(0)) << "step " << step;
        const std::multiset<uint64_t> on_disk = StoredIDs();
        for (uint64_t id : std::set<uint64_t>(on_disk.begin(), on_disk.end()))
            EXPECT_EQ(on_disk.count(id), 1u) << "step " << step << ": entity " << id << " is in two files";
    };

    std::uniform_int_distribution<int> step_size(-1, 1);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int step = 0; step < 30; ++step) {
        // Creatures wander, into the ring and across it as well.
        for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
            Entity* entity = entities.GetEntityByID(id);
            if (entity && percent(random) < 30) entity->SetDrawnPosition(somewhere_near(center, D + 1));
        }
        const int jump = percent(random) < 15 ? 4 : 1;
        center += glm::ivec3(step_size(random) * jump, 0, step_size(random) * jump);
        world.chunks.AdjustChunkPatchAround(center, D);
        ASSERT_TRUE(world.DriveUntilIdle());
        entities.SelfUpdate();
        check(step);
        if (HasFailure()) return;
    }
    EXPECT_GT(entities.GetEntityCount(), 60u) << "new chunks were populated on the way";
    entities.SaveAllEntities();
    const std::multiset<uint64_t> stored = StoredIDs();
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) EXPECT_EQ(stored.count(id), 1u) << id;
}

}  // namespace
