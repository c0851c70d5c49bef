// coordinates.h: conversions between world positions, voxels, chunk
// coordinates and 64-bit chunk ids, and the index of a block inside a chunk.
// Pure functions, safe on any thread.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "constants.h"

uint64_t ChunkCoordsToID(glm::ivec3 chunk_coords);
glm::ivec3 ChunkIDToCoords(uint64_t id);
glm::ivec3 GetNearestVoxel(glm::vec3 global_pos);
glm::ivec3 VoxelToChunk(glm::ivec3 voxel_pos);
glm::ivec3 GlobalToLocalVoxel(glm::ivec3 global_voxel_pos);
glm::ivec3 LocalToGlobalVoxel(glm::ivec3 local_voxel_pos, glm::ivec3 chunk_coord);

// Whether every coordinate is finite and small enough to name a voxel
// safely (within MAX_USABLE_COORDINATE).
inline bool IsUsableVector(glm::vec3 v) {
    for (int i = 0; i < 3; ++i) {
        if (!(v[i] >= -MAX_USABLE_COORDINATE && v[i] <= MAX_USABLE_COORDINATE)) return false;
    }
    return true;
}

inline int GetChunkIndex(int x, int y, int z) { return x * 4096 + z * 128 + y; }

inline bool BlockIsInChunk(int x, int y, int z) {
    return x >= 0 && x < CHUNK_SIZE && y >= 0 && y < WORLD_HEIGHT_LIMIT && z >= 0 && z < CHUNK_SIZE;
}
