// constants.h: the world's named constants, shared by every thread.
// Plain values only; nothing here changes at run time.
#pragma once

#include <cstdint>

constexpr int CHUNK_SIZE = 32;
constexpr int WORLD_HEIGHT_LIMIT = 128;
constexpr int BLOCKS_IN_CHUNK = CHUNK_SIZE * WORLD_HEIGHT_LIMIT * CHUNK_SIZE;  // 131072
constexpr int GROUND_LEVEL = 64;
constexpr int LIGHT_PHASES = 12;
constexpr float LIGHT_CYCLE_PERIOD = 450.0f;
constexpr float LIGHT_CYCLE_OMEGA = 6.28318f / LIGHT_CYCLE_PERIOD;
constexpr float FIXED_DELTA_TIME = 1.0f / 60.0f;
constexpr int MAX_RENDER_DISTANCE = 12;
constexpr float PLAYER_GRAVITY = 5.0f;
constexpr float MOB_GRAVITY = 10.0f;

static_assert(BLOCKS_IN_CHUNK == 131072);
