// Leaving a moon: the writes reach the disk in the background, and once they
// have, every edit, the player's record and "moon.dat" are there; the slot
// is opened again only after its last write; a run killed while leaving
// (at a chosen chunk file) keeps every edit of the save before it, and one
// killed as its entity files are committed keeps every creature in exactly
// one file, as of the save before or as of that leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "block_array.h"
#include "chunk_file.h"
#include "coordinates.h"
#include "entity_files_support.h"
#include "entity_store.h"
#include "green_mob.h"
#include "moon.h"
#include "moon_slot.h"
#include "options.h"
#include "player_record.h"
#include "slot_saves.h"
#include "storage.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using entity_files_support::NewMob;
using entity_files_support::WorldIDs;

constexpr int SLOT = 3;
constexpr int RENDER_DISTANCE = 2;
constexpr int PATCH_CHUNKS = (2 * RENDER_DISTANCE + 3) * (2 * RENDER_DISTANCE + 3);
constexpr glm::ivec3 MARK_IN_CHUNK(16, 120, 16);
constexpr glm::ivec3 CREATURE_IN_CHUNK(8, 121, 8);
constexpr size_t CREATURE_EVERY_NTH_CHUNK = 4;

void UseRenderDistance() {
    Options options = OptionsManager::GetOptions();
    options.render_distance = RENDER_DISTANCE;
    OptionsManager::SetOptions(options);
}

bool DriveUntilIdle(Moon& moon) {
    ChunkManager& chunks = moon.GetChunkManager();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!chunks.IsIdle()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        chunks.HandleChunkJobs();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The slot entered, its patch loaded with its entities (as the frame does)
// and `mark` placed in every chunk of it.
std::unique_ptr<Moon> EnterAndMarkEveryChunk(BlockID mark) {
    MoonSettings settings;
    settings.seed = 424242;
    std::unique_ptr<Moon> moon = LoadMoon(SLOT, settings);
    EXPECT_TRUE(DriveUntilIdle(*moon));
    moon->GetEntityManager().LoadInitialEntities();
    ChunkManager& chunks = moon->GetChunkManager();
    for (Chunk* chunk : chunks.GetAllChunks())
        chunks.HandlePlayerModification(chunk->GetCoords() * CHUNK_SIZE + MARK_IN_CHUNK, mark);
    EXPECT_TRUE(DriveUntilIdle(*moon));
    return moon;
}

// The chunks of the patch whose entities are in the world, in a fixed order.
std::vector<glm::ivec3> InnerChunks(Moon& moon) {
    std::vector<glm::ivec3> inner;
    for (const Chunk* chunk : moon.GetChunkManager().GetAllChunks())
        if (!chunk->IsBorderChunk()) inner.push_back(chunk->GetCoords());
    std::sort(inner.begin(), inner.end(),
              [](glm::ivec3 a, glm::ivec3 b) { return std::tie(a.x, a.z) < std::tie(b.x, b.z); });
    return inner;
}

glm::vec3 CreatureSpotIn(glm::ivec3 chunk) { return glm::vec3(chunk * CHUNK_SIZE + CREATURE_IN_CHUNK); }

// A creature in every few inner chunks, from the `first`, registered at once.
void AddCreatures(Moon& moon, size_t first) {
    const std::vector<glm::ivec3> inner = InnerChunks(moon);
    for (size_t i = first; i < inner.size(); i += CREATURE_EVERY_NTH_CHUNK)
        moon.GetEntityManager().AddEntity(NewMob(CreatureSpotIn(inner[i])));
    moon.GetEntityManager().SelfUpdate();
}

// The creature of the lowest id walks to the inner chunk `to`.
void MoveFirstCreature(Moon& moon, size_t to) {
    EntityManager& entities = moon.GetEntityManager();
    entities.GetEntityByID(*WorldIDs(entities).begin())->PlaceAt(CreatureSpotIn(InnerChunks(moon)[to]));
}

// The child tells its parent the ids its world held as it left the moon:
// the first time, saved whole, and the second time, killed while saving.
fs::path WorldIDsFile(const std::string& leave) { return Storage::USER_DATA / ("world_ids_" + leave); }

void RecordWorldIDs(Moon& moon, const std::string& leave) {
    std::ofstream out(WorldIDsFile(leave));
    for (uint64_t id : WorldIDs(moon.GetEntityManager())) out << id << '\n';
}

std::vector<uint64_t> RecordedWorldIDs(const std::string& leave) {
    std::ifstream in(WorldIDsFile(leave));
    return {std::istream_iterator<uint64_t>(in), std::istream_iterator<uint64_t>()};
}

// The mark stored in each readable chunk file of the slot.
std::vector<BlockID> StoredMarks() {
    std::vector<BlockID> marks;
    std::vector<BlockID> blocks(BLOCKS_IN_CHUNK);
    std::error_code ec;
    for (fs::directory_iterator it(Storage::MoonFolder(SLOT) / "chunks", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".chunk" || !LoadChunkFromDisk(it->path(), blocks.data())) continue;
        marks.push_back(blocks[GetChunkIndex(MARK_IN_CHUNK.x, MARK_IN_CHUNK.y, MARK_IN_CHUNK.z)]);
    }
    return marks;
}

int CountTemporaryFiles() {
    int count = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(Storage::MoonFolder(SLOT)))
        count += e.path().filename().string().find(".tmp") != std::string::npos;
    return count;
}

class LeavingMoon : public testing::Test {
protected:
    void SetUp() override {
        root_.InitStorage();
        UseRenderDistance();
    }
    void TearDown() override { OptionsManager::SetOptions(Options{}); }

    TempDataRoot root_;
};

TEST_F(LeavingMoon, EveryEditIsOnDiskOnceTheSlotOpensAgain) {
    std::unique_ptr<Moon> moon = EnterAndMarkEveryChunk(BlockID::beacon);
    const glm::vec3 stood(3.5f, 90.25f, -7.0f);
    moon->GetPlayer()->PlaceAt(stood);
    SaveAndLeaveMoon(std::move(moon));

    // Entered again at once: the slot opens only once the last save is on disk.
    moon = LoadMoon(SLOT, MoonSettings{});
    EXPECT_FALSE(SlotSaves::IsSaving(SLOT));
    EXPECT_EQ(moon->GetPlayer()->GetBodyPosition(), stood);
    EXPECT_EQ(StoredMarks(), std::vector<BlockID>(PATCH_CHUNKS, BlockID::beacon));
    EXPECT_EQ(moon->GetSettings().seed, 424242u);
    EXPECT_EQ(CountTemporaryFiles(), 0);
    ASSERT_TRUE(DriveUntilIdle(*moon));
    EXPECT_EQ(moon->GetChunkManager().GetBlockAt(MARK_IN_CHUNK), BlockID::beacon);
    RespawnAndLeaveMoon(std::move(moon));
    SlotSaves::WaitFor(SLOT);
    const std::vector<uint8_t> record = ReadAllBytes(PlayerFilePath(SLOT));
    ASSERT_EQ(record.size(), PLAYER_FILE_SIZE);
    EXPECT_EQ(DecodePlayerData(record.data()).data.position, PLAYER_SPAWN_POSITION);
}

// Every block array of a visit is given back once its save is on disk, so
// visits do not pile memory up.
TEST_F(LeavingMoon, TenVisitsGiveEveryBlockArrayBack) {
    const size_t before = LiveBlockArrays();
    for (int visit = 1; visit <= 10; ++visit) {
        std::unique_ptr<Moon> moon = EnterAndMarkEveryChunk(BlockID::beacon);
        EXPECT_GE(LiveBlockArrays(), before + PATCH_CHUNKS);
        SaveAndLeaveMoon(std::move(moon));
        SlotSaves::WaitFor(SLOT);
        ASSERT_EQ(LiveBlockArrays(), before) << "after visit " << visit;
    }
}

// A record the slot was opened with that is damaged, and that could not be
// set aside because something stands at "player.dat.bad", survives leaving.
TEST_F(LeavingMoon, ADamagedRecordThatCouldNotBeSetAsideIsNeverWrittenOver) {
    PlayerData out_of_range;
    out_of_range.health = 5000;
    const PlayerBytes mended = EncodePlayerData(out_of_range);
    const std::vector<uint8_t> damaged_records[] = {{1, 2, 3}, {mended.begin(), mended.end()}};
    for (const std::vector<uint8_t>& damaged : damaged_records) {
        WriteAllBytes(PlayerFilePath(SLOT), damaged);
        fs::create_directories(Storage::MoonFolder(SLOT) / "player.dat.bad" / "occupied");
        testing::internal::CaptureStderr();
        std::unique_ptr<Moon> moon = LoadMoon(SLOT, MoonSettings{});
        SaveAndLeaveMoon(std::move(moon));
        SlotSaves::WaitFor(SLOT);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadAllBytes(PlayerFilePath(SLOT)), damaged) << damaged.size() << " bytes";
        EXPECT_NE(err.find("Did not save the player"), std::string::npos) << err;
    }
}

// The entities are stored by the slot's saver, in order with its other
// writes, not while the moon is left.
TEST_F(LeavingMoon, TheEntityFilesAreWrittenByTheSlotsSaver) {
    std::unique_ptr<Moon> moon = LoadMoon(SLOT, MoonSettings{});
    ASSERT_TRUE(DriveUntilIdle(*moon));
    moon->GetEntityManager().AddEntity(new GreenMob({0, {5.0f, 70.0f, 5.0f}, 0.0f, 30, {}}));
    std::promise<void> open;
    SlotSaves::Queue(SLOT, [gate = open.get_future().share()] {
        gate.wait();
        return true;
    });
    SaveAndLeaveMoon(std::move(moon));
    const fs::path file = Storage::MoonFolder(SLOT) / "entities" / "0.dat";
    EXPECT_FALSE(fs::exists(file)) << "written while leaving";
    open.set_value();
    SlotSaves::WaitFor(SLOT);
    EXPECT_EQ(ReadAllBytes(file).size(), 33u) << "the creature's record";
}

// A leave whose writes the disk refuses reaches the frame as one refused
// save of its slot, once the slot's whole save has ended; a leave that
// lands does not, nor one whose refused writes lose nothing (chunks without
// changes, which come back the same from the terrain).
TEST_F(LeavingMoon, ARefusedSaveIsToldOnceItHasEnded) {
    const fs::path slot = Storage::MoonFolder(SLOT);
    const fs::path blocker = slot / "blocker";  // stands in the way of a rename
    struct Case {
        const char* name;
        bool edit;
        std::function<void()> refuse;
        void (*leave)(std::unique_ptr<Moon>);
        bool told;
    };
    const Case cases[] = {
        {"every write lands", true, [] {}, SaveAndLeaveMoon, false},
        {"the edited chunks' files are refused", true, [&] { RefuseWritesIn(slot / "chunks"); }, SaveAndLeaveMoon,
         true},
        {"only chunks without changes are refused", false, [&] { RefuseWritesIn(slot / "chunks"); },
         SaveAndLeaveMoon, false},
        {"the entity files are refused", false, [&] { RefuseWritesIn(EntityFolderOf(slot)); }, SaveAndLeaveMoon,
         true},
        {"moon.dat is refused", false,
         [&] {
             fs::remove(slot / "moon.dat");
             fs::create_directories(slot / "moon.dat" / "occupied");
         },
         SaveAndLeaveMoon, true},
        {"the player's record is refused on the way out through the death screen", false,
         [&] {
             fs::remove(PlayerFilePath(SLOT));
             fs::create_directories(slot / "player.dat" / "occupied");
             fs::create_directories(slot / "player.dat.bad" / "occupied");
         },
         RespawnAndLeaveMoon, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotSaves::WaitForAll();
        SlotSaves::TakeRefusedSaves();
        fs::remove_all(slot);
        std::unique_ptr<Moon> moon = c.edit ? EnterAndMarkEveryChunk(BlockID::beacon) : LoadMoon(SLOT, MoonSettings{});
        ASSERT_TRUE(DriveUntilIdle(*moon));
        moon->GetEntityManager().LoadInitialEntities();
        moon->GetEntityManager().AddEntity(NewMob(CreatureSpotIn({0, 0, 0})));
        moon->GetEntityManager().SelfUpdate();
        fs::create_directories(EntityFolderOf(slot));
        c.refuse();
        testing::internal::CaptureStderr();
        c.leave(std::move(moon));
        SlotSaves::WaitFor(SLOT);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(SlotSaves::TakeRefusedSaves(), c.told ? std::vector<int>{SLOT} : std::vector<int>{});
    }
}

// The child: one save that completes, then more edits, more creatures, one
// of them moved to another chunk, and a leave that stops where the parent
// says, to be killed there.
TEST(LeavingMoonChild, SavesThenLeavesAgain) {
    if (!ChildTestRun()) GTEST_SKIP() << "run by the kill tests of LeavingMoon";
    Storage::Init();
    UseRenderDistance();
    std::unique_ptr<Moon> moon = EnterAndMarkEveryChunk(BlockID::beacon);
    AddCreatures(*moon, 0);
    RecordWorldIDs(*moon, "saved");
    SaveAndLeaveMoon(std::move(moon));
    SlotSaves::WaitFor(SLOT);
    moon = EnterAndMarkEveryChunk(BlockID::glass);
    AddCreatures(*moon, CREATURE_EVERY_NTH_CHUNK / 2);
    MoveFirstCreature(*moon, 1);
    RecordWorldIDs(*moon, "leaving");
    StopAtPauseOfParent();
    SaveAndLeaveMoon(std::move(moon));
    SlotSaves::WaitFor(SLOT);
}

// Runs the child on a fresh slot until it stops at `pause` and kills it.
bool KillChildWhileLeaving(const RenamePause& pause) {
    std::error_code ec;
    fs::remove_all(Storage::MoonFolder(SLOT), ec);
    return RunChildTestUntilPaused("LeavingMoonChild.SavesThenLeavesAgain", pause);
}

TEST_F(LeavingMoon, KillWhileLeavingKeepsEveryEditOfTheSaveBefore) {
    // Killed as the leave starts, after its first chunk file, and halfway.
    for (const int stored_before_kill : {0, 1, PATCH_CHUNKS / 2}) {
        SCOPED_TRACE(testing::Message() << "killed after " << stored_before_kill << " chunk files");
        ASSERT_TRUE(KillChildWhileLeaving({".chunk", RenameMoment::BEFORE, stored_before_kill}));
        const std::vector<BlockID> marks = StoredMarks();
        EXPECT_EQ(marks.size(), static_cast<size_t>(PATCH_CHUNKS));
        EXPECT_EQ(std::count(marks.begin(), marks.end(), BlockID::glass), stored_before_kill);
        EXPECT_EQ(std::count(marks.begin(), marks.end(), BlockID::beacon), PATCH_CHUNKS - stored_before_kill);
        const std::vector<uint8_t> record = ReadAllBytes(PlayerFilePath(SLOT));
        ASSERT_EQ(record.size(), PLAYER_FILE_SIZE);
        EXPECT_EQ(DecodePlayerData(record.data()).problem, "");
        const std::vector<uint8_t> settings = ReadAllBytes(Storage::MoonFolder(SLOT) / "moon.dat");
        ASSERT_EQ(settings.size(), MOON_FILE_SIZE);
        EXPECT_EQ(DecodeMoonSettings(settings.data(), settings.size(), MoonSettings{}).settings.seed, 424242u);

        EXPECT_GE(CountTemporaryFiles(), 1);  // the chunk files it was killed before renaming
        Moon* reopened = new Moon(SLOT, MoonSettings{});  // clears what the killed run left half written
        EXPECT_EQ(CountTemporaryFiles(), 0);
        delete reopened;
        SlotSaves::WaitFor(SLOT);
    }
}

// The leave's entity files are staged in a folder of their own that one
// rename commits. Killed just before it, the folder opened again holds the
// creatures of the save before; just after it, those of the leave; either
// way each in exactly one file.
TEST_F(LeavingMoon, KillAtTheEntityCommitKeepsEachCreatureInExactlyOneFile) {
    struct Case {
        RenameMoment moment;  // of the rename of "entities/staged" to "entities/committed"
        const char* world_kept;
    };
    const Case cases[] = {{RenameMoment::BEFORE, "saved"}, {RenameMoment::AFTER, "leaving"}};
    const fs::path entities = EntityFolderOf(Storage::MoonFolder(SLOT));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "killed " << (c.moment == RenameMoment::BEFORE ? "before" : "after")
                                        << " the commit");
        ASSERT_TRUE(KillChildWhileLeaving({"committed", c.moment, 0}));
        EXPECT_EQ(fs::is_directory(entities / "staged"), c.moment == RenameMoment::BEFORE);
        EXPECT_EQ(fs::is_directory(entities / "committed"), c.moment == RenameMoment::AFTER);
        const std::vector<uint64_t> saved = RecordedWorldIDs("saved");
        ASSERT_GT(RecordedWorldIDs("leaving").size(), saved.size());
        ASSERT_FALSE(saved.empty());

        EntityStore reopened;
        reopened.Open(entities);
        std::vector<uint64_t> stored = reopened.StoredIDs();  // one per record: a creature filed twice shows twice
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, RecordedWorldIDs(c.world_kept));
        EXPECT_FALSE(fs::exists(entities / "staged"));
        EXPECT_FALSE(fs::exists(entities / "committed"));
    }
}

}  // namespace
