// A disk that refuses chunk files for a while and then takes them again costs
// the player nothing: an edited chunk whose write is refused keeps its
// blocks, comes back with them and reaches the disk once it can, and a long
// flight while every write is refused keeps only the edited chunks' files.
// Every kept file gets its turn at the retries, the refusals make one spell
// while anything kept waits, and standard error names only the chunks whose
// changes are lost.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chunk_file.h"
#include "chunk_saver.h"
#include "stream_driver.h"
#include "write_refusals.h"

namespace fs = std::filesystem;

namespace {

constexpr glm::ivec3 MARK_IN_CHUNK(3, 120, 3);

glm::ivec3 MarkIn(int chunk_x) { return glm::ivec3(chunk_x * CHUNK_SIZE, 0, 0) + MARK_IN_CHUNK; }

fs::path ChunkFileOf(int moon_id, int chunk_x) { return ChunkFilePath(moon_id, ChunkCoordsToID({chunk_x, 0, 0})); }

// The block at the mark of a chunk as its file on disk holds it.
BlockID StoredMark(int moon_id, int chunk_x) {
    std::vector<BlockID> blocks(BLOCKS_IN_CHUNK);
    if (!LoadChunkFromDisk(ChunkFileOf(moon_id, chunk_x), blocks.data())) return BlockID::air;
    return blocks[GetChunkIndex(MARK_IN_CHUNK.x, MARK_IN_CHUNK.y, MARK_IN_CHUNK.z)];
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A non-empty folder where a file goes: no write of the file lands.
void BlockPath(const fs::path& path) { fs::create_directories(path / "in the way"); }

// Renames to one watched path, counted from the saver's threads.
std::atomic<int> renames_to_watched{0};
fs::path watched_path;  // set before the hook, which only reads it
bool free_watched_from_second_rename = false;

void CountRenamesToWatched(const fs::path& renamed_to, RenameMoment moment) {
    if (moment != RenameMoment::BEFORE || renamed_to != watched_path) return;
    if (++renames_to_watched >= 2 && free_watched_from_second_rename) fs::remove_all(watched_path);
}

// Watches renames to `path` while it lives; with `free_from_second`, the
// second and later renames find the path free.
class RenameWatch {
public:
    explicit RenameWatch(const fs::path& path, bool free_from_second = false) {
        watched_path = path;
        free_watched_from_second_rename = free_from_second;
        renames_to_watched = 0;
        SetRenameHook(CountRenamesToWatched);
    }
    ~RenameWatch() { SetRenameHook(nullptr); }
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    int Count() const { return renames_to_watched.load(); }
};

ChunkSaveJob JobFor(const fs::path& path, bool unsaved) {
    static const std::vector<BlockID> blocks(BLOCKS_IN_CHUNK, BlockID::dirt);
    return {path, CopyOfBlocks(blocks.data()), unsaved};
}

// The patch at distance 1 around chunk (0, 0), loaded.
void LoadFirstPatch(StreamWorld& world) {
    world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
}

// The patch moved to chunk (`chunk_x`, 0), every job done.
void MoveTo(StreamWorld& world, int chunk_x) {
    world.chunks.AdjustChunkPatchAround({chunk_x, 0, 0}, 1);
    ASSERT_TRUE(world.DriveUntilIdle());
}

// `block` placed at the mark of chunk (`chunk_x`, 0), every job done.
void Mark(StreamWorld& world, int chunk_x, BlockID block) {
    world.chunks.HandlePlayerModification(MarkIn(chunk_x), block);
    ASSERT_TRUE(world.DriveUntilIdle());
}

// Drives the world until the chunk files it keeps for a refusing disk number `files`.
bool WaitForRefusedFiles(StreamWorld& world, size_t files) {
    return StepUntil([&] { return world.chunks.GetRefusedChunkFiles().files == files; },
                     [&] {
                         world.chunks.HandleChunkJobs();
                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     });
}

// An edit of chunk (0, 0) whose write is refused (a folder stands where its
// file goes): the chunk comes back with it, before or after the disk takes
// writes again, and it is on disk once the moon is left and in the world
// when it is entered again. A chunk that came back from its kept file and
// is edited again keeps the newer edit, whether it stays, leaves again
// while the disk refuses, or leaves again once the disk takes writes.
TEST(StreamRefusedWrites, AnEditSurvivesARefusedWrite) {
    enum class EditedAgain { NO, AND_STAYS, AND_LEAVES_WHILE_REFUSED, AND_LEAVES_ONCE_TAKEN };
    struct Case {
        const char* name;
        bool recovers_while_away;
        bool comes_back;
        EditedAgain edited_again;
    };
    const Case cases[] = {
        {"comes back while the disk still refuses", false, true, EditedAgain::NO},
        {"comes back once the disk takes writes again", true, true, EditedAgain::NO},
        {"the moon is left once the disk takes writes again", true, false, EditedAgain::NO},
        {"comes back, is edited again and stays", false, true, EditedAgain::AND_STAYS},
        {"comes back, is edited again and leaves while the disk refuses", false, true,
         EditedAgain::AND_LEAVES_WHILE_REFUSED},
        {"comes back, is edited again and leaves once the disk takes writes", false, true,
         EditedAgain::AND_LEAVES_ONCE_TAKEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamWorld world;
        LoadFirstPatch(world);
        Mark(world, 0, BlockID::beacon);
        const fs::path blocker = ChunkFileOf(StreamWorld::SLOT, 0);
        fs::create_directories(blocker / "in the way");
        bool refusing = true;
        const auto take_writes_again = [&] {
            if (refusing) fs::remove_all(blocker);
            refusing = false;
        };

        testing::internal::CaptureStderr();
        MoveTo(world, 8);
        ASSERT_TRUE(WaitForRefusedFiles(world, 1));
        if (c.recovers_while_away) {
            take_writes_again();
            MoveTo(world, 9);  // other chunks' writes land, and the refused one is tried again
            MoveTo(world, 10);
            EXPECT_TRUE(WaitForRefusedFiles(world, 0)) << "the kept file reaches the disk while the moon is played";
            EXPECT_EQ(StoredMark(StreamWorld::SLOT, 0), BlockID::beacon);
        }
        if (c.comes_back) {
            MoveTo(world, 0);
            EXPECT_EQ(world.chunks.GetBlockAt(MarkIn(0)), BlockID::beacon) << "the chunk came back without its edit";
        }
        BlockID newest = BlockID::beacon;
        if (c.edited_again != EditedAgain::NO) {
            Mark(world, 0, BlockID::glass);
            newest = BlockID::glass;
        }
        if (c.edited_again == EditedAgain::AND_LEAVES_ONCE_TAKEN) take_writes_again();
        if (c.edited_again == EditedAgain::AND_LEAVES_WHILE_REFUSED || c.edited_again == EditedAgain::AND_LEAVES_ONCE_TAKEN)
            MoveTo(world, 8);
        take_writes_again();
        world.Leave();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Could not write chunk file"), std::string::npos) << err;
        EXPECT_EQ(StoredMark(StreamWorld::SLOT, 0), newest) << "not on disk once the moon is left";

        world.Enter();
        world.chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        ASSERT_TRUE(world.DriveUntilIdle());
        EXPECT_EQ(world.chunks.GetBlockAt(MarkIn(0)), newest) << "lost after entering again";
    }
}

// A flight of 64 chunks at distance 1 while every chunk write is refused:
// over three hundred chunks leave the patch, but only the three edited on
// the way are kept, as encoded files, and once the disk takes writes again
// they reach it. (The benchmark flies 200 chunks and measures what is kept.)
TEST(StreamRefusedWrites, AFlightWhileEveryWriteIsRefusedKeepsOnlyTheEditedChunks) {
    constexpr int FLIGHT = 64;
    constexpr int EDIT_EVERY = 16;  // chunks 16, 32 and 48 leave edited; 64 stays in the map
    StreamWorld world;
    LoadFirstPatch(world);
    RefuseWritesIn(world.ChunkFolder());

    testing::internal::CaptureStderr();
    std::vector<int> edited;
    for (int x = 1; x <= FLIGHT; ++x) {
        if (x % EDIT_EVERY == 0) {
            world.chunks.HandlePlayerModification(MarkIn(x), BlockID::beacon);
            edited.push_back(x);
        }
        world.chunks.AdjustChunkPatchAround({x, 0, 0}, 1);
        ASSERT_TRUE(world.DriveUntilIdle());
    }
    const size_t left_edited = edited.size() - 1;
    ASSERT_TRUE(WaitForRefusedFiles(world, left_edited));
    const RefusedChunkFiles kept = world.chunks.GetRefusedChunkFiles();
    RecordProperty("kept_bytes", static_cast<int>(kept.bytes));
    // Each kept file is the run-length file, far below the 128 KiB of its blocks.
    EXPECT_LT(kept.bytes, left_edited * BLOCKS_IN_CHUNK / 4) << kept.bytes << " bytes kept";

    TakeWritesAgainIn(world.ChunkFolder());
    world.Leave();
    testing::internal::GetCapturedStderr();
    for (int x : edited) EXPECT_EQ(StoredMark(StreamWorld::SLOT, x), BlockID::beacon) << "chunk " << x;
}

// Leaving with every chunk file refused: the edited chunk is named as
// lost, and the chunks without changes, which lose nothing, take one line.
TEST(StreamRefusedWrites, LeavingNamesOnlyTheChunksWhoseChangesAreLost) {
    StreamWorld world;
    LoadFirstPatch(world);
    Mark(world, 0, BlockID::beacon);
    RefuseWritesIn(world.ChunkFolder());
    testing::internal::CaptureStderr();
    world.Leave();
    const std::string err = testing::internal::GetCapturedStderr();
    TakeWritesAgainIn(world.ChunkFolder());
    EXPECT_EQ(CountOf(err, "Could not write chunk file " + ChunkFileOf(StreamWorld::SLOT, 0).string() +
                               "; the changes to that chunk are lost"),
              1u)
        << err;
    EXPECT_EQ(CountOf(err, "the changes to that chunk are lost"), 1u) << err;
    EXPECT_EQ(CountOf(err, "Could not write 24 chunk file(s) without changes"), 1u) << err;
    EXPECT_EQ(CountOf(err, "\n"), 2u) << err;
}

// A chunk that came back from its kept file is written right after the
// kept file when the moon is left: the kept file's last try being refused
// loses nothing when that write lands, and the save is not refused.
TEST(StreamRefusedWrites, AKeptFileWhoseChunkIsWrittenRightAfterItIsNotLost) {
    StreamWorld world;
    LoadFirstPatch(world);
    Mark(world, 0, BlockID::beacon);
    const fs::path path = ChunkFileOf(StreamWorld::SLOT, 0);
    BlockPath(path);
    testing::internal::CaptureStderr();
    MoveTo(world, 8);
    ASSERT_TRUE(WaitForRefusedFiles(world, 1));
    MoveTo(world, 0);
    SlotSaves::WaitForAll();
    SlotSaves::TakeRefusedSaves();
    {
        const RenameWatch watch(path, true);  // the kept file's last try is refused, the chunk's write lands
        world.Leave();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(err, "are lost"), 0u) << err;
    EXPECT_TRUE(SlotSaves::TakeRefusedSaves().empty());
    EXPECT_EQ(StoredMark(StreamWorld::SLOT, 0), BlockID::beacon);
}

// While the disk refuses chunk files, the refusals of chunks without
// changes are said in one line; once the disk has taken chunk files again,
// a new spell of refusals gets a line of its own.
TEST(StreamRefusedWrites, RefusedChunksWithoutChangesAreSaidOnceASpell) {
    StreamWorld world;
    LoadFirstPatch(world);
    const auto fly = [&](int from, int to) {
        for (int x = from; x <= to; ++x) MoveTo(world, x);
    };
    // Every chunk that left before the patch reached `x` is on disk: the
    // saver writes them in the order they left, the column x - 3 last.
    const auto written_up_to = [&](int x) {
        const auto column_stored = [&] {
            const auto stored = world.StoredChunks();
            for (int z = -2; z <= 2; ++z)
                if (!stored.contains({x - 3, z})) return false;
            return true;
        };
        return StepUntil(column_stored, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    };
    testing::internal::CaptureStderr();
    RefuseWritesIn(world.ChunkFolder());
    fly(1, 4);
    TakeWritesAgainIn(world.ChunkFolder());
    fly(5, 6);
    ASSERT_TRUE(written_up_to(6));
    RefuseWritesIn(world.ChunkFolder());
    fly(7, 10);
    TakeWritesAgainIn(world.ChunkFolder());
    world.Leave();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(err, "which has no changes"), 2u) << err;
    EXPECT_EQ(CountOf(err, "\n"), 2u) << err;
}

// Two kept files, each refused once; one path is freed and another chunk's
// write lands. The freed one reaches the disk while the game goes on,
// whichever of the two comes first in the saver's order.
TEST(ChunkSaverRetries, AFileTheDiskKeepsRefusingHoldsBackNoOther) {
    for (const bool stuck_first : {true, false}) {
        SCOPED_TRACE(stuck_first ? "the stuck file comes first" : "the freed file comes first");
        const TempDataRoot root;
        const fs::path folder = root.Path() / "chunks";
        const fs::path stuck = folder / (stuck_first ? "1.chunk" : "2.chunk");
        const fs::path freed = folder / (stuck_first ? "2.chunk" : "1.chunk");
        BlockPath(stuck);
        BlockPath(freed);
        testing::internal::CaptureStderr();
        ChunkSaver saver;
        saver.Submit(JobFor(stuck, true));
        saver.Submit(JobFor(freed, true));
        saver.WaitForFile(stuck);
        saver.WaitForFile(freed);
        ASSERT_EQ(saver.Kept().files, 2u);

        fs::remove_all(freed);
        saver.Submit(JobFor(folder / "3.chunk", false));
        EXPECT_TRUE(StepUntil([&] { return saver.Kept().files == 1; },
                              [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); },
                              std::chrono::seconds(10 * CHUNK_WRITE_RETRY_MS / 1000)))
            << "the freed file waits behind the stuck one";
        EXPECT_TRUE(fs::is_regular_file(freed));
        saver.Stop();
        testing::internal::GetCapturedStderr();
    }
}

// One kept file the disk keeps refusing, tried again after each of three
// other chunks' files lands: one spell of refusals, not four. Once it
// lands the spell is over, and a new refusal begins the next.
TEST(ChunkSaverRetries, OneKeptFileRefusedAcrossLandingsIsOneSpell) {
    const TempDataRoot root;
    const fs::path folder = root.Path() / "chunks";
    const fs::path stuck = folder / "1.chunk";
    BlockPath(stuck);
    const auto refusals = std::make_shared<WriteRefusals>();
    testing::internal::CaptureStderr();
    const RenameWatch watch(stuck);
    ChunkSaver saver(refusals);
    saver.Submit(JobFor(stuck, true));
    saver.WaitForFile(stuck);
    EXPECT_EQ(refusals->SpellsBegun(), 1u);
    for (int landing = 0; landing < 3; ++landing) {
        const int tries = watch.Count();
        const fs::path other = folder / (std::to_string(10 + landing) + ".chunk");
        saver.Submit(JobFor(other, false));
        saver.WaitForFile(other);
        ASSERT_TRUE(fs::is_regular_file(other));
        ASSERT_TRUE(StepUntil([&] { return watch.Count() > tries; },
                              [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }))
            << "the kept file is tried again after a landing";
    }
    EXPECT_EQ(refusals->SpellsBegun(), 1u);

    fs::remove_all(stuck);
    ASSERT_TRUE(StepUntil([&] { return saver.Kept().files == 0; },
                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }));
    const fs::path next = folder / "2.chunk";
    BlockPath(next);
    saver.Submit(JobFor(next, true));
    saver.WaitForFile(next);
    EXPECT_EQ(refusals->SpellsBegun(), 2u);
    fs::remove_all(next);
    saver.Stop();
    testing::internal::GetCapturedStderr();
}

}  // namespace
