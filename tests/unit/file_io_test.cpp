// Saving through file_io: damaged files set aside (or truthfully left in
// place), stale temporary files of killed runs removed, live ones kept, and
// the rename hook told of every rename.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "file_io.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh fixture, so every path built from Folder() lives under that test's own
// TempDataRoot and no test sees another's files.
class FileIoTest : public testing::Test {
protected:
    TempDataRoot root_;
    fs::path Folder() const { return root_.Path(); }
};

// The damaged file is renamed to its own name plus ".bad" in the same folder. Success is reported
// both by the true return and by "kept it as" on stderr, and the bytes must arrive unchanged.
TEST_F(FileIoTest, DamagedFileIsKeptAsBadBesideItsPlace) {
    const fs::path path = Folder() / "moon.dat";
    WriteAllBytes(path, {1, 2, 3});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SetAsideDamagedFile(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("kept it as"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadAllBytes(Folder() / "moon.dat.bad"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(FileIoTest, FailedSetAsideLeavesTheFileAndSaysSo) {
    const fs::path path = Folder() / "moon.dat";
    WriteAllBytes(path, {9, 9});
    // When the rename fails, the call returns false and stderr says "left it in place" and never
    // "kept it as". The original bytes stay readable at the old path.
    fs::create_directories(Folder() / "moon.dat.bad" / "occupied");  // a rename target that cannot be replaced
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SetAsideDamagedFile(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("left it in place"), std::string::npos) << err;
    EXPECT_EQ(err.find("kept it as"), std::string::npos) << err;
    EXPECT_EQ(ReadAllBytes(path), (std::vector<uint8_t>{9, 9}));
}

// Temporary names have the form "<name>.tmp<pid>_<n>". stale_sub uses pid 1 and is still expected
// to go, so only this process's own pid keeps a temporary file. Each name in kept breaks the
// pattern: no pid, a non-numeric counter, an empty pid, or a ".bad" suffix after it.
TEST_F(FileIoTest, StaleTemporaryFilesGoAndEverythingElseStays) {
    const std::string own = std::to_string(getpid());
    const fs::path sub = Folder() / "chunks";
    fs::create_directories(sub);
    const fs::path stale_top = Folder() / "moon.dat.tmp999999999_0";
    const fs::path stale_sub = sub / "12.chunk.tmp1_42";
    const fs::path live = Folder() / ("player.dat.tmp" + own + "_3");
    const fs::path kept[] = {Folder() / "moon.dat", Folder() / "notes.tmp", Folder() / "a.tmp12_x",
                             Folder() / "a.tmp_3", sub / "12.chunk", sub / "12.chunk.tmp7_1.bad", live};
    for (const fs::path& p : kept) WriteAllBytes(p, {1});
    WriteAllBytes(stale_top, {1});
    WriteAllBytes(stale_sub, {1});

    // With false only the top folder is swept, so the stale file in chunks must survive until the
    // second call passes true.
    RemoveStaleTemporaryFiles(Folder(), false);
    EXPECT_FALSE(fs::exists(stale_top));
    EXPECT_TRUE(fs::exists(stale_sub)) << "subfolders were not asked for";

    RemoveStaleTemporaryFiles(Folder(), true);
    EXPECT_FALSE(fs::exists(stale_sub));
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

// After a successful atomic write the folder holds exactly one regular file, so no temporary file
// is left behind. Writing into a folder that does not exist returns false.
TEST_F(FileIoTest, AtomicWriteLeavesNoTemporaryFile) {
    const fs::path path = Folder() / "options.dat";
    ASSERT_TRUE(WriteFileAtomically(path, "abc", 3));
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(WriteFileAtomically(Folder() / "missing" / "x.dat", "abc", 3));
}

// What the rename hook was told, in order.
std::vector<std::pair<fs::path, RenameMoment>> renames_told;

// The hook target is a plain function, so the calls are gathered in the namespace-level
// renames_told, which each case clears before it runs.
void RecordRename(const fs::path& renamed_to, RenameMoment moment) { renames_told.emplace_back(renamed_to, moment); }

// Both kinds of rename must tell the hook exactly twice, BEFORE and then AFTER. Each call names
// the destination (moon.dat or moon.dat.bad), not the source.
TEST_F(FileIoTest, TheRenameHookIsToldJustBeforeAndJustAfterEachRename) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> rename;
        const char* renamed_to;
    };
    const Case cases[] = {
        {"an atomic write", [](const fs::path& path) { return WriteFileAtomically(path, "abc", 3); }, "moon.dat"},
        {"a damaged file set aside", [](const fs::path& path) { return SetAsideDamagedFile(path); }, "moon.dat.bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = Folder() / "moon.dat";
        WriteAllBytes(path, {1, 2});
        renames_told.clear();
        SetRenameHook(RecordRename);
        testing::internal::CaptureStderr();
        // stderr is captured only so the set-aside message does not reach the test output. The
        // captured text is fetched and dropped on the next line, which ends the capture.
        EXPECT_TRUE(c.rename(path));
        testing::internal::GetCapturedStderr();
        // The hook is cleared before the expectations run, so a failed check cannot leave
        // RecordRename installed for later tests.
        SetRenameHook(nullptr);
        const fs::path target = Folder() / c.renamed_to;
        EXPECT_EQ(renames_told, (std::vector<std::pair<fs::path, RenameMoment>>{{target, RenameMoment::BEFORE},
                                                                                {target, RenameMoment::AFTER}}));
    }
}

}  // namespace
