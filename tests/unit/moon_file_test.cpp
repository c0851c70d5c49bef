// Opening a slot's "moon.dat": damaged files are set aside or, when that
// fails, left untouched; a fog colour that is not one the game drew is drawn
// afresh; stale temporary files of a killed save go.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "constants.h"
#include "entity_files.h"
#include "green_mob.h"
#include "moon.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class MoonFileTest : public testing::Test {
protected:
    // SetUp creates the slot directory "moon2" under the temporary root, so each test can write
    // moon.dat, the entities folders or stray temporary files into it straight away.
    void SetUp() override { fs::create_directories(Slot()); }
    fs::path Slot() const { return root_.Path() / "moon2"; }
    fs::path File() const { return Slot() / "moon.dat"; }

    // Encodes the settings into the fixed moon image and copies it into a vector, so it can be
    // written with WriteAllBytes and compared with what ReadAllBytes returns.
    static std::vector<uint8_t> Bytes(const MoonSettings& s) {
        const MoonBytes b = EncodeMoonSettings(s);
        return {b.begin(), b.end()};
    }
    // Decodes file bytes with default settings as the fallback and drops the problem report; the
    // tests use it to see what OpenMoonFile wrote back to disk.
    static MoonSettings Stored(const std::vector<uint8_t>& bytes) {
        return DecodeMoonSettings(bytes.data(), bytes.size(), MoonSettings{}).settings;
    }

    // Owns the temporary directory that Slot() builds on through Path().
    TempDataRoot root_;
};

// Each case writes a moon.dat with seed 5 and one fog colour. The seed must survive every case and
// the opened fog must have alpha 1. Only the sound colour is compared exactly, because a colour
// drawn afresh is not known to the test.
TEST_F(MoonFileTest, FogNeverDrawnOrMendedIsDrawnAfresh) {
    const glm::vec4 drawn(0.9f, 0.5f, 0.135f, 1.0f);
    struct Case {
        const char* name;
        glm::vec4 fog;
        bool redrawn;
    };
    const Case cases[] = {
        {"a drawn colour", drawn, false},
        {"all zero (never saved)", glm::vec4(0.0f), true},
        {"alpha zero", glm::vec4(0.9f, 0.5f, 0.135f, 0.0f), true},
        {"alpha out of range", glm::vec4(0.9f, 0.5f, 0.135f, 7.0f), true},
        {"red NaN", glm::vec4(std::nanf(""), 0.5f, 0.135f, 1.0f), true},
    };
    for (const Case& c : cases) {
        MoonSettings s;
        s.seed = 5;
        s.base_fog_color = c.fog;
        WriteAllBytes(File(), Bytes(s));
        // The damage reports that OpenMoonFile prints are captured and thrown away, so they do not
        // clutter the test output.
        testing::internal::CaptureStderr();
        const OpenedMoonFile opened = OpenMoonFile(Slot(), MoonSettings{});
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened.settings.seed, 5u) << c.name;
        EXPECT_EQ(opened.settings.base_fog_color.a, 1.0f) << c.name;
        if (!c.redrawn) {
            EXPECT_EQ(opened.settings.base_fog_color, drawn) << c.name;
        }
        // Damaged cases leave moon.dat.bad behind. A leftover would block the next case's
        // set-aside and leave its file in place, as the test on blocked set-asides shows, so it is
        // removed; removing a missing path is harmless.
        fs::remove(Slot() / "moon.dat.bad");
    }
}

TEST_F(MoonFileTest, UnreadableFileGetsAFogWithAlpha) {
    // A directory sitting at moon.dat's path exists but cannot be read. It must be renamed to
    // moon.dat.bad, still a directory, and a fresh moon.dat must be written.
    fs::create_directories(File());  // exists, cannot be read as a file
    testing::internal::CaptureStderr();
    const OpenedMoonFile opened = OpenMoonFile(Slot(), MoonSettings{});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened.settings.base_fog_color.a, 1.0f);
    EXPECT_TRUE(fs::is_directory(Slot() / "moon.dat.bad"));
    // The fog stored in the fresh file equals the fog returned by the open, so a later open reads
    // the same colour that was drawn now.
    EXPECT_EQ(Stored(ReadAllBytes(File())).base_fog_color, opened.settings.base_fog_color);
}

TEST_F(MoonFileTest, RepairedFileStoresItsFreshFog) {
    MoonSettings s;
    s.base_fog_color = glm::vec4(std::nanf(""));
    WriteAllBytes(File(), Bytes(s));
    testing::internal::CaptureStderr();
    const OpenedMoonFile opened = OpenMoonFile(Slot(), MoonSettings{});
    testing::internal::GetCapturedStderr();
    // The set-aside succeeded, so the damaged file is no longer in place. moon.dat.bad holds the
    // original bytes exactly, and moon.dat holds the fog drawn afresh.
    EXPECT_FALSE(opened.damaged_file_in_place);
    EXPECT_EQ(ReadAllBytes(Slot() / "moon.dat.bad"), Bytes(s));
    EXPECT_EQ(Stored(ReadAllBytes(File())).base_fog_color, opened.settings.base_fog_color);
}

TEST_F(MoonFileTest, DamagedFileThatCannotBeSetAsideIsLeftUntouched) {
    std::vector<uint8_t> damaged = Bytes(MoonSettings{});
    // Cutting the 64-byte image to 20 bytes makes the file damaged: a short file is reported as a
    // problem when decoded.
    damaged.resize(20);
    WriteAllBytes(File(), damaged);
    // A non-empty directory at moon.dat.bad cannot be replaced by a rename, so the damaged file
    // has nowhere to go. It must then stay byte for byte, and the report must not claim it was
    // kept under the other name.
    fs::create_directories(Slot() / "moon.dat.bad" / "occupied");
    testing::internal::CaptureStderr();
    const OpenedMoonFile opened = OpenMoonFile(Slot(), MoonSettings{});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(opened.damaged_file_in_place);
    EXPECT_EQ(ReadAllBytes(File()), damaged);
    EXPECT_EQ(err.find("kept it as"), std::string::npos) << err;
}

// Opening a FIFO for reading waits until a writer appears. OpenMoonFile therefore runs on another
// thread with a 60-second limit, so a waiting open fails the test instead of hanging it.
TEST_F(MoonFileTest, AFifoInPlaceOfTheFileIsSetAsideWithoutWaitingOnIt) {
    ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
    MoonSettings given;
    given.seed = 77;
    testing::internal::CaptureStderr();
    auto opening = std::async(std::launch::async, [&] { return OpenMoonFile(Slot(), given); });
    if (opening.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Opening the write end without blocking gives a stuck reader its writer, and closing it
        // lets that read see end of file. This lets wait() return, so the test can fail instead of
        // blocking forever in the future's destructor.
        const int writer = open(File().c_str(), O_WRONLY | O_NONBLOCK);  // lets the stuck read end
        if (writer >= 0) close(writer);
        opening.wait();
        testing::internal::GetCapturedStderr();
        FAIL() << "opening the slot waited on the FIFO";
    }
    const OpenedMoonFile opened = opening.get();
    testing::internal::GetCapturedStderr();
    // The settings passed in serve as the fallback: seed 77 comes from `given`, and the freshly
    // written moon.dat stores it too.
    EXPECT_EQ(opened.settings.seed, 77u);
    EXPECT_TRUE(fs::is_fifo(Slot() / "moon.dat.bad"));
    EXPECT_EQ(Stored(ReadAllBytes(File())).seed, 77u);
}

// A counter past the last id no moon reaches is damage: the moon goes on
// from the highest id its entity files hold, those of a batch a killed run
// committed included; the last sound one is kept.
TEST_F(MoonFileTest, AnEntityCounterPastTheLastIdGoesOnFromTheStoredIds) {
    fs::create_directories(Slot() / "entities" / "committed");
    // Builds one entity file out of green mob records, one record per id, using
    // AppendEntityRecord.
    const auto mobs = [](std::initializer_list<uint64_t> ids) {
        std::vector<uint8_t> file;
        for (uint64_t id : ids) {
            GreenMobData record{};
            record.id = id;
            record.position = {5, 70, 5};
            record.health = 30;
            AppendEntityRecord(file, EntityType::GREEN_MOB, &record);
        }
        return file;
    };
    // The highest stored id, 900, sits only in the committed batch, while 0.dat stops at 300. A
    // recovered counter of 900 therefore shows that committed files are scanned too.
    WriteAllBytes(Slot() / "entities" / "0.dat", mobs({7, 300, 12}));
    WriteAllBytes(Slot() / "entities" / "committed" / "5.dat", mobs({900}));
    struct Case {
        uint64_t counter;
        uint64_t opened;
        bool damaged;
    };
    // FIRST_IMPOSSIBLE_ENTITY_ID and ~0 are damage: the counter goes on from 900, the file is set
    // aside and a report is printed. FIRST_IMPOSSIBLE_ENTITY_ID - 1 and 5000 are sound and kept as
    // written.
    for (const Case c : {Case{FIRST_IMPOSSIBLE_ENTITY_ID, 900, true}, Case{~0ull, 900, true},
                         Case{FIRST_IMPOSSIBLE_ENTITY_ID - 1, FIRST_IMPOSSIBLE_ENTITY_ID - 1, false},
                         Case{5000, 5000, false}}) {
        SCOPED_TRACE(c.counter);
        // Clears the previous case's set-aside file, so the existence check reflects only this
        // case.
        fs::remove(Slot() / "moon.dat.bad");
        MoonSettings s;
        // A drawn fog colour keeps the counter as the only possible damage in each case.
        s.base_fog_color = {0.9f, 0.5f, 0.135f, 1.0f};
        s.entity_count = c.counter;
        WriteAllBytes(File(), Bytes(s));
        testing::internal::CaptureStderr();
        const OpenedMoonFile opened = OpenMoonFile(Slot(), MoonSettings{});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened.settings.entity_count, c.opened);
        EXPECT_EQ(Stored(ReadAllBytes(File())).entity_count, c.opened);
        EXPECT_EQ(fs::exists(Slot() / "moon.dat.bad"), c.damaged);
        // stderr stays empty exactly when nothing was damaged, so a sound file opens without a
        // report.
        EXPECT_EQ(err.empty(), !c.damaged) << err;
    }
}

// No moon.dat exists here. Opening the slot must still remove temporary-named files both in the
// slot and in its chunks subfolder.
TEST_F(MoonFileTest, StaleTemporaryFilesOfTheSlotAreRemoved) {
    fs::create_directories(Slot() / "chunks");
    WriteAllBytes(Slot() / "moon.dat.tmp999999999_0", {1});
    WriteAllBytes(Slot() / "chunks" / "5.chunk.tmp999999999_7", {1});
    OpenMoonFile(Slot(), MoonSettings{});
    EXPECT_FALSE(fs::exists(Slot() / "moon.dat.tmp999999999_0"));
    EXPECT_FALSE(fs::exists(Slot() / "chunks" / "5.chunk.tmp999999999_7"));
}

}  // namespace
