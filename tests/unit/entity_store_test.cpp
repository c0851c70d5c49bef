// The entity store: the entity manager's per-chunk loads and stores, damaged
// files set aside or kept, every entity in exactly one file after every
// store, and batches that land all or nothing across a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "creature_kinds.h"
#include "dropped_item.h"
#include "entity_file_writer.h"
#include "entity_files.h"
#include "entity_manager.h"
#include "green_mob.h"
#include "storage.h"
#include "stream_driver.h"
#include "write_refusals.h"
#include "entity_files_support.h"

namespace fs = std::filesystem;
using namespace entity_files_support;

namespace {

// ---- the entity manager's loads and stores ----------------------------------------

// A loaded patch of radius 1 around chunk (0, 0) with an entity manager.
class EntityStoreTest : public ::testing::Test {
protected:
    EntityStoreTest() : world_(20261214, &entities_) {
        entities_.SetWildlifeLevel(0.0f);
        world_.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        EXPECT_TRUE(world_.DriveUntilIdle());
        entities_.LoadInitialEntities();  // as the frame does once the patch is up
    }
    void Settle() {
        EXPECT_TRUE(world_.DriveUntilIdle());
        entities_.SelfUpdate();
    }

    EntityManager entities_;
    StreamWorld world_;
};

TEST_F(EntityStoreTest, ANewMoonHasNoFolderUntilTheFirstStore) {
    entities_.LoadInitialEntities();
    entities_.LoadChunkEntities({5, 0, 5});
    EXPECT_EQ(entities_.GetQueuedTotal(), 0u);
    EXPECT_FALSE(fs::exists(EntityFolder()));
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_TRUE(fs::is_directory(EntityFolder()));
    EXPECT_FALSE(fs::exists(FileOfChunk(2, 0))) << "no empty files";
}

TEST_F(EntityStoreTest, StoredCreaturesComeBackWithTheirIdsAndRaiseTheCounter) {
    entities_.AddEntity(NewMob({5, 70, 5}));
    entities_.AddEntity(NewMob({6, 70, 7}, 500));
    entities_.SelfUpdate();
    ASSERT_EQ(entities_.GetEntityCount(), 1u);
    entities_.UnloadEntitiesOfChunks({{0, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u);
    ASSERT_TRUE(fs::exists(FileOfChunk(0, 0)));
    EXPECT_EQ(fs::file_size(FileOfChunk(0, 0)), 66u);

    entities_.LoadChunkEntities({0, 0, 0});
    entities_.SelfUpdate();
    ASSERT_NE(entities_.GetEntityByID(1), nullptr);
    ASSERT_NE(entities_.GetEntityByID(500), nullptr);
    EXPECT_EQ(entities_.GetEntityByID(500)->GetDrawnPosition(), glm::vec3(6, 70, 7));
    EXPECT_EQ(entities_.GetEntityCount(), 500u) << "ids read back are never handed out again";
    entities_.AddEntity(NewMob({5, 70, 5}));
    entities_.SelfUpdate();
    EXPECT_NE(entities_.GetEntityByID(501), nullptr);
}

TEST_F(EntityStoreTest, TheDeadAreNeverStored) {
    GreenMob* dead = NewMob({5, 70, 5});
    dead->Damage(100);
    entities_.AddEntity(dead);
    entities_.AddEntity(NewMob({8, 70, 8}));
    entities_.SelfUpdate();
    entities_.UnloadEntitiesOfChunks({{0, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u) << "the dead body left the world with its chunk";
    // The living mob, and the biogel the dead one still owed, thrown out
    // before the store (queued, so still without an id).
    const EntityFileReading stored = ParseEntityFile(ReadAllBytes(FileOfChunk(0, 0)));
    ASSERT_EQ(stored.records.size(), 2u);
    EXPECT_EQ(stored.records[0].type, EntityType::GREEN_MOB);
    EXPECT_EQ(stored.records[0].ID(), 2u);
    ASSERT_EQ(stored.records[1].type, EntityType::DROPPED_ITEM);
    const DroppedItemData biogel = stored.records[1].As<DroppedItemData>();
    EXPECT_EQ(biogel.item, ItemID::biogel);
    EXPECT_GE(biogel.amount, 1);
    EXPECT_LE(biogel.amount, 3);
}

TEST_F(EntityStoreTest, AStoredChunkKeepsItsRecordsAndGainsNewcomers) {
    // Chunk (2, 0) is on the ring: its entities are stored.
    entities_.AddEntity(NewMob({70, 70, 5}));
    entities_.SelfUpdate();
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    const std::vector<uint8_t> first = ReadAllBytes(FileOfChunk(2, 0));
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(ReadAllBytes(FileOfChunk(2, 0)), first) << "nobody there: the file is untouched";
    entities_.AddEntity(NewMob({71, 70, 6}));
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});  // queued entities count as standing where they are
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{0, 1}));
    EXPECT_EQ(entities_.GetQueuedTotal(), 0u);
}

TEST_F(EntityStoreTest, AnInteriorChunkLeftEmptyLosesItsFile) {
    entities_.AddEntity(NewMob({5, 70, 5}));
    entities_.SelfUpdate();
    entities_.SaveAllEntities();
    ASSERT_TRUE(fs::exists(FileOfChunk(0, 0)));
    entities_.GetEntityByID(1)->SetDrawnPosition({40, 70, 5});  // walks into chunk (1, 0)
    entities_.SaveAllEntities();
    EXPECT_FALSE(fs::exists(FileOfChunk(0, 0)));
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{1}));
    EXPECT_EQ(entities_.GetEntityTotal(), 1u) << "saving keeps everything in the world";
}

TEST(EntityStoreWhileLoading, AMoonLeftBeforeItsFirstPatchIsUpKeepsItsFiles) {
    EntityManager entities;
    StreamWorld world(20261214, &entities);
    entities.SetWildlifeLevel(0.0f);
    fs::create_directories(Storage::MoonFolder(0) / "entities");
    const fs::path file = Storage::MoonFolder(0) / "entities" / "0.dat";
    std::vector<uint8_t> stored;
    GreenMobData record{};
    record.id = 7;
    record.position = {5, 70, 5};
    record.health = 30;
    AppendEntityRecord(stored, EntityType::GREEN_MOB, &record);
    WriteAllBytes(file, stored);
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    EXPECT_TRUE(world.DriveUntilIdle());
    entities.SaveAllEntities();  // the window closed on the loading screen
    EXPECT_EQ(ReadAllBytes(file), stored);
}

TEST_F(EntityStoreTest, AFileThatCannotBeReadIsSetAside) {
    fs::create_directories(EntityFolder());
    {
        std::ofstream(FileOfChunk(3, 3)).put('x');
    }
    fs::resize_file(FileOfChunk(3, 3), MAX_ENTITY_FILE_SIZE + 1);
    world_.chunks.AdjustChunkPatchAround({2, 0, 2}, 1);  // (3, 3) joins the patch
    Settle();
    EXPECT_FALSE(fs::exists(FileOfChunk(3, 3)));
    EXPECT_TRUE(fs::exists(FileOfChunk(3, 3).string() + ".bad"));
}

std::vector<uint8_t> MobRecord(uint64_t id, glm::vec3 position) {
    return FileOf(EntityType::GREEN_MOB, GreenMobData{id, position, 0.0f, 30, {}});
}

// A chunk's file of one sound record (id 7) and one with negative health
// (id 8), with a folder standing at its ".bad" name so that it cannot be set
// aside.
struct UnmovableDamagedFile {
    std::vector<uint8_t> bytes;
    fs::path aside;
};
UnmovableDamagedFile WriteUnmovableDamagedFile(int cx, int cz, glm::vec3 sound, glm::vec3 damaged) {
    std::vector<uint8_t> file = MobRecord(7, sound);
    std::vector<uint8_t> bad = MobRecord(8, damaged);
    Put(bad.data() + 1, 24, -3);  // negative health
    file.insert(file.end(), bad.begin(), bad.end());
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(cx, cz), file);
    const fs::path aside = FileOfChunk(cx, cz).string() + ".bad";
    fs::create_directories(aside / "occupied");
    return {file, aside};
}

TEST_F(EntityStoreTest, AnIdNoMoonReachesIsSkippedAndLeavesTheCounterAlone) {
    entities_.SetEntityCount(40);
    std::vector<uint8_t> file = MobRecord(~0ull, {5, 70, 5});
    const std::vector<uint8_t> sound = MobRecord(12, {6, 70, 6});
    file.insert(file.end(), sound.begin(), sound.end());
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(0, 0), file);
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.AddEntity(NewMob({7, 70, 7}));
    entities_.SelfUpdate();
    EXPECT_EQ(entities_.GetEntityTotal(), 2u);
    EXPECT_NE(entities_.GetEntityByID(12), nullptr);
    EXPECT_NE(entities_.GetEntityByID(41), nullptr) << "the newcomer takes the next id after the saved counter";
    EXPECT_EQ(entities_.GetEntityCount(), 41u);
}

// Puts a file where the entity writer commits its batches: a batch of more
// than one file cannot land until it is removed.
void BlockBatches() {
    fs::create_directories(EntityFolder());
    WriteAllBytes(EntityFolder() / "committed", {1});
}
void UnblockBatches() { fs::remove(EntityFolder() / "committed"); }

// A counter a few ids short of the last one a reader accepts (a damaged moon
// file): the newcomers past it take free ids, never one already stored,
// whether on disk or in a batch the disk has not taken yet, and every one
// of them comes back from its chunk's file.
TEST(EntityStoreIds, ACounterNearTheLastIdLosesNoNewcomer) {
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "stored ids in a pending batch" : "stored ids on disk");
        EntityManager entities;
        StreamWorld world(20261214, &entities);
        entities.SetWildlifeLevel(0.0f);
        world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        ASSERT_TRUE(world.DriveUntilIdle());
        entities.LoadInitialEntities();
        if (pending) {
            entities.AddEntity(NewMob({70, 70, 5}, 1));
            entities.AddEntity(NewMob({70, 70, 40}, 3));
            entities.SelfUpdate();
            BlockBatches();
            entities.UnloadEntitiesOfChunks({{2, 0, 0}, {2, 0, 1}});  // on the ring: stored
            entities.FlushEntityFiles();
        } else {
            std::vector<uint8_t> ring = MobRecord(1, {70, 70, 5});
            const std::vector<uint8_t> third = MobRecord(3, {71, 70, 5});
            ring.insert(ring.end(), third.begin(), third.end());
            fs::create_directories(EntityFolder());
            WriteAllBytes(FileOfChunk(2, 0), ring);  // (2, 0) is on the ring: its entities are stored
        }
        const uint64_t counter = FIRST_IMPOSSIBLE_ENTITY_ID - 5;
        entities.SetEntityCount(counter);
        std::set<uint64_t> ids;
        for (int i = 0; i < 40; ++i) {
            GreenMob* mob = NewMob({2.0f + static_cast<float>(i % 8), 70, 2.0f + static_cast<float>(i / 8)});
            entities.AddEntity(mob);
            entities.SelfUpdate();
            ids.insert(mob->GetID());
        }
        EXPECT_EQ(ids.size(), 40u) << "every newcomer has its own id";
        for (uint64_t id : ids) {
            EXPECT_LT(id, FIRST_IMPOSSIBLE_ENTITY_ID);
            EXPECT_TRUE(id != 1 && id != 3) << id << " is stored already";
        }
        EXPECT_LT(entities.GetEntityCount(), FIRST_IMPOSSIBLE_ENTITY_ID) << "the counter never passes the last id";

        UnblockBatches();
        entities.FlushEntityFiles();
        entities.UnloadEntitiesOfChunks({{0, 0, 0}});
        entities.FlushEntityFiles();
        ASSERT_EQ(entities.GetEntityTotal(), 0u);
        const std::multiset<uint64_t> stored = StoredIDs();
        for (uint64_t id : std::set<uint64_t>(stored.begin(), stored.end())) EXPECT_EQ(stored.count(id), 1u) << id;
        entities.LoadChunkEntities({0, 0, 0});
        entities.SelfUpdate();
        EXPECT_EQ(entities.GetEntityTotal(), 40u) << "no newcomer was lost";
        for (uint64_t id : ids) EXPECT_NE(entities.GetEntityByID(id), nullptr) << id;
    }
}

// A record cut short at the end of a stored chunk's file: newcomers follow
// the last whole record, and the damaged file is kept aside first.
TEST_F(EntityStoreTest, NewcomersFollowTheLastWholeRecordOfACutShortFile) {
    std::vector<uint8_t> file = MobRecord(3, {70, 70, 5});
    const std::vector<uint8_t> cut = MobRecord(4, {71, 70, 5});
    file.insert(file.end(), cut.begin(), cut.begin() + 20);
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(2, 0), file);  // (2, 0) is on the ring: its entities are stored
    entities_.AddEntity(NewMob({72, 70, 6}, 9));
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{3, 9}));
    EXPECT_FALSE(ParseEntityFile(ReadAllBytes(FileOfChunk(2, 0))).cut_short);
    EXPECT_EQ(ReadAllBytes(FileOfChunk(2, 0).string() + ".bad"), file);
}

// A damaged file that cannot be set aside (a folder stands at its ".bad"
// name) is kept byte for byte: its chunk's entities stay in the world, and
// are stored once the file can be set aside.
TEST_F(EntityStoreTest, ADamagedFileThatCannotBeSetAsideIsKeptAndItsEntitiesStay) {
    const auto [file, aside] = WriteUnmovableDamagedFile(0, 0, {5, 70, 5}, {6, 70, 6});
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.SelfUpdate();
    ASSERT_NE(entities_.GetEntityByID(7), nullptr);

    for (int store = 0; store < 2; ++store) {
        entities_.UnloadEntitiesOfChunks({{0, 0, 0}});
        entities_.FlushEntityFiles();
        EXPECT_EQ(ReadAllBytes(FileOfChunk(0, 0)), file) << store;
        EXPECT_NE(entities_.GetEntityByID(7), nullptr) << "not stored, so still in the world";
        entities_.LoadChunkEntities({0, 0, 0});  // the chunk joins again: nothing is read twice
        entities_.SelfUpdate();
        EXPECT_EQ(entities_.GetEntityTotal(), 1u);
    }

    fs::remove_all(aside);
    entities_.UnloadEntitiesOfChunks({{0, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u);
    EXPECT_EQ(ReadAllBytes(aside), file) << "set aside before it was replaced";
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{7}));
}

// A creature read from a damaged file that cannot be set aside keeps its
// record there: when it walks into another chunk that is stored, it stays in
// the world and is written nowhere else, so every visit finds it once.
TEST_F(EntityStoreTest, AWalkerOutOfADamagedFileThatMustStayIsStoredOnce) {
    const fs::path aside = WriteUnmovableDamagedFile(0, 0, {5, 70, 5}, {6, 70, 6}).aside;
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.AddEntity(NewMob({75, 70, 5}, 9));  // stands in chunk (2, 0), on the ring, all along
    entities_.SelfUpdate();
    ASSERT_NE(entities_.GetEntityByID(7), nullptr);
    entities_.GetEntityByID(7)->PlaceAt({70, 70, 5});  // walks into chunk (2, 0)

    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_NE(entities_.GetEntityByID(7), nullptr) << "kept in the world";
    EXPECT_EQ(entities_.GetEntityByID(9), nullptr) << "its neighbour was stored";
    entities_.SaveAllEntities();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{7, 9})) << "the walker stands in its damaged file alone";

    fs::remove_all(aside);
    entities_.UnloadEntitiesOfChunks({{0, 0, 0}, {2, 0, 0}});  // its file set aside, the walker is stored where it is
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{7, 9}));
    EXPECT_EQ(entities_.GetEntityTotal(), 0u);
}

// A file read sound and damaged afterwards, with its ".bad" name taken, is
// first found damaged when a walker of it is stored in another chunk: the
// walker stays in the world and is written nowhere else, and once the file
// can be set aside the next store of the walker's chunk takes its record
// there.
TEST_F(EntityStoreTest, AWalkerOutOfAFileDamagedAfterItWasReadIsStoredOnce) {
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(0, 0), MobRecord(7, {5, 70, 5}));
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.AddEntity(NewMob({75, 70, 5}, 9));  // stands in chunk (2, 0), on the ring, all along
    entities_.SelfUpdate();
    ASSERT_NE(entities_.GetEntityByID(7), nullptr);
    std::vector<uint8_t> damaged = ReadAllBytes(FileOfChunk(0, 0));
    const std::vector<uint8_t> cut = MobRecord(8, {6, 70, 6});
    damaged.insert(damaged.end(), cut.begin(), cut.begin() + 20);
    WriteAllBytes(FileOfChunk(0, 0), damaged);
    const fs::path aside = FileOfChunk(0, 0).string() + ".bad";
    fs::create_directories(aside / "occupied");
    entities_.GetEntityByID(7)->PlaceAt({70, 70, 5});  // walks into chunk (2, 0)

    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_NE(entities_.GetEntityByID(7), nullptr) << "kept in the world";
    EXPECT_EQ(entities_.GetEntityByID(9), nullptr) << "its neighbour was stored";
    EXPECT_EQ(ReadAllBytes(FileOfChunk(0, 0)), damaged) << "the damaged file stays as it is";
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{7, 9})) << "the walker stands in its damaged file alone";

    fs::remove_all(aside);
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(entities_.GetEntityTotal(), 0u) << "the walker was stored where it stands";
    EXPECT_EQ(ReadAllBytes(aside), damaged) << "set aside before its record left it";
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{7, 9}));
}

// A kill may strike between any two batches: an entity read back keeps its
// record in its old file until the batch that stores it elsewhere (or takes
// it out of the world) takes that record out, so it is in exactly one file.
TEST_F(EntityStoreTest, EveryEntityReadBackIsInExactlyOneFileAfterEveryStore) {
    std::vector<uint8_t> file;
    for (uint64_t id = 1; id <= 3; ++id) {
        const std::vector<uint8_t> record = MobRecord(id, {4.0f + id, 70, 5});
        file.insert(file.end(), record.begin(), record.end());
    }
    const std::vector<uint8_t> gold = FileOf(EntityType::DROPPED_ITEM, DroppedItemData{4, {8, 70, 8}, ItemID::gold, 2, 0.0f});
    file.insert(file.end(), gold.begin(), gold.end());
    fs::create_directories(EntityFolder());
    WriteAllBytes(FileOfChunk(0, 0), file);
    entities_.LoadChunkEntities({0, 0, 0});
    entities_.SelfUpdate();
    ASSERT_EQ(entities_.GetEntityTotal(), 4u);

    entities_.GetEntityByID(1)->PlaceAt({70, 70, 5});  // onto the ring, chunk (2, 0)
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{1, 2, 3, 4})) << "stored on the ring, gone from its old file";

    ASSERT_TRUE(entities_.DestroyItemNear(ItemID::gold, {8, 70, 8}, 1.0f));
    entities_.UnloadEntitiesOfChunks({{2, 0, 0}});  // the next store, wherever it is
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{1, 2, 3})) << "taken out of the world, so out of its file";

    entities_.GetEntityByID(2)->PlaceAt({40, 70, 5});  // into chunk (1, 0), whose entities are in the world
    entities_.UnloadEntitiesOfChunks({{0, 0, 0}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{1, 2, 3})) << "its file replaced, the walker's record moved along";
    EXPECT_EQ(ParseEntityFile(ReadAllBytes(FileOfChunk(1, 0))).records.size(), 1u);
    ASSERT_NE(entities_.GetEntityByID(2), nullptr);

    entities_.LoadChunkEntities({1, 0, 0});  // read again while the walker is in the world: no twin
    entities_.SelfUpdate();
    EXPECT_EQ(entities_.GetEntityTotal(), 1u);
}

// A creature read back and killed leaves its file in the batch that stores
// its chunk, while its death runs or once it is over; what it owed is
// stored once.
TEST_F(EntityStoreTest, AKilledCreatureLeavesItsFileWithTheStoreOfItsChunk) {
    struct Store {
        const char* name;
        std::function<void(EntityManager&)> run;
    };
    const Store stores[] = {
        {"patch adjustment", [](EntityManager& e) { e.UnloadEntitiesOfChunks({{0, 0, 0}}); e.FlushEntityFiles(); }},
        {"leaving", [](EntityManager& e) { e.SaveAllEntities(); }},
    };
    for (const Store& store : stores) {
        for (const bool death_done : {false, true}) {
            SCOPED_TRACE(std::string(store.name) + (death_done ? ", death done" : ", death under way"));
            EntityManager entities;
            StreamWorld world(20261214, &entities);
            world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
            ASSERT_TRUE(world.DriveUntilIdle());
            entities.LoadInitialEntities();
            fs::create_directories(EntityFolder());
            WriteAllBytes(FileOfChunk(0, 0), MobRecord(7, {5, 70, 5}));
            entities.LoadChunkEntities({0, 0, 0});
            entities.SelfUpdate();
            Entity* mob = entities.GetEntityByID(7);
            ASSERT_NE(mob, nullptr);
            mob->Damage(100);
            if (death_done) {
                entities.AddEntity(TakePendingDrop(*mob));  // as its update throws it into the world
                entities.Update(5.0f);
                entities.SelfUpdate();
                ASSERT_EQ(entities.GetEntityByID(7), nullptr);
            }
            store.run(entities);
            const EntityFileReading stored = ParseEntityFile(ReadAllBytes(FileOfChunk(0, 0)));
            int biogel = 0;
            for (const EntityRecord& record : stored.records) {
                EXPECT_NE(record.ID(), 7u) << "the dead creature is stored again";
                biogel += record.type == EntityType::DROPPED_ITEM;
            }
            EXPECT_EQ(biogel, 1) << "its loot is stored once";
            fs::remove_all(EntityFolder());
        }
    }
}

// A chunk held beside a damaged file that cannot be set aside is reported
// once however often it is stored; its entities stay in the world after it
// leaves the patch, and leaving the moon says how many were not stored.
TEST_F(EntityStoreTest, AChunkHeldBesideADamagedFileIsReportedOnceAndCountedAtLeaving) {
    const std::vector<uint8_t> file = WriteUnmovableDamagedFile(2, 0, {70, 70, 5}, {71, 70, 6}).bytes;
    world_.chunks.AdjustChunkPatchAround({1, 0, 0}, 1);  // (2, 0) joins the interior: its file is read
    Settle();
    ASSERT_NE(entities_.GetEntityByID(7), nullptr);
    entities_.AddEntity(NewMob({72, 70, 7}, 9));  // walks in

    testing::internal::CaptureStderr();
    for (int adjustment = 0; adjustment < 3; ++adjustment) {
        entities_.UnloadEntitiesOfChunks({{2, 0, 0}});
        entities_.FlushEntityFiles();
    }
    const std::string ring = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(ring.begin(), ring.end(), '\n'), 2) << ring;

    world_.chunks.AdjustChunkPatchAround({-3, 0, 0}, 1);  // (2, 0) leaves the patch
    Settle();
    EXPECT_NE(entities_.GetEntityByID(7), nullptr) << "kept in the world";
    EXPECT_NE(entities_.GetEntityByID(9), nullptr) << "kept in the world";
    testing::internal::CaptureStderr();
    entities_.SaveAllEntities();
    const std::string leaving = testing::internal::GetCapturedStderr();
    EXPECT_NE(leaving.find("2 entities of chunk " + std::to_string(ChunkCoordsToID({2, 0, 0})) + " were not stored"),
              std::string::npos)
        << leaving;
    EXPECT_EQ(ReadAllBytes(FileOfChunk(2, 0)), file);
}

// Batches of entity files land all or nothing: a run killed while staging a
// batch leaves the files as they were, one killed after the batch's commit
// has it finished when the folder is opened again.
TEST(EntityFileBatches, AKilledRunLeavesTheFilesOfOneWholeBatch) {
    TempDataRoot root;
    const fs::path folder = root.Path() / "entities";
    const std::vector<uint8_t> old_a{1, 2, 3}, old_b{4, 5}, new_a{6, 7}, new_c{8};
    struct Case {
        const char* killed;
        const char* stage;
        bool lands;
    };
    const Case cases[] = {{"while staging", "staged", false}, {"after the commit", "committed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        fs::remove_all(folder);
        fs::create_directories(folder / c.stage);
        WriteAllBytes(folder / "1.dat", old_a);
        WriteAllBytes(folder / "2.dat", old_b);
        WriteAllBytes(folder / c.stage / "1.dat", new_a);
        WriteAllBytes(folder / c.stage / "2.dat", {});  // an empty staged file removes its file
        WriteAllBytes(folder / c.stage / "3.dat", new_c);
        EntityFileWriter::Recover(folder);
        EXPECT_EQ(ReadAllBytes(folder / "1.dat"), c.lands ? new_a : old_a);
        EXPECT_EQ(fs::exists(folder / "2.dat"), !c.lands);
        EXPECT_EQ(fs::exists(folder / "3.dat"), c.lands);
        EXPECT_FALSE(fs::exists(folder / "staged"));
        EXPECT_FALSE(fs::exists(folder / "committed"));
    }
    EntityFileWriter writer;
    writer.Commit({{folder / "1.dat", old_a}, {folder / "3.dat", std::nullopt}, {folder / "4.dat", new_c}});
    writer.Flush();
    EXPECT_EQ(ReadAllBytes(folder / "1.dat"), old_a);
    EXPECT_FALSE(fs::exists(folder / "3.dat"));
    EXPECT_EQ(ReadAllBytes(folder / "4.dat"), new_c);
    EXPECT_FALSE(fs::exists(folder / "committed"));
}

// A committed batch one of whose files cannot be put in place (a folder
// stands at its name) is kept, and stalls the writer until it has landed: a
// retry that fails leaves it stalled. A run that ends meanwhile leaves the
// batch committed, and the next opening finishes it once the way is clear.
TEST(EntityFileBatches, ACommittedBatchStaysUntilEveryFileIsInPlace) {
    TempDataRoot root;
    const fs::path folder = root.Path() / "entities";
    fs::create_directories(folder / "2.dat" / "occupied");
    testing::internal::CaptureStderr();
    {
        EntityFileWriter writer;
        writer.Commit({{folder / "1.dat", std::vector<uint8_t>{1}}, {folder / "2.dat", std::vector<uint8_t>{2}}});
        writer.Flush();
        EXPECT_TRUE(writer.Stalled());
        writer.Retry();
        EXPECT_TRUE(writer.Stalled()) << "stalled until the batch lands";
        writer.Flush();  // it tries once more
        EXPECT_TRUE(writer.Stalled());
        EXPECT_EQ(ReadAllBytes(folder / "1.dat"), std::vector<uint8_t>{1});
        EXPECT_EQ(ReadAllBytes(folder / "committed" / "2.dat"), std::vector<uint8_t>{2}) << "the batch is kept";
        bool pending = false;
        EXPECT_EQ(writer.PendingContent(folder / "2.dat", pending), std::vector<uint8_t>{2});
        EXPECT_TRUE(pending);
    }  // the run ends with the batch still committed
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Could not store the entities"), std::string::npos) << err;
    EXPECT_EQ(ReadAllBytes(folder / "committed" / "2.dat"), std::vector<uint8_t>{2});

    fs::remove_all(folder / "2.dat");
    EntityFileWriter::Recover(folder);  // the next opening
    EXPECT_EQ(ReadAllBytes(folder / "1.dat"), std::vector<uint8_t>{1});
    EXPECT_EQ(ReadAllBytes(folder / "2.dat"), std::vector<uint8_t>{2});
    EXPECT_FALSE(fs::exists(folder / "committed"));
}

// The writer tells of refusals once a spell: a batch refused on its first
// try and on every retry makes one spell, a landing ends it, and the next
// refusal begins another.
TEST(EntityFileBatches, RefusalsAreToldOncePerSpell) {
    TempDataRoot root;
    const fs::path folder = root.Path() / "entities";
    const auto block_file_two = [&] {
        fs::remove_all(folder / "2.dat");
        fs::create_directories(folder / "2.dat" / "occupied");
    };
    const auto refusals = std::make_shared<WriteRefusals>();
    testing::internal::CaptureStderr();
    EntityFileWriter writer(refusals);
    const auto store = [&](uint8_t content) {
        writer.Commit({{folder / "1.dat", std::vector<uint8_t>{content}}, {folder / "2.dat", std::vector<uint8_t>{content}}});
        writer.Flush();
    };
    block_file_two();
    store(1);
    writer.Flush();  // tried again, refused again
    EXPECT_TRUE(writer.Stalled());
    EXPECT_EQ(refusals->SpellsBegun(), 1u);

    fs::remove_all(folder / "2.dat");
    writer.Flush();
    EXPECT_FALSE(writer.Stalled());
    EXPECT_EQ(refusals->SpellsBegun(), 1u) << "a landing tells nothing";

    block_file_two();
    store(2);
    EXPECT_EQ(refusals->SpellsBegun(), 2u) << "a refusal after a landing";
    fs::remove_all(folder / "2.dat");
    writer.Flush();
    testing::internal::GetCapturedStderr();
}

// While batches cannot be committed (a file stands where the committed
// folder goes), nothing is dropped: the failure is reported, the entities of
// later stores stay in the world, also those of a store right after a held
// one, whose retry is still running, and everything lands once the way is
// clear.
TEST_F(EntityStoreTest, BatchesThatCannotCommitLoseNobody) {
    for (int i = 0; i < 4; ++i) entities_.AddEntity(NewMob({5.0f + 32.0f * (i % 2), 70, 5.0f + 32.0f * (i / 2)}));
    entities_.SelfUpdate();
    BlockBatches();
    testing::internal::CaptureStderr();
    entities_.UnloadEntitiesOfChunks({{0, 0, 0}, {1, 0, 0}});
    entities_.FlushEntityFiles();
    entities_.UnloadEntitiesOfChunks({{0, 0, 1}});
    entities_.UnloadEntitiesOfChunks({{1, 0, 1}});
    entities_.FlushEntityFiles();
    entities_.UnloadEntitiesOfChunks({{0, 0, 1}, {1, 0, 1}});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Could not store the entities"), std::string::npos) << err;
    const std::string stay = "Entities stay in the world";
    EXPECT_NE(err.find(stay), std::string::npos) << err;
    EXPECT_EQ(err.find(stay), err.rfind(stay)) << "said once a stall:\n" << err;
    EXPECT_EQ(entities_.GetEntityTotal(), 2u) << "the later stores kept their entities in the world";

    UnblockBatches();
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{1, 2})) << "the first batch landed";
    entities_.UnloadEntitiesOfChunks({{0, 0, 1}, {1, 0, 1}});
    entities_.FlushEntityFiles();
    EXPECT_EQ(StoredIDs(), (std::multiset<uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(entities_.GetEntityTotal(), 0u);
}

}  // namespace
