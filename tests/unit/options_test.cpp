// Options file: exact default bytes, short files, padding, mended values and
// the temp-and-rename write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "options.h"
#include "storage.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The 24-byte image written on first start. The tests below overwrite single positions: 12 for
// render distance, 16 to 20 for flag bytes, and 21 to 23 for padding.
const std::vector<uint8_t> DEFAULT_BYTES = {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F,
                                            0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

class OptionsFileTest : public ::testing::Test {
protected:
    // OptionsManager is called through the class and keeps its options between calls. Resetting
    // them to Options{} stops one test's values from leaking into the next; InitStorage points
    // Storage::USER_DATA into the temporary root.
    void SetUp() override {
        root_.InitStorage();
        OptionsManager::SetOptions(Options{});
    }
    fs::path File() const { return Storage::USER_DATA / "options.dat"; }
    TempDataRoot root_;
};

// Raw four bytes of a float in host order, used to build a file piece by piece.
std::vector<uint8_t> FloatBytes(float f) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}

}  // namespace

TEST_F(OptionsFileTest, FirstStartWritesTheDefaultBytes) {
    OptionsManager::Init();
    EXPECT_EQ(ReadAllBytes(File()), DEFAULT_BYTES);
}

// A 10-byte file holds the whole sfx and music floats plus the low two bytes of sensitivity.
// Everything it does not reach comes from the default image.
TEST_F(OptionsFileTest, ShortFileReplacesOnlyTheBytesItCovers) {
    std::vector<uint8_t> bytes = FloatBytes(0.25f);
    const auto music = FloatBytes(0.75f);
    bytes.insert(bytes.end(), music.begin(), music.end());
    bytes.push_back(0x11);  // low bytes of sensitivity
    bytes.push_back(0x22);
    WriteAllBytes(File(), bytes);
    OptionsManager::Init();
    const Options o = OptionsManager::GetOptions();
    EXPECT_FLOAT_EQ(o.sfx_volume, 0.25f);
    EXPECT_FLOAT_EQ(o.music_volume, 0.75f);
    uint32_t sensitivity_bits;
    std::memcpy(&sensitivity_bits, &o.sensitivity, 4);
    // The low half, 0x2211, is read from the file; the high half, 0x3F80, is still the default
    // image's.
    EXPECT_EQ(sensitivity_bits, 0x3F802211u);
    EXPECT_EQ(o.render_distance, 3);
    EXPECT_TRUE(o.show_fog);
    EXPECT_FALSE(o.vsync);
}

// Bytes 21 to 23 are padding. Their values are read, kept and written back unchanged instead of
// being zeroed.
TEST_F(OptionsFileTest, PaddingBytesSurviveAReadAndWrite) {
    std::vector<uint8_t> bytes = DEFAULT_BYTES;
    bytes[21] = 0xAB;
    bytes[22] = 0xCD;
    bytes[23] = 0xEF;
    WriteAllBytes(File(), bytes);
    OptionsManager::Init();
    OptionsManager::SaveOptions();
    EXPECT_EQ(ReadAllBytes(File()), bytes);
}

// SetOptions changes only the options in memory, so the file keeps the defaults until SaveOptions.
// After the save, byte 12 holds render distance 7 and byte 19 holds the fullscreen flag.
TEST_F(OptionsFileTest, SetOptionsChangesTheFileOnlyAtSave) {
    OptionsManager::Init();
    Options o = OptionsManager::GetOptions();
    o.render_distance = 7;
    o.fullscreen = true;
    OptionsManager::SetOptions(o);
    EXPECT_EQ(OptionsManager::GetOptions().render_distance, 7);
    EXPECT_EQ(ReadAllBytes(File()), DEFAULT_BYTES);
    OptionsManager::SaveOptions();
    const auto saved = ReadAllBytes(File());
    ASSERT_EQ(saved.size(), 24u);
    EXPECT_EQ(saved[12], 7);
    EXPECT_EQ(saved[19], 1);
}

// Two saves in a row leave exactly one regular file in the user data folder, so no temporary file
// from the temp-and-rename write survives.
TEST_F(OptionsFileTest, WriteLeavesNoStrayFiles) {
    OptionsManager::Init();
    OptionsManager::SaveOptions();
    OptionsManager::SaveOptions();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Storage::USER_DATA))
        if (entry.is_regular_file()) ++files;
    EXPECT_EQ(files, 1);
}

// A file the game cannot read may still hold the player's settings: it is
// kept beside (or, when that fails, in place) and never saved over.
TEST_F(OptionsFileTest, UnreadableFileIsKeptNotReplacedByTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool aside_blocked;
    };
    // A 24-byte image that differs from DEFAULT_BYTES, so a kept file that had been replaced by
    // the defaults would show.
    const std::vector<uint8_t> settings = {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F,
                                           0x09, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    // A 1 MiB file whose first 24 bytes are the settings above.
    const auto oversized = [&](const fs::path& p) {
        std::vector<uint8_t> big = settings;
        big.resize(1 << 20, 0);
        WriteAllBytes(p, big);
    };
    const auto no_access = [&](const fs::path& p) {
        WriteAllBytes(p, settings);
        fs::permissions(p, fs::perms::none);
    };
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
    std::vector<Case> cases = {{"oversized", oversized, false},
                               {"a FIFO", fifo, false},
                               {"oversized, nowhere to set it aside", oversized, true}};
    // The root user bypasses permission bits, so the mode-000 case is added only for other users.
    if (geteuid() != 0) cases.push_back({"mode 000", no_access, false});  // root reads it anyway
    for (const Case& c : cases) {
        fs::remove_all(File());
        fs::remove_all(Storage::USER_DATA / "options.dat.bad");
        c.make(File());
        // An occupied directory at options.dat.bad blocks the set-aside. The original must then
        // stay at options.dat and must not be saved over.
        if (c.aside_blocked) fs::create_directories(Storage::USER_DATA / "options.dat.bad" / "occupied");
        // symlink_status reads the type without opening the path, so a FIFO is recorded without
        // waiting on it.
        const fs::file_status original = fs::symlink_status(File());
        const uintmax_t original_size = fs::is_regular_file(original) ? fs::file_size(File()) : 0;

        testing::internal::CaptureStderr();
        OptionsManager::Init();
        OptionsManager::SaveOptions();  // the program's exit
        testing::internal::GetCapturedStderr();

        // The original's type, and its size for regular files, must reappear wherever it was kept.
        // The defaults land in options.dat only when the set-aside succeeded.
        const fs::path kept = c.aside_blocked ? File() : Storage::USER_DATA / "options.dat.bad";
        EXPECT_EQ(fs::symlink_status(kept).type(), original.type()) << c.name;
        if (fs::is_regular_file(original)) EXPECT_EQ(fs::file_size(kept), original_size) << c.name;
        if (!c.aside_blocked) EXPECT_EQ(ReadAllBytes(File()), DEFAULT_BYTES) << c.name;
        std::error_code ec;
        // Restores owner permissions on whatever was kept. The error-code overload keeps this from
        // throwing for kinds where it fails.
        fs::permissions(kept, fs::perms::owner_all, ec);
    }
}

// Raw bytes to copy into the default image at the offset, and the values expected after decoding.
struct GarbageCase {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
    float sfx, music, sensitivity;
    int render_distance;
    bool fog;
};

class OptionsGarbageTest : public ::testing::TestWithParam<GarbageCase> {};

// Decodes the patched image, checks every mended value against the case, and then re-encodes it:
// flag bytes 16 to 20 must come out as 0 or 1.
TEST_P(OptionsGarbageTest, ValuesThatWouldBreakTheGameAreMended) {
    const GarbageCase& c = GetParam();
    std::vector<uint8_t> file = DEFAULT_BYTES;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + c.offset);
    std::array<uint8_t, 3> padding{};
    const Options o = DecodeOptions(file.data(), file.size(), padding);
    EXPECT_FLOAT_EQ(o.sfx_volume, c.sfx);
    EXPECT_FLOAT_EQ(o.music_volume, c.music);
    EXPECT_FLOAT_EQ(o.sensitivity, c.sensitivity);
    EXPECT_EQ(o.render_distance, c.render_distance);
    EXPECT_EQ(o.show_fog, c.fog);
    // Whatever was read, what gets written back holds only 0 or 1 in flag bytes.
    const OptionsBytes out = EncodeOptions(o, padding);
    for (int i = 16; i <= 20; ++i) EXPECT_LE(out[i], 1);
}

// A huge render distance ends at 12 and a negative one at 1. A music volume that is too loud ends
// at 1.0, while a NaN or infinite volume falls back to the default 0.5. A garbage flag byte reads
// as true.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsGarbageTest,
    ::testing::Values(
        GarbageCase{"RenderDistanceHuge", 12, {0xFF, 0xFF, 0x00, 0x00}, 0.5f, 0.5f, 1.0f, 12, true},
        GarbageCase{"RenderDistanceNegative", 12, {0xFF, 0xFF, 0xFF, 0xFF}, 0.5f, 0.5f, 1.0f, 1, true},
        GarbageCase{"SfxNaN", 0, {0x00, 0x00, 0xC0, 0x7F}, 0.5f, 0.5f, 1.0f, 3, true},
        GarbageCase{"MusicInfinite", 4, {0x00, 0x00, 0x80, 0x7F}, 0.5f, 0.5f, 1.0f, 3, true},
        GarbageCase{"MusicTooLoud", 4, {0x00, 0x00, 0x20, 0x41}, 0.5f, 1.0f, 1.0f, 3, true},
        GarbageCase{"SensitivityNegative", 8, {0x00, 0x00, 0x80, 0xBF}, 0.5f, 0.5f, 0.0f, 3, true},
        GarbageCase{"FlagByteGarbage", 16, {0x7F}, 0.5f, 0.5f, 1.0f, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Storage::Init runs twice on the same root: the first start builds the tree and the second must
// find it intact. Both set USER_DATA to the same base with four moon slots and a screenshots
// folder, and SHADERS lies in an assets folder.
TEST(StorageTest, FirstAndSecondStartBuildTheFolderTree) {
    TempDataRoot root;
    for (int start = 0; start < 2; ++start) {
        Storage::Init();
        const fs::path base = root.Path() / "Dustreach";
        EXPECT_EQ(Storage::USER_DATA, base);
        EXPECT_TRUE(fs::is_directory(base / "moons"));
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_TRUE(fs::is_directory(base / "moons" / ("moon" + std::to_string(slot))));
        EXPECT_TRUE(fs::is_directory(base / "screenshots"));
    }
    EXPECT_EQ(Storage::SHADERS.filename(), "shaders");
    EXPECT_EQ(Storage::SHADERS.parent_path().filename(), "assets");
}
