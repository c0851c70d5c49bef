// player_record.cpp: see player_record.h.
#include "player_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t INVENTORY_OFFSET = 32;
constexpr size_t STACK_SIZE = 8;
constexpr size_t FIRST_STACK_OFFSET = INVENTORY_OFFSET + 4;   // after the creative flag and its padding
constexpr size_t STACK_COUNT = 1 + 9 + 1 + 3 + 50 + 1;        // scanner, assembler, output, suit, grid, hand
constexpr float MAX_PITCH = 89.8f;
// Farther out than this a float no longer tells blocks apart.
constexpr float WORLD_REACH = 16777216.0f;

static_assert(FIRST_STACK_OFFSET + STACK_COUNT * STACK_SIZE + 4 == PLAYER_FILE_SIZE);

template <int N>
glm::vec<N, float> TakeFloats(const uint8_t* bytes, size_t offset) {
    float values[N];
    std::memcpy(values, bytes + offset, sizeof(values));
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = values[i];
    return v;
}

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool MendRange(int32_t& value, int32_t low, int32_t high) {
    const int32_t mended = std::clamp(value, low, high);
    const bool changed = mended != value;
    value = mended;
    return changed;
}

bool PositionIsSound(glm::vec3 p) {
    return IsFinite(p) && std::fabs(p.x) < WORLD_REACH && std::fabs(p.y) < WORLD_REACH && std::fabs(p.z) < WORLD_REACH;
}

// Copies the Inventory image with its creative flag forced to 0 or 1 (any
// other byte would not be a valid bool). Returns whether the flag was odd.
bool TakeInventory(const uint8_t* bytes, Inventory& inventory) {
    uint8_t image[sizeof(Inventory)];
    std::memcpy(image, bytes + INVENTORY_OFFSET, sizeof(Inventory));
    const bool odd_flag = image[0] > 1;
    image[0] = image[0] != 0 ? 1 : 0;
    std::memcpy(static_cast<void*>(&inventory), image, sizeof(Inventory));
    return odd_flag;
}

bool SameInventory(const Inventory& a, const Inventory& b) {
    return EncodePlayerData({.inventory = a}) == EncodePlayerData({.inventory = b});
}

}  // namespace

PlayerBytes EncodePlayerData(const PlayerData& data) {
    PlayerBytes bytes{};
    std::memcpy(bytes.data(), &data, PLAYER_FILE_SIZE);
    for (size_t pad = 1; pad < 4; ++pad) bytes[INVENTORY_OFFSET + pad] = 0;
    for (size_t s = 0; s < STACK_COUNT; ++s)
        for (size_t pad = 1; pad < 4; ++pad) bytes[FIRST_STACK_OFFSET + s * STACK_SIZE + pad] = 0;
    return bytes;
}

DecodedPlayerData DecodePlayerData(const uint8_t* bytes) {
    DecodedPlayerData out;
    PlayerData& d = out.data;
    std::memcpy(&d.health, bytes + 0, 4);
    std::memcpy(&d.suit_status, bytes + 4, 4);
    std::memcpy(&d.jetpack_energy, bytes + 8, 4);
    d.position = TakeFloats<3>(bytes, 12);
    d.camera_rotation = TakeFloats<2>(bytes, 24);
    bool mended = TakeInventory(bytes, d.inventory);

    const Inventory as_stored = d.inventory;
    d.inventory.MendStoredImage();
    mended |= !SameInventory(as_stored, d.inventory);
    mended |= MendRange(d.health, 0, PLAYER_MAX_HEALTH);
    mended |= MendRange(d.suit_status, 0, PLAYER_MAX_SUIT);
    // The energy is kept whatever jetpack is worn: it follows a jetpack taken
    // off only at its next update, and never on a creative moon, where it
    // must still be there when the jetpack is put back on.
    mended |= MendRange(d.jetpack_energy, 0, LARGEST_JETPACK_CAPACITY);
    if (!PositionIsSound(d.position)) {
        d.position = PLAYER_SPAWN_POSITION;
        mended = true;
    }
    const glm::vec2 rotation = d.camera_rotation;
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y)) {
        d.camera_rotation = PlayerData{}.camera_rotation;
        mended = true;
    } else if (std::fabs(rotation.x) > MAX_PITCH) {
        d.camera_rotation.x = std::clamp(rotation.x, -MAX_PITCH, MAX_PITCH);
        mended = true;
    }
    if (mended) out.problem = "holds values out of range";
    return out;
}
