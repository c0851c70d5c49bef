// Entity streaming: random walks of the patch, with creatures wandering
// across the ring, never lose or duplicate an entity, and chunks whose store
// is held while the disk refuses the writer keep their creatures once; a
// creature that walks off the map meanwhile is stored where it stands.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "entity_files.h"
#include "entity_manager.h"
#include "stream_driver.h"
#include "entity_files_support.h"

namespace fs = std::filesystem;
using namespace entity_files_support;

namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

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
    // block short of the next chunk: nobody is put outside the patch.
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

// ---- a held chunk: stores refused by the disk ------------------------------------

// Moves the patch (distance 1) to `center`, runs every job and lets the
// queued entities join.
void MovePatch(StreamWorld& world, EntityManager& entities, glm::ivec3 center) {
    world.chunks.AdjustChunkPatchAround(center, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
    entities.SelfUpdate();
}

// Makes the disk refuse the entity writer (a file stands where its batches
// are committed) and puts two creatures on ring chunks at `x`, on either
// side of z 32, so their store is a batch of two files that stalls the
// writer.
void StallTheWriterWithTwoAt(EntityManager& entities, float x) {
    fs::create_directories(EntityFolder());
    WriteAllBytes(EntityFolder() / "committed", {1});
    for (float z : {5.0f, 37.0f}) entities.AddEntity(NewMob({x, 70, z}));
    entities.SelfUpdate();
}

// The first chunk along x from (4, 0) whose natural population is not empty.
glm::ivec3 ChunkWithNaturalPopulation(uint64_t seed) {
    const auto flat = [](int, int) { return 70; };
    for (int cx = 4;; ++cx) {
        if (!PlanNaturalSpawns(seed, cx, 0, 1.0f, flat).empty()) return {cx, 0, 0};
    }
}

// The ids of the living creatures in the world that stand in the chunk.
std::set<uint64_t> CreaturesStandingIn(const EntityManager& entities, glm::ivec3 chunk) {
    std::set<uint64_t> ids;
    for (uint64_t id : WorldIDs(entities)) {
        const Entity* entity = entities.GetEntityByID(id);
        if (entity->GetType() != EntityType::DROPPED_ITEM && StandingChunkID(*entity) == ChunkCoordsToID(chunk))
            ids.insert(id);
    }
    return ids;
}

// A chunk first entered while the disk refuses the entity writer (a file
// stands where its batches are committed) has its natural population in the
// world, and every store of it is held. Whatever the patch does meanwhile,
// those creatures are neither read back nor spawned again, and once the
// writer recovers each of them, like every other entity, stands in exactly
// one file.
TEST(EntityStreaming, AHeldChunkKeepsItsCreaturesOnceUntilTheWriterRecovers) {
    struct Case {
        const char* held_chunk;
        int away;  // how far the patch moves from it, in chunks: 2 puts it on the ring, 3 out of the map
        int round_trips;
        bool leave_while_stalled;
    };
    const Case cases[] = {
        {"comes back", 2, 2, false},
        {"leaves the map", 3, 0, false},
        {"the moon is left", 3, 0, true},
    };
    constexpr uint64_t SEED = 424242;
    const glm::ivec3 held = ChunkWithNaturalPopulation(SEED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held_chunk);
        EntityManager entities;
        StreamWorld world(SEED, &entities);
        entities.SetWildlifeLevel(1.0f);
        const auto move_to = [&](glm::ivec3 center) { MovePatch(world, entities, center); };
        const glm::ivec3 start = held - glm::ivec3(4, 0, 0);
        world.chunks.CreateInitialPatchAround(start, 1);
        ASSERT_TRUE(world.DriveUntilIdle());
        entities.LoadInitialEntities();
        testing::internal::CaptureStderr();
        StallTheWriterWithTwoAt(entities, (start.x + 2) * 32.0f + 5.0f);
        move_to(start);
        entities.FlushEntityFiles();

        move_to(held);
        const std::set<uint64_t> population = CreaturesStandingIn(entities, held);
        ASSERT_FALSE(population.empty());
        glm::ivec3 center = held + glm::ivec3(c.away, 0, 0);
        move_to(center);
        for (int trip = 0; trip < c.round_trips; ++trip) {
            move_to(held);
            EXPECT_EQ(CreaturesStandingIn(entities, held), population) << "round trip " << trip;
            center = held + glm::ivec3(c.away, 0, 0);
            move_to(center);
        }
        EXPECT_EQ(CreaturesStandingIn(entities, held), population) << "still in the world";

        const std::multiset<uint64_t> in_world = WorldIDs(entities);
        if (c.leave_while_stalled) {
            SlotSaves::Step save = entities.TakeEntitiesForSaving();
            fs::remove(EntityFolder() / "committed");
            save();
        } else {
            fs::remove(EntityFolder() / "committed");
            entities.FlushEntityFiles();
            move_to(center);
            entities.FlushEntityFiles();
            entities.SaveAllEntities();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(err, "Entities stay in the world"), 1u) << "said once a stall:\n" << err;

        const std::multiset<uint64_t> stored = StoredIDs();
        for (uint64_t id : std::set<uint64_t>(stored.begin(), stored.end()))
            EXPECT_EQ(stored.count(id), 1u) << "entity " << id << " is stored twice";
        for (uint64_t id : in_world) EXPECT_EQ(stored.count(id), 1u) << "entity " << id << " was not stored";
        const std::set<uint64_t> held_stored = [&] {
            std::set<uint64_t> ids;
            for (const EntityRecord& record : ParseEntityFile(ReadAllBytes(FileOfChunk(held.x, held.z))).records)
                ids.insert(record.ID());
            return ids;
        }();
        EXPECT_EQ(held_stored, population) << "the held chunk's file holds its creatures, once";
        EXPECT_FALSE(fs::exists(EntityFolder() / "committed"));
    }
}

// While the writer is stalled the ring's stores are held, so a creature on
// the ring stays in the world and may walk on over the edge of the map, into
// a chunk neither the map nor the adjustment names. It is stored there once
// the disk takes writes again, and after the moon is left every entity is in
// exactly one file.
TEST(EntityStreaming, ACreatureThatWalksOffTheMapWhileStalledIsStoredWhereItStands) {
    EntityManager entities;
    StreamWorld world(424242, &entities);
    entities.SetWildlifeLevel(0.0f);
    const auto adjust = [&] { MovePatch(world, entities, {0, 0, 0}); };
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
    entities.LoadInitialEntities();
    testing::internal::CaptureStderr();
    StallTheWriterWithTwoAt(entities, -59);
    adjust();
    entities.FlushEntityFiles();

    GreenMob* walker = NewMob({69, 70, 5});  // on ring chunk (2, 0)
    entities.AddEntity(walker);
    entities.SelfUpdate();
    const uint64_t walker_id = walker->GetID();
    adjust();
    ASSERT_EQ(entities.GetEntityByID(walker_id), walker) << "the writer is stalled: held on the ring";
    walker->SetDrawnPosition({101, 70, 5});  // into (3, 0), out of the map
    adjust();
    fs::remove(EntityFolder() / "committed");
    entities.FlushEntityFiles();
    adjust();
    entities.SaveAllEntities();
    testing::internal::GetCapturedStderr();

    const std::multiset<uint64_t> stored = StoredIDs();
    EXPECT_EQ(stored.count(walker_id), 1u) << "the walker is in exactly one file";
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id)
        EXPECT_EQ(stored.count(id), 1u) << "entity " << id << " is in exactly one file";
}

// A creature stored before it had an id has a record its file keeps no
// account of once it is read back. Its chunk, held while the writer is
// stalled, leaves the map after the creature has walked out of it: when the
// moon is left that chunk is stored too, so the record is dropped there and
// the creature is in one file, under its id.
TEST(EntityStreaming, AHeldChunkOutOfTheMapDropsARecordWithoutAnIdWhenTheMoonIsLeft) {
    EntityManager entities;
    StreamWorld world(424242, &entities);
    entities.SetWildlifeLevel(0.0f);
    const auto adjust = [&](glm::ivec3 center) { MovePatch(world, entities, center); };
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
    entities.LoadInitialEntities();
    entities.AddEntity(NewMob({40, 70, 5}));  // still queued: stored without an id
    entities.UnloadEntitiesOfChunks({{1, 0, 0}});
    entities.FlushEntityFiles();
    ASSERT_EQ(StoredIDs(), std::multiset<uint64_t>{0});
    entities.LoadChunkEntities({1, 0, 0});
    entities.SelfUpdate();
    ASSERT_EQ(entities.GetEntityTotal(), 1u);
    Entity* walker = entities.GetEntityByID(entities.GetEntityCount());

    testing::internal::CaptureStderr();
    StallTheWriterWithTwoAt(entities, -59);
    adjust({0, 0, 0});
    entities.FlushEntityFiles();
    walker->SetDrawnPosition({5, 70, 5});  // into (0, 0)
    adjust({-3, 0, 0});  // (1, 0) leaves the map, held
    fs::remove(EntityFolder() / "committed");
    entities.FlushEntityFiles();
    adjust({-3, 0, 0});
    entities.SaveAllEntities();
    testing::internal::GetCapturedStderr();

    const std::multiset<uint64_t> stored = StoredIDs();
    EXPECT_EQ(stored.count(0), 0u) << "no record without an id is left";
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id)
        EXPECT_EQ(stored.count(id), 1u) << "entity " << id << " is in exactly one file";
}

}  // namespace
