// moon_settings.h: MoonSettings, a moon's stored record, and its 64-byte file
// image "moon.dat". Plain data; any thread may copy it. The file layout is
// fixed: fog colour, seed, entity counter, world time, sky phase, the three
// generation sliders, the creative and sky-reversed flags, six zero bytes.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <glm/glm.hpp>

#include "moon_clock.h"

struct MoonSettings {
    glm::vec4 base_fog_color{0.0f, 0.0f, 0.0f, 0.0f};
    uint64_t seed = 0;
    uint64_t entity_count = 0;
    double world_time = 42.0;
    float skybox_phase = 0.0f;
    float tree_cover = 0.5f;
    float terrain_roughness = 0.5f;
    float wildlife_level = 0.5f;
    bool is_creative = false;
    bool skybox_reversed = false;
};

constexpr size_t MOON_FILE_SIZE = 64;
using MoonBytes = std::array<uint8_t, MOON_FILE_SIZE>;

namespace moon_file {

constexpr size_t FOG = 0, SEED = 16, ENTITY_COUNT = 24, WORLD_TIME = 32, SKYBOX_PHASE = 40, TREE_COVER = 44,
                 ROUGHNESS = 48, WILDLIFE = 52, CREATIVE = 56, REVERSED = 57;

template <typename T>
void Put(MoonBytes& bytes, size_t offset, const T& value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
void Take(const MoonBytes& bytes, size_t offset, T& value) {
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
}

}  // namespace moon_file

// The file image of the settings; the six padding bytes are zero.
inline MoonBytes EncodeMoonSettings(const MoonSettings& s) {
    using namespace moon_file;
    MoonBytes bytes{};
    for (int i = 0; i < 4; ++i) Put(bytes, FOG + 4 * i, s.base_fog_color[i]);
    Put(bytes, SEED, s.seed);
    Put(bytes, ENTITY_COUNT, s.entity_count);
    Put(bytes, WORLD_TIME, s.world_time);
    Put(bytes, SKYBOX_PHASE, s.skybox_phase);
    Put(bytes, TREE_COVER, s.tree_cover);
    Put(bytes, ROUGHNESS, s.terrain_roughness);
    Put(bytes, WILDLIFE, s.wildlife_level);
    bytes[CREATIVE] = s.is_creative ? 1 : 0;
    bytes[REVERSED] = s.skybox_reversed ? 1 : 0;
    return bytes;
}

struct DecodedMoonSettings {
    MoonSettings settings;
    std::string problem;  // empty when the file was sound
};

namespace moon_file {

inline bool FixFraction(float& value, float fallback) {
    if (!std::isfinite(value)) {
        value = fallback;
        return true;
    }
    const float clamped = std::fmin(std::fmax(value, 0.0f), 1.0f);
    const bool changed = clamped != value;
    value = clamped;
    return changed;
}

inline bool FixFlag(uint8_t byte, bool& flag) {
    flag = byte != 0;
    return byte > 1;
}

}  // namespace moon_file

// Whether a base fog colour is one the game drew: every channel in 0..1 and
// some alpha (a zero alpha would switch the moon's fog off for good).
inline bool IsDrawnFogColor(const glm::vec4& color) {
    for (int i = 0; i < 4; ++i) {
        if (!(color[i] >= 0.0f && color[i] <= 1.0f)) return false;
    }
    return color.a > 0.0f;
}

// Reads a "moon.dat" image over `fallback` (a short file keeps the fallback
// for the bytes it lacks) and mends what would break the game: non-finite
// numbers, fractions and colour channels outside 0..1 (a damaged fog colour
// comes out all zero), a negative clock, a clock or sky phase past what the
// sky can turn (brought back to the same time of day and sky angle) and flag
// bytes other than 0 or 1. `problem` says what was wrong, if anything.
inline DecodedMoonSettings DecodeMoonSettings(const uint8_t* data, size_t size, const MoonSettings& fallback) {
    using namespace moon_file;
    MoonBytes bytes = EncodeMoonSettings(fallback);
    std::memcpy(bytes.data(), data, size < MOON_FILE_SIZE ? size : MOON_FILE_SIZE);

    DecodedMoonSettings out;
    MoonSettings& s = out.settings;
    for (int i = 0; i < 4; ++i) Take(bytes, FOG + 4 * i, s.base_fog_color[i]);
    Take(bytes, SEED, s.seed);
    Take(bytes, ENTITY_COUNT, s.entity_count);
    Take(bytes, WORLD_TIME, s.world_time);
    Take(bytes, SKYBOX_PHASE, s.skybox_phase);
    Take(bytes, TREE_COVER, s.tree_cover);
    Take(bytes, ROUGHNESS, s.terrain_roughness);
    Take(bytes, WILDLIFE, s.wildlife_level);

    bool fog_mended = false;
    for (int i = 0; i < 4; ++i) fog_mended |= FixFraction(s.base_fog_color[i], 0.0f);
    if (fog_mended) s.base_fog_color = glm::vec4(0.0f);  // not a colour of ours: to be drawn afresh
    bool mended = fog_mended;
    mended |= FixFraction(s.tree_cover, 0.5f);
    mended |= FixFraction(s.terrain_roughness, 0.5f);
    mended |= FixFraction(s.wildlife_level, 0.5f);
    if (!std::isfinite(s.world_time) || s.world_time < 0.0) {
        s.world_time = MoonSettings{}.world_time;
        mended = true;
    }
    if (!std::isfinite(s.skybox_phase)) {
        s.skybox_phase = 0.0f;
        mended = true;
    }
    mended |= BringClockIntoRange(s.world_time, s.skybox_phase);
    mended |= FixFlag(bytes[CREATIVE], s.is_creative);
    mended |= FixFlag(bytes[REVERSED], s.skybox_reversed);

    if (size != MOON_FILE_SIZE)
        out.problem = "holds " + std::to_string(size) + " bytes instead of " + std::to_string(MOON_FILE_SIZE);
    else if (mended)
        out.problem = "holds values out of range";
    return out;
}
