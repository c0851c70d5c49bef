// coordinates.cpp: see coordinates.h.
#include "coordinates.h"

#include <cmath>

uint64_t ChunkCoordsToID(glm::ivec3 chunk_coords) {
    // x goes into the high 32 bits and z into the low 32 bits; y is dropped. Casting through
    // uint32_t keeps a negative z from sign-extending over x. For example, (-1, _, 2) gives
    // 0xFFFFFFFF00000002.
    return (static_cast<uint64_t>(static_cast<uint32_t>(chunk_coords.x)) << 32) |
           static_cast<uint64_t>(static_cast<uint32_t>(chunk_coords.z));
}

glm::ivec3 ChunkIDToCoords(uint64_t id) {
    // The inverse of ChunkCoordsToID, with y always 0.
    return {static_cast<int32_t>(static_cast<uint32_t>(id >> 32)), 0,
            static_cast<int32_t>(static_cast<uint32_t>(id & 0xFFFFFFFFu))};
}

glm::ivec3 GetNearestVoxel(glm::vec3 global_pos) {
    // std::round sends halves away from zero, so -0.5 names voxel -1.
    return {static_cast<int>(std::round(global_pos.x)), static_cast<int>(std::round(global_pos.y)),
            static_cast<int>(std::round(global_pos.z))};
}

glm::ivec3 VoxelToChunk(glm::ivec3 voxel_pos) {
    // Multiplying by 1/32 and taking the floor divides by CHUNK_SIZE downward, so a negative voxel
    // lands in a negative chunk. For example, voxel -1 gives chunk -1, and voxel 31 gives chunk 0.
    return {static_cast<int>(std::floor(static_cast<float>(voxel_pos.x) * 0.03125f)), 0,
            static_cast<int>(std::floor(static_cast<float>(voxel_pos.z) * 0.03125f))};
}

glm::ivec3 GlobalToLocalVoxel(glm::ivec3 global_voxel_pos) {
    const glm::ivec3 c = VoxelToChunk(global_voxel_pos);
    // With the floor above, voxel -1 becomes local 31 of chunk -1, so x and z stay in 0 to 31. y
    // passes through unchanged.
    return {global_voxel_pos.x - CHUNK_SIZE * c.x, global_voxel_pos.y, global_voxel_pos.z - CHUNK_SIZE * c.z};
}

glm::ivec3 LocalToGlobalVoxel(glm::ivec3 local_voxel_pos, glm::ivec3 chunk_coord) {
    return {CHUNK_SIZE * chunk_coord.x + local_voxel_pos.x, local_voxel_pos.y,
            CHUNK_SIZE * chunk_coord.z + local_voxel_pos.z};
}
