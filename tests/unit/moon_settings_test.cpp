// The "moon.dat" image: exact layout, zero padding, and mending of damaged
// files.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "constants.h"
#include "moon_clock.h"
#include "moon_settings.h"

namespace {

// Gives every field a value that differs from the defaults, with both flags true and all eight
// seed bytes distinct. A round trip that dropped, swapped or truncated a field would then show.
MoonSettings Sample() {
    MoonSettings s;
    s.base_fog_color = {0.9f, 0.25f, 0.135f, 1.0f};
    s.seed = 0x0123456789abcdefULL;
    s.entity_count = 77;
    s.world_time = 1234.5;
    s.skybox_phase = -0.75f;
    s.tree_cover = 0.1f;
    s.terrain_roughness = 0.2f;
    s.wildlife_level = 0.3f;
    s.is_creative = true;
    s.skybox_reversed = true;
    return s;
}

// The default image is exactly 64 little-endian bytes. Only world time and the three 0.5 fields
// are non-zero; the flags and trailing padding are zero.
TEST(MoonSettingsFile, LayoutOfTheDefaults) {
    const MoonBytes bytes = EncodeMoonSettings(MoonSettings{});
    const uint8_t expected[64] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // fog colour
        0, 0, 0, 0, 0, 0, 0, 0,                                        // seed
        0, 0, 0, 0, 0, 0, 0, 0,                                        // entity count
        0, 0, 0, 0, 0, 0, 0x45, 0x40,                                  // 42.0
        0, 0, 0, 0,                                                    // sky phase
        0, 0, 0, 0x3f, 0, 0, 0, 0x3f, 0, 0, 0, 0x3f,                   // three halves
        0, 0, 0, 0, 0, 0, 0, 0,                                        // flags, padding
    };
    // The comparison covers all 64 bytes, so the padding must be zero as well.
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 64), 0);
}

TEST(MoonSettingsFile, RoundTripKeepsEveryField) {
    const MoonSettings s = Sample();
    const MoonBytes bytes = EncodeMoonSettings(s);
    // Bytes 56 and 57 are the two flags written as 1, and bytes 58 to 63 are padding that must
    // stay zero even when every field is set.
    EXPECT_EQ(bytes[56], 1);
    EXPECT_EQ(bytes[57], 1);
    for (size_t i = 58; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;

    const DecodedMoonSettings back = DecodeMoonSettings(bytes.data(), bytes.size(), MoonSettings{});
    EXPECT_TRUE(back.problem.empty());
    // Re-encoding the decoded settings gives back identical bytes, and no problem is reported.
    // Every field, flags included, is therefore read back from a sound image.
    EXPECT_EQ(EncodeMoonSettings(back.settings), bytes);
}

// Encodes Sample() and overwrites sizeof(T) bytes at the offset with the value's raw bytes, so T
// picks the width. For example, With(32, -5.0) writes an 8-byte double over world time, and
// With<uint8_t>(56, 9) writes one flag byte.
template <typename T>
MoonBytes With(size_t offset, T value) {
    MoonBytes bytes = EncodeMoonSettings(Sample());
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
    return bytes;
}

// Each case damages one field. Decoding must report a problem and still return settings with every
// field in range, not just the damaged one, while the sound seed is kept.
TEST(MoonSettingsFile, DamagedValuesAreMendedAndReported) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        MoonBytes bytes;
    };
    const Case cases[] = {
        {"fog red NaN", With(0, nan)},
        {"fog alpha 7", With(12, 7.0f)},
        {"world time infinite", With(32, inf)},
        {"world time negative", With(32, -5.0)},
        {"sky phase NaN", With(40, nan)},
        {"world time 1e300", With(32, 1e300)},
        {"world time past the largest", With(32, 1e12)},
        {"sky phase 3e38", With(40, 3e38f)},
        {"sky phase -1e30", With(40, -1e30f)},
        {"tree cover 3", With(44, 3.0f)},
        {"roughness -1", With(48, -1.0f)},
        {"wildlife NaN", With(52, nan)},
        {"creative byte 9", With<uint8_t>(56, 9)},
        {"reversed byte 200", With<uint8_t>(57, 200)},
    };
    for (const Case& c : cases) {
        const DecodedMoonSettings out = DecodeMoonSettings(c.bytes.data(), c.bytes.size(), MoonSettings{});
        EXPECT_FALSE(out.problem.empty()) << c.name;
        const MoonSettings& s = out.settings;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(s.base_fog_color[i] >= 0.0f && s.base_fog_color[i] <= 1.0f) << c.name;
        }
        EXPECT_TRUE(std::isfinite(s.world_time) && s.world_time >= 0.0) << c.name;
        EXPECT_TRUE(std::isfinite(s.skybox_phase)) << c.name;
        // World times such as 1e12 or phases such as 3e38 must be mended before MoonClock sees
        // them, or the light phase could leave the open range (-LIGHT_PHASES, LIGHT_PHASES).
        const int phase = MoonClock(s.world_time, s.skybox_phase, s.skybox_reversed).LightPhase();
        EXPECT_TRUE(phase > -LIGHT_PHASES && phase < LIGHT_PHASES) << c.name;
        for (float f : {s.tree_cover, s.terrain_roughness, s.wildlife_level}) {
            EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << c.name;
        }
        EXPECT_EQ(s.seed, Sample().seed) << c.name << ": sound fields are kept";
    }
}

TEST(MoonSettingsFile, WrongSizesAreReportedAndShortFilesKeepTheFallback) {
    const MoonBytes full = EncodeMoonSettings(Sample());
    // A 20-byte prefix covers the 16 fog bytes and the first 4 of the 8 seed bytes. The fog and
    // the low 32 seed bits come from the file, while world time keeps the fallback's 42.0.
    const DecodedMoonSettings shorter = DecodeMoonSettings(full.data(), 20, MoonSettings{});
    EXPECT_FALSE(shorter.problem.empty());
    EXPECT_EQ(shorter.settings.base_fog_color, Sample().base_fog_color);
    EXPECT_EQ(shorter.settings.seed & 0xffffffffULL, Sample().seed & 0xffffffffULL);
    EXPECT_EQ(shorter.settings.world_time, 42.0);

    std::vector<uint8_t> longer(full.begin(), full.end());
    // Sixteen extra 0xAB bytes past the 64-byte image are reported as a problem, but the image
    // itself is still decoded, so the seed matches.
    longer.resize(80, 0xAB);
    const DecodedMoonSettings out = DecodeMoonSettings(longer.data(), longer.size(), MoonSettings{});
    EXPECT_FALSE(out.problem.empty());
    EXPECT_EQ(out.settings.seed, Sample().seed);
}

}  // namespace
