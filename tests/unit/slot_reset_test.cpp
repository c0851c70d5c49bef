// Resetting a slot is one step: a run killed while it deletes the slot leaves
// the old slot whole (killed before the slot is renamed away) or nothing of
// it (after) once the game starts again, never a slot that reads unexplored
// but still holds the old moon's chunks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "storage.h"
#include "test_support.h"
#include "ui_reset_moon_menu.h"

namespace fs = std::filesystem;

namespace {

constexpr int SLOT = 1;
constexpr int CHUNK_FILES = 3000;
constexpr int ENTITY_FILES = 600;

fs::path Slot() { return Storage::MoonFolder(SLOT); }

// A played slot: its two records and many chunk and entity files.
void FillSlot() {
    fs::create_directories(Slot() / "chunks");
    fs::create_directories(Slot() / "entities");
    WriteAllBytes(Slot() / "moon.dat", std::vector<uint8_t>(64, 1));
    WriteAllBytes(Slot() / "player.dat", std::vector<uint8_t>(560, 2));
    for (int i = 0; i < CHUNK_FILES; ++i) WriteAllBytes(Slot() / "chunks" / (std::to_string(i) + ".chunk"), {3, 4});
    for (int i = 0; i < ENTITY_FILES; ++i) WriteAllBytes(Slot() / "entities" / (std::to_string(i) + ".dat"), {5});
}

int CountFiles(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        count += it->is_regular_file(ec);
    return count;
}

// Everything in the moons folder but the four slot folders.
std::vector<std::string> StrayEntries() {
    std::vector<std::string> stray;
    for (const fs::directory_entry& e : fs::directory_iterator(Storage::MOONS)) {
        const std::string name = e.path().filename().string();
        if (name != "moon0" && name != "moon1" && name != "moon2" && name != "moon3") stray.push_back(name);
    }
    return stray;
}

// The files in what is left of slots renamed away to be removed.
int LeftoverFiles() {
    int count = 0;
    for (const std::string& name : StrayEntries()) count += CountFiles(Storage::MOONS / name);
    return count;
}

TEST(SlotResetChild, DeletesTheSlot) {
    if (!ChildTestRun()) GTEST_SKIP() << "run by AKillWhileResettingLeavesTheOldSlotWholeOrNothing";
    Storage::Init();
    StopAtPauseOfParent();
    EXPECT_TRUE(DeleteMoonSlot(SLOT));
}

TEST(SlotReset, AKillWhileResettingLeavesTheOldSlotWholeOrNothing) {
    constexpr int WHOLE = CHUNK_FILES + ENTITY_FILES + 2;
    struct Case {
        const char* killed;
        RenameMoment moment;  // of the slot's rename to its leftover name
        int slot_files_at_kill;
        int leftover_files_at_kill;
        int slot_files_after_start;
    };
    const Case cases[] = {
        {"before the slot is renamed away", RenameMoment::BEFORE, WHOLE, 0, WHOLE},
        {"after the slot is renamed away", RenameMoment::AFTER, 0, WHOLE, 0},
    };
    TempDataRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        root.InitStorage();
        FillSlot();
        ASSERT_TRUE(RunChildTestUntilPaused("SlotResetChild.DeletesTheSlot", {".removing", c.moment, 0}));
        EXPECT_EQ(CountFiles(Slot()), c.slot_files_at_kill);
        EXPECT_EQ(LeftoverFiles(), c.leftover_files_at_kill);
        root.InitStorage();  // the next start
        EXPECT_EQ(CountFiles(Slot()), c.slot_files_after_start);
        EXPECT_TRUE(fs::is_directory(Slot()));
        EXPECT_EQ(StrayEntries(), std::vector<std::string>{});
    }
}

TEST(SlotReset, ResetLeavesNothingBehindAndStartRemovesLeftovers) {
    TempDataRoot root;
    root.InitStorage();
    FillSlot();
    EXPECT_TRUE(DeleteMoonSlot(SLOT));
    EXPECT_FALSE(fs::exists(Slot()));
    EXPECT_EQ(StrayEntries(), std::vector<std::string>{});

    // What a killed reset left: the renamed slot, half removed.
    const fs::path leftover = Storage::MOONS / "moon2.removing999999999_4";
    fs::create_directories(leftover / "chunks");
    WriteAllBytes(leftover / "chunks" / "7.chunk", {1, 1});
    const fs::path unrelated = Storage::MOONS / "moon2.removing_notes";
    WriteAllBytes(unrelated, {1});
    root.InitStorage();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_TRUE(fs::is_directory(Slot()));
}

}  // namespace
