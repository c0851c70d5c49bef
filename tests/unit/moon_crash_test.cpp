// A moon whose run ends without being left (the process killed, so no save):
// what its entity files and "moon.dat" hold then must bring every stored
// entity back exactly once in the next run.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "chunk_manager.h"
#include "entity_manager.h"
#include "green_mob.h"
#include "moon.h"
#include "test_support.h"
#include "turret.h"

namespace {

constexpr int TURRETS = 5;
const glm::ivec3 FAR_CHUNK(5, 0, 0);  // outside the first patch

MoonSettings QuietMoon() {
    MoonSettings settings;
    settings.wildlife_level = 0.0f;
    return settings;
}

// Runs the frame's chunk dispatch until every job and entity load is done.
bool DriveUntilIdle(ChunkManager& chunks) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!chunks.IsIdle()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        chunks.HandleChunkJobs();
        std::this_thread::yield();
    }
    return true;
}

// The first patch around chunk (0, 0), loaded the way the frame loads it.
bool RaisePatch(Moon& moon) {
    moon.GetChunkManager().CreateInitialPatchAround({0, 0, 0}, 1);
    if (!DriveUntilIdle(moon.GetChunkManager())) return false;
    moon.GetEntityManager().LoadInitialEntities();
    return true;
}

// The ids of the turrets in the world (queued ones registered first).
std::vector<uint64_t> TurretIDs(EntityManager& entities) {
    entities.SelfUpdate();
    std::vector<uint64_t> ids;
    for (uint64_t id = 1; id <= entities.GetEntityCount(); ++id) {
        const Entity* e = entities.GetEntityByID(id);
        if (e && e->GetType() == EntityType::TURRET) ids.push_back(id);
    }
    return ids;
}

// The first run: turrets are placed, walked away from (their chunk is
// stored) and then the process dies without leaving the moon.
[[noreturn]] void RunAndDie() {
    Moon* moon = new Moon(0, QuietMoon());
    if (!RaisePatch(*moon)) _exit(2);
    EntityManager& entities = moon->GetEntityManager();
    for (int i = 0; i < TURRETS; ++i)
        entities.AddEntity(new Turret(Turret::Placed({FAR_CHUNK.x * 32 + 4 + i, 70, 6}, 0)));
    entities.SelfUpdate();
    entities.UnloadEntitiesOfChunks({FAR_CHUNK});
    entities.FlushEntityFiles();
    _exit(0);
}

TEST(MoonCrash, StoredEntitiesComeBackOnceAfterARunEndedWithoutLeaving) {
    TempDataRoot root;
    root.InitStorage();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunAndDie();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    Moon moon(0, QuietMoon());
    ASSERT_TRUE(RaisePatch(moon));
    EntityManager& entities = moon.GetEntityManager();
    std::set<uint64_t> mobs;
    for (int i = 0; i < TURRETS; ++i) {
        auto* mob = new GreenMob({0, glm::vec3(5.0f + i, 70.0f, 5.0f), 0.0f, 30, {}});
        entities.AddEntity(mob);
        entities.SelfUpdate();
        mobs.insert(mob->GetID());
    }
    ChunkManager& chunks = moon.GetChunkManager();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "read after the crash" : "stored and read again");
        chunks.AdjustChunkPatchAround(FAR_CHUNK - glm::ivec3(1, 0, 0), 1);  // the turrets' chunk joins
        ASSERT_TRUE(DriveUntilIdle(chunks));
        const std::vector<uint64_t> turrets = TurretIDs(entities);
        EXPECT_EQ(turrets.size(), static_cast<size_t>(TURRETS));
        for (uint64_t id : turrets) EXPECT_FALSE(mobs.contains(id)) << id;
        chunks.AdjustChunkPatchAround({0, 0, 0}, 1);  // and leaves
        ASSERT_TRUE(DriveUntilIdle(chunks));
        EXPECT_TRUE(TurretIDs(entities).empty());
    }
}

}  // namespace
