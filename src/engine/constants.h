// constants.h: the world's named constants, shared by every thread.
// Plain values only; nothing here changes at run time.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int CHUNK_SIZE = 32;
constexpr int WORLD_HEIGHT_LIMIT = 128;
constexpr int BLOCKS_IN_CHUNK = CHUNK_SIZE * WORLD_HEIGHT_LIMIT * CHUNK_SIZE;  // 131072
constexpr int GROUND_LEVEL = 64;
constexpr int LIGHT_PHASES = 12;
constexpr float LIGHT_CYCLE_PERIOD = 450.0f;
constexpr float LIGHT_CYCLE_OMEGA = 6.28318f / LIGHT_CYCLE_PERIOD;
// The sky angle of one light phase: a twelfth of a turn, pi / 6.
constexpr float LIGHT_PHASE_ANGLE = 0.5235988f;
// The sun stands this far (5 degrees) ahead of the light phase's angle when
// terrain and creatures are lit.
constexpr float SUN_ANGLE_OFFSET = 0.08726646f;
// A whole turn, 2 pi, in single precision.
constexpr float TWO_PI = 6.2831855f;
constexpr float FIXED_DELTA_TIME = 1.0f / 60.0f;
// The longest frame time the world simulates at once: after a stall (a window
// drag, a slow disk) the moon moves on by this much, not by seconds.
constexpr double MAX_FRAME_DELTA = 0.25;
// Frames per second to pace the menus at when the monitor reports no rate.
constexpr int FALLBACK_REFRESH_RATE = 60;
constexpr int MAX_RENDER_DISTANCE = 12;
// Per frame, the chunk manager sends at most about this many bytes of meshes
// to the GPU and deletes at most this many chunks that left the patch.
constexpr size_t UPLOAD_BYTE_BUDGET = 4u << 20;
constexpr size_t MAX_CHUNKS_RETIRED_PER_FRAME = 4;
// Files a batch save writes at once: syncs running side by side share the
// file system's commits, so a whole patch reaches the disk in one go.
constexpr unsigned SAVE_WRITER_THREADS = 8;
// While the disk refuses a chunk file, its write is tried again this often
// (and at once after any other write lands).
constexpr int CHUNK_WRITE_RETRY_MS = 2000;
constexpr float PLAYER_GRAVITY = 5.0f;
constexpr float MOB_GRAVITY = 10.0f;

// Entity ids: a moon hands them out one by one from its counter, so no moon
// ever comes near this one; a stored id at or above it is damage.
constexpr uint64_t FIRST_IMPOSSIBLE_ENTITY_ID = uint64_t{1} << 62;
// New ids are reserved this many at a time: the moon's file records the end
// of the reservation before its first id is handed out, so the counter on
// disk never lags an id stored in an entity file.
constexpr uint64_t ENTITY_ID_RESERVATION = 1024;
// Levels a creature is made with (turrets 0, 2 or 4; astronauts and blue mobs
// 0 to 4); a stored level is brought into this range.
constexpr int MAX_CREATURE_LEVEL = 4;
// Beyond this a coordinate no longer converts to a voxel index safely; no
// body is simulated or stored farther out.
constexpr float MAX_USABLE_COORDINATE = 1.0e9f;

static_assert(BLOCKS_IN_CHUNK == 131072);

// Interface: the most characters a text box takes, whatever the font measures.
constexpr size_t TEXT_BOX_MAX_CHARS = 64;
