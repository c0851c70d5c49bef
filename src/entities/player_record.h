// player_record.h: the 560-byte file image of PlayerData ("player.dat") and
// its reading with mending. Pure functions on plain data, any thread. The
// layout is fixed: health, suit, jetpack energy (signed 32-bit), position
// (3 floats), pitch and yaw (2 floats), then the 528-byte Inventory image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "player.h"

constexpr size_t PLAYER_FILE_SIZE = 560;
using PlayerBytes = std::array<uint8_t, PLAYER_FILE_SIZE>;

// The file image; padding bytes are zero.
PlayerBytes EncodePlayerData(const PlayerData& data);

struct DecodedPlayerData {
    PlayerData data;
    std::string problem;  // empty when the record was sound
};

// Reads a record from the first PLAYER_FILE_SIZE bytes of `bytes` (the
// caller makes sure there are that many) and mends what would break the
// game: stacks the game could not have written become empty, the hotbar
// slot goes back into 0..9, health and suit into 0..100, energy into 0..the
// largest jetpack's capacity, the pitch into its range; a position or
// rotation that is not finite, or a position outside the world's reach, goes
// back to the spawn point and the first view. Values the game itself writes
// are no damage: a dead player (health 0) stays dead, and energy above the
// worn jetpack's capacity (left by a jetpack taken off) is kept as it is.
DecodedPlayerData DecodePlayerData(const uint8_t* bytes);
