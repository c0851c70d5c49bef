// chunk_generation.h: GenerateChunk, the terrain of one chunk column from the
// moon seed, the chunk coordinates and the two terrain sliders. Pure: touches
// only the array it is given, safe on any number of threads at once.
#pragma once

#include <cstdint>

#include "block.h"
#include "moon_settings.h"

// The moon settings terrain depends on.
struct TerrainSettings {
    uint64_t seed = 0;
    float tree_cover = 0.5f;
    float terrain_roughness = 0.5f;
};

// Writes all 131072 cells of `chunk`.
void GenerateChunk(BlockID* chunk, int chunk_x, int chunk_z, const TerrainSettings& settings);
// The part of a moon's settings its terrain depends on.
inline TerrainSettings TerrainOf(const MoonSettings& settings) {
    return {settings.seed, settings.tree_cover, settings.terrain_roughness};
}
