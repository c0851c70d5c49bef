// chunk_generation.cpp: see chunk_generation.h. Heights come from noise seeded
// by the moon seed alone (they continue across chunk borders); every other
// feature comes from one generator seeded by the moon seed and the chunk
// coordinates, and the order of its draws defines the world: never reorder,
// add or drop a draw. Features write only voxels inside this chunk.
#include "chunk_generation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/glm.hpp>

#include "constants.h"
#include "coordinates.h"
#include "rng.h"
#include "rng.h"
#include "simplex_noise.h"

namespace {

constexpr float BRANCH_TILT = 2.0943952f;

using HeightMap = uint8_t[CHUNK_SIZE * CHUNK_SIZE];

constexpr BlockID VEIN_MATERIALS[7] = {BlockID::shale_gravel, BlockID::magnetite,    BlockID::aluminum_ore,
                                       BlockID::titanium_ore, BlockID::gold_ore,     BlockID::kestrium_ore,
                                       BlockID::blue_crystal};
// The seven weights sum to 580, matching TOTAL_WEIGHT; the crystal weights below sum to 100.
constexpr int WEIGHTS[7] = {160, 120, 100, 90, 60, 40, 10};
constexpr int TOTAL_WEIGHT = 580;

constexpr BlockID CRYSTALS[3] = {BlockID::sulphur_crystal, BlockID::boron_crystal, BlockID::blue_crystal};
constexpr int CRYSTAL_WEIGHTS[3] = {65, 30, 5};
constexpr int TOTAL_CRYSTAL_WEIGHT = 100;

constexpr BlockID BULB_BLOCKS[3] = {BlockID::sulphur_ore, BlockID::feldspar, BlockID::chalchanthite};

// (dx, dz, dy) of the six axis directions: 4 is up, 5 is down.
constexpr int DIRECTIONS[6][3] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
// For each direction, the four directions perpendicular to it: direction 0 (z-1) maps to x+1, x-1,
// up and down.
constexpr int DIRECTION_MAP[6][4] = {{1, 3, 4, 5}, {0, 2, 4, 5}, {1, 3, 4, 5},
                                     {0, 2, 4, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}};

// Picks an index by weight: the first index at which `cutoff` reaches the
// weight still left after subtracting that index's own.
int PickByWeight(int cutoff, const int* weights, int count, int total) {
    // With WEIGHTS and a cutoff in 0..579: after index 0 the remainder is 420, so cutoffs 420..579
    // give 0; after index 1 it is 300, so 300..419 give 1, e.g. 350. The last index leaves 0, so
    // the fallback return is reached only for a negative cutoff.
    int remaining = total;
    for (int i = 0; i < count; ++i) {
        remaining -= weights[i];
        if (cutoff >= remaining) return i;
    }
    return count - 1;
}

class TerrainGenerator {
public:
    TerrainGenerator(BlockID* blocks, int chunk_x, int chunk_z, const TerrainSettings& settings)
        : blocks_(blocks), chunk_x_(chunk_x), chunk_z_(chunk_z), settings_(settings), rng_(StructureSeed()) {}

    // Heights first, then blocks from them; every later step draws from rng_ in this order.
    // Erosion alpha falls from 0.6 at roughness 0 to 0.02 at roughness 1.
    void Run() {
        GenerateHeightMap();
        ErodeByteTerrain(settings_.terrain_roughness * -0.58000004f + 0.6f);
        CarveCrater();
        FillColumns();
        PlaceBlobs();
        PlaceOreVeins();
        PlaceTrees();
        PlaceCrystal();
        PlaceLair();
    }

private:
    uint64_t StructureSeed() const {
        // Coordinates are widened through int64_t first, so negative ones sign-extend before the
        // wrapping unsigned multiply.
        const uint64_t z = static_cast<uint64_t>(static_cast<int64_t>(chunk_z_)) * 19349663ull;
        const uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(chunk_x_)) * 73856093ull;
        return z ^ settings_.seed ^ x;
    }

    uint8_t& Height(int x, int z) { return height_map_[x * CHUNK_SIZE + z]; }
    BlockID& At(int x, int y, int z) { return blocks_[GetChunkIndex(x, y, z)]; }
    void SetIfInChunk(int x, int y, int z, BlockID block) {
        if (BlockIsInChunk(x, y, z)) At(x, y, z) = block;
    }

    void GenerateHeightMap() {
        // Offsets come from SplitMix64 on a local copy of the seed, not from rng_, so heights take
        // no structure draws and match across chunks of one moon.
        uint64_t state = settings_.seed;
        const double seed_offset_x = static_cast<uint32_t>(SplitMix64(state));
        const double seed_offset_z = static_cast<uint32_t>(SplitMix64(state));
        constexpr double SCALE = 0.03125;
        constexpr float FREQUENCIES[4] = {0.3f, 0.75f, 1.875f, 4.6875f};
        constexpr float AMPLITUDES[4] = {1.0f, 0.7f, 0.49f, 0.343f};
        for (int x = 0; x < CHUNK_SIZE; ++x) {
            for (int z = 0; z < CHUNK_SIZE; ++z) {
                const double world_x = static_cast<double>(chunk_x_) * CHUNK_SIZE + x + seed_offset_x;
                const double world_z = static_cast<double>(chunk_z_) * CHUNK_SIZE + z + seed_offset_z;
                float height = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    const double frequency = SCALE * FREQUENCIES[k];
                    height = static_cast<float>(height + AMPLITUDES[k] * SimplexNoise(world_x * frequency,
                                                                                      world_z * frequency));
                }
                // The four amplitudes sum to 2.533, so adding it and dividing by twice it maps a
                // sum within ±2.533 onto 0..1, which the next line turns into 48..84.
                height = (height + 2.533f) / 5.066f;
                Height(x, z) = static_cast<uint8_t>(static_cast<int>(height * 36.0f + 48.0f) & 0xFF);
            }
        }
    }

    // One running exponential filter step; the cell takes the truncated value.
    static void FilterStep(float& running, uint8_t& cell, float alpha) {
        // A smaller alpha follows the cell more: alpha 0.6, running 50 and cell 60 give 50 * 0.6 +
        // 60 * 0.4 = 54.
        running = running * alpha + cell * (1.0f - alpha);
        cell = static_cast<uint8_t>(static_cast<int>(running));
    }

    void ErodeByteTerrain(float alpha) {
        // Four passes, along +x, -x, -z then +z, each seeded with its row's first cell, which that
        // pass leaves unchanged; each pass reads what the previous ones wrote.
        for (int z = 0; z < CHUNK_SIZE; ++z) {
            float f = Height(0, z);
            for (int x = 1; x < CHUNK_SIZE; ++x) FilterStep(f, Height(x, z), alpha);
        }
        for (int z = 0; z < CHUNK_SIZE; ++z) {
            float f = Height(31, z);
            for (int x = 30; x >= 0; --x) FilterStep(f, Height(x, z), alpha);
        }
        for (int x = 0; x < CHUNK_SIZE; ++x) {
            float f = Height(x, 31);
            for (int z = 30; z >= 0; --z) FilterStep(f, Height(x, z), alpha);
        }
        for (int x = 0; x < CHUNK_SIZE; ++x) {
            float f = Height(x, 0);
            for (int z = 1; z < CHUNK_SIZE; ++z) FilterStep(f, Height(x, z), alpha);
        }
    }

    void CarveCrater() {
        // Raises the ground: a ring peaking at 0.75 of the radius and falling to nothing at the
        // centre and the rim. Draw order: chance, radius, centre x, centre z.
        if (!(rng_.Range(0.0f, 1.0f) < 0.18f)) return;
        const int radius = rng_.Range(8, 15);
        const float outer = static_cast<float>(radius);
        const float inner = 0.75f * outer;
        // Centres between radius and 31 - radius keep the loops' square inside the 32 x 32 height
        // map.
        const int centre_x = rng_.Range(radius, 31 - radius);
        const int centre_z = rng_.Range(radius, 31 - radius);
        for (int x = centre_x - radius; x <= centre_x + radius; ++x) {
            for (int z = centre_z - radius; z <= centre_z + radius; ++z) {
                const int dx = x - centre_x;
                const int dz = z - centre_z;
                const float dist = std::sqrt(static_cast<float>(dx * dx + dz * dz));
                if (dist > outer) continue;
                float t;
                // E.g. radius 12, inner 9: distance 9 gives t = 1 and a rise of 12 * 0.25 = 3;
                // distance 4.5 gives t = 0.25 and a rise of 0.75. Heights are capped at 126.
                if (dist < inner) {
                    t = dist / inner;
                    t = t * t;
                } else {
                    t = 1.0f - (dist - inner) / (outer - inner);
                }
                const float raised = std::min(Height(x, z) + t * outer * 0.25f, 126.0f);
                Height(x, z) = static_cast<uint8_t>(static_cast<int>(raised));
            }
        }
    }

    void FillRange(BlockID* column, int from, int to, BlockID block) {
        // Clamping makes ranges shrink or vanish: [h - 8, h - 3) for h = 5 becomes [0, 2).
        from = std::max(from, 0);
        to = std::min(to, WORLD_HEIGHT_LIMIT);
        if (from < to) std::memset(column + from, static_cast<int>(block), static_cast<size_t>(to - from));
    }

    // Every cell of every column is written, so the array's old contents never survive. E.g. a
    // land column with h = 40, if above SEA_TOP, gets rock 0..31, gravel 32..36, dirt 37..39,
    // topsoil 40, air above; sea columns get up to three sand cells, then water up to SEA_TOP.
    void FillColumns() {
        constexpr int SEA_TOP = GROUND_LEVEL - 1;
        for (int x = 0; x < CHUNK_SIZE; ++x) {
            for (int z = 0; z < CHUNK_SIZE; ++z) {
                const int h = Height(x, z);
                BlockID* column = &At(x, 0, z);
                FillRange(column, 0, h - 8, BlockID::rock);
                FillRange(column, h - 8, h - 3, BlockID::gravel);
                FillRange(column, h - 3, h, BlockID::dirt);
                if (h <= SEA_TOP) {
                    FillRange(column, h, std::min(h + 3, SEA_TOP + 1), BlockID::sand);
                    FillRange(column, h + 3, SEA_TOP + 1, BlockID::water);
                    FillRange(column, SEA_TOP + 1, WORLD_HEIGHT_LIMIT, BlockID::air);
                } else {
                    FillRange(column, h, h + 1, BlockID::topsoil);
                    FillRange(column, h + 1, WORLD_HEIGHT_LIMIT, BlockID::air);
                }
            }
        }
    }

    void PlaceBlobs() {
        // A draw of 0..200 times 0.0625, truncated: 150 gives 9 blobs. Each blob draws x, z, y,
        // kind, length, pitch and radius in that order.
        const int blob_count = static_cast<int>(rng_.Range(0, 200) * 0.0625);
        for (int i = 0; i < blob_count; ++i) {
            const int x = rng_.Range(4, 27);
            const int z = rng_.Range(4, 27);
            const int y = rng_.Range(5, Height(x, z) - 6);
            const BlockID block = rng_.Range(0.0, 1.0) > 0.5 ? BlockID::dirt : BlockID::gravel;
            const int length = rng_.Range(5, 26);
            const float pitch = static_cast<float>(rng_.Range(0.0, 6.2831855));
            const float radius = static_cast<float>(rng_.Range(1.0, 5.0));
            GenerateVein(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), radius, pitch, length,
                         block, 3);
        }
    }

    void PlaceOreVeins() {
        const float f1 = rng_.Range(0.0f, 1.0f);
        const float f2 = rng_.Range(0.0f, 1.0f);
        // f1 * f2 * 900 + 100 lies in 100..1000, so 6 to 62 veins; f1 = f2 = 0.5 gives 325, then
        // 20.
        const int vein_count = static_cast<int>(static_cast<int>(f1 * f2 * 900.0f + 100.0f) * 0.0625);
        for (int i = 0; i < vein_count; ++i) {
            const int cutoff = rng_.Range(0, TOTAL_WEIGHT - 1);
            const int index = PickByWeight(cutoff, WEIGHTS, 7, TOTAL_WEIGHT);
            // Rarer kinds get shorter veins: magnetite (120 * 0.125 = 15) gets 3 to 17 steps, blue
            // crystal (10 * 0.125 = 1.25) 3 or 4.
            const int count = static_cast<int>(static_cast<float>(WEIGHTS[index]) * 0.125f * rng_.Range(0.0f, 1.0f) + 3.0f);
            const int x = rng_.Range(4, 27);
            const int z = rng_.Range(4, 27);
            const int y = rng_.Range(5, Height(x, z) + 5);
            const float pitch = rng_.Range(0.0f, TWO_PI);
            GenerateVein(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0.5f, pitch, count,
                         VEIN_MATERIALS[index], 3);
        }
    }

    void GenerateVein(float x, float y, float z, float radius, float pitch, int length, BlockID block,
                      int recursion_depth) {
        // A random walk: each step uses max(1, int radius) of the length and moves 0.5 * radius
        // along the turning angle and pitch. Ore veins, radius 0.5, move a quarter voxel per step
        // and set single voxels.
        if (radius < 0.1f || recursion_depth < 1) return;
        float angle = rng_.Range(0.0f, 6.283185f);
        float local_pitch = pitch;
        const int step = std::max(1, static_cast<int>(radius));
        while (length > 0) {
            local_pitch += rng_.Range(-0.05f, 0.05f);
            angle += rng_.Range(-0.05f, 0.05f);
            length -= step;
            const float d = 0.5f * radius;
            x += std::cos(angle) * d;
            z += std::sin(angle) * d;
            y += std::sin(local_pitch) * d;
            // Steps outside y 2..126 still move and draw their two turns but skip the branch roll
            // and the ball, which changes the later draw sequence.
            if (y < 2.0f || y >= 126.0f) continue;
            if (rng_.Range(0.0f, 1.0f) < 0.035f) {
                // A 3.5% roll per step forks a child with 0.8 of the radius, 45% of the length
                // left and one less depth.
                GenerateVein(x, y, z, radius * 0.8f, local_pitch, static_cast<int>(length * 0.45), block,
                             recursion_depth - 1);
            }
            PlaceVeinBall(x, y, z, radius, block);
        }
    }

    void ReplaceSolid(int x, int y, int z, BlockID block) {
        if (BlockIsInChunk(x, y, z) && At(x, y, z) != BlockID::air) At(x, y, z) = block;
    }

    void PlaceVeinBall(float x, float y, float z, float radius, BlockID block) {
        // Radius 1 or less sets one voxel with no draw; larger balls draw an extra 0..1 on the
        // radius and replace every non-air cell within it.
        if (radius <= 1.0f) {
            ReplaceSolid(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z), block);
            return;
        }
        const float r = radius + rng_.Range(0.0f, 1.0f);
        const int n = static_cast<int>(r);
        for (int dx = -n; dx <= n; ++dx) {
            for (int dz = -n; dz <= n; ++dz) {
                for (int dy = -n; dy <= n; ++dy) {
                    if (static_cast<float>(dx * dx + dz * dz + dy * dy) > r * r) continue;
                    ReplaceSolid(static_cast<int>(x + dx), static_cast<int>(y + dy), static_cast<int>(z + dz), block);
                }
            }
        }
    }

    // How a branch ball finds the voxel of an offset from its float centre.
    enum class BallVoxel { TRUNCATE_SUM, OFFSET_AFTER_TRUNCATE };

    // Stamps `block` (or, with a bulb, `light` in its middle layer) on every
    // voxel of offsets [min, max) whose distance to `centre` is within reach.
    void StampBall(glm::vec3 centre, int min, int max, float radius_squared, BlockID block, BallVoxel rule,
                   BlockID middle_layer_block = BlockID::air) {
        // Offsets run over [min, max), e.g. -2..1 for (-2, 2). The rules differ at negative
        // coordinates: centre x -0.4 with offset 1 gives voxel 0 under TRUNCATE_SUM and 1 under
        // OFFSET_AFTER_TRUNCATE.
        for (int ox = min; ox < max; ++ox) {
            for (int oz = min; oz < max; ++oz) {
                for (int oy = min; oy < max; ++oy) {
                    glm::ivec3 v;
                    if (rule == BallVoxel::TRUNCATE_SUM) {
                        v = glm::ivec3(static_cast<int>(centre.x + ox), static_cast<int>(centre.y + oy),
                                       static_cast<int>(centre.z + oz));
                    } else {
                        v = glm::ivec3(static_cast<int>(centre.x) + ox, static_cast<int>(centre.y) + oy,
                                       static_cast<int>(centre.z) + oz);
                    }
                    if (!BlockIsInChunk(v.x, v.y, v.z)) continue;
                    const glm::vec3 d = glm::vec3(v) - centre;
                    if (d.x * d.x + d.y * d.y + d.z * d.z > radius_squared) continue;
                    // With a middle block given, the layer at offset y 0 takes it instead of
                    // block; air means no middle layer.
                    const bool middle = middle_layer_block != BlockID::air && oy == 0;
                    At(v.x, v.y, v.z) = middle ? middle_layer_block : block;
                }
            }
        }
    }

    static glm::vec3 HalfStep(glm::vec3 direction, float length) {
        // Scales the direction to length 0.5; a zero-length direction steps +x instead of dividing
        // by zero.
        return length == 0.0f ? glm::vec3(0.5f, 0.0f, 0.0f) : direction / length * 0.5f;
    }

    void GenerateGreenTreeBranch(float angle, float base_x, float base_y, float base_z) {
        glm::vec3 position(base_x, base_y, base_z);
        glm::vec3 dir(std::cos(angle) * 0.5f, 0.0f, std::sin(angle) * 0.5f);
        const float lift = rng_.Range(0.8f, 1.2f);
        dir.y = lift * 2.5f * std::sin(rng_.Range(-0.2f, 0.2f) + BRANCH_TILT);
        // Each step moves half a unit and uses 0.5 of steps, so a branch takes twice the drawn
        // count; dir.y shrinks by 0.125 per in-range step, bending it down. The final step, at
        // steps 0, stamps light unless it is outside y 2..126.
        float steps = static_cast<float>(rng_.Range(12, 17));
        while (steps > 0.0f) {
            position += HalfStep(dir, glm::length(dir));
            steps -= 0.5f;
            if (position.y >= 126.0f || position.y < 2.0f) continue;
            dir.y -= 0.125f;
            if (steps < 0.4f) {
                StampBall(position, -3, 3, 1.44f, BlockID::light, BallVoxel::TRUNCATE_SUM);
            } else {
                StampBall(position, -2, 2, 0.64f, BlockID::moon_leaf, BallVoxel::TRUNCATE_SUM);
            }
        }
    }

    void GenerateSpiralTreeBranch(float angle, float base_x, float base_y, float base_z) {
        glm::vec3 position(base_x, base_y, base_z);
        // The vertical rate stays fixed while the angle turns by delta_angle each step, so the
        // branch spirals. No height check: StampBall drops voxels outside the chunk. Every step
        // leaving steps below 0.1, the last at least, stamps light.
        const float vertical = 0.5f * std::sin(rng_.Range(-0.2f, 0.2f) + BRANCH_TILT);
        float steps = rng_.Range(10.0f, 25.0f);
        const float delta_angle = rng_.Range(0.1f, 0.6f);
        while (steps > 0.0f) {
            const float hx = std::cos(angle) * 0.5f;
            const float hz = std::sin(angle) * 0.5f;
            const float length = std::sqrt(hx * hx + vertical * vertical + hz * hz);
            angle += delta_angle;
            steps -= 0.5f;
            position += HalfStep(glm::vec3(hx, vertical, hz), length);
            if (steps < 0.1f) {
                StampBall(position, -3, 3, 1.44f, BlockID::light, BallVoxel::OFFSET_AFTER_TRUNCATE);
            } else {
                StampBall(position, -2, 2, 0.8f * 0.8f, BlockID::moon_wood, BallVoxel::OFFSET_AFTER_TRUNCATE);
            }
        }
    }

    void GenerateColorTreeBranch(float angle, float base_x, float base_y, float base_z) {
        // The bulb kind is drawn first. The climb rate grows by delta_lateral each in-range step;
        // the step that leaves steps at 0 or below stamps the bulb.
        const BlockID bulb_block = BULB_BLOCKS[rng_.Range(0, 2)];
        float steps = rng_.Range(18.0f, 25.0f);
        const float lateral_scale = rng_.Range(0.25f, 0.75f);
        float lateral = lateral_scale * std::sin(rng_.Range(-0.2f, 0.2f) + BRANCH_TILT);
        const float delta_lateral = rng_.Range(0.03f, 0.09f);
        const float delta_angle = rng_.Range(-0.125f, 0.125f);
        glm::vec3 position(base_x, base_y, base_z);
        while (steps > 0.0f) {
            angle += delta_angle;
            const float fx = std::cos(angle) * 0.5f;
            const float fz = std::sin(angle) * 0.5f;
            const float length = std::sqrt(lateral * lateral + fx * fx + fz * fz);
            position += HalfStep(glm::vec3(fx, lateral, fz), length);
            steps -= 0.5f;
            if (position.y < 2.0f || position.y >= 126.0f) continue;
            lateral += delta_lateral;
            if (steps > 0.0f) {
                StampBall(position, -2, 2, 0.75f * 0.75f, BlockID::moon_bark, BallVoxel::OFFSET_AFTER_TRUNCATE);
            } else {
                const float radius = rng_.Range(1.5f, 2.25f);
                // E.g. radius 2 gives offsets -4..3 and a bulb of radius 2 whose middle layer is
                // light.
                StampBall(position, static_cast<int>(-radius - 2.0f), static_cast<int>(2.0f + radius), radius * radius,
                          bulb_block, BallVoxel::OFFSET_AFTER_TRUNCATE, BlockID::light);
            }
        }
    }

    int TreeCount(float threshold, float scale) {
        const float f1 = rng_.Range(0.0f, 1.0f);
        const float f2 = rng_.Range(0.0f, 1.0f);
        // E.g. f1 * f2 = 0.4, threshold 0.1, tree_cover 1, scale 140: 0.3 * 140 = 42, times 0.0625
        // is 2.625, so 2 trees. A product below the threshold gives a count of zero or less, and
        // no trees.
        return static_cast<int>(static_cast<int>((f1 * f2 - threshold) * settings_.tree_cover * scale) * 0.0625);
    }

    using BranchFn = void (TerrainGenerator::*)(float, float, float, float);

    void PlaceTreesOfKind(int count, BranchFn branch, int base_y_offset) {
        for (int i = 0; i < count; ++i) {
            const int x = rng_.Range(4, 27);
            const int z = rng_.Range(4, 27);
            const int y = Height(x, z);
            // x and z are drawn even for a skipped spot; only topsoil spots go on to draw
            // branches. Green trees start one cell below the topsoil voxel.
            if (!BlockIsInChunk(x, y, z) || At(x, y, z) != BlockID::topsoil) continue;
            const int num_branches = rng_.Range(2, 4);
            float angle = rng_.Range(0.0f, TWO_PI);
            for (int b = 0; b < num_branches; ++b) {
                // Branches are spread evenly: with 3 they start at the drawn angle plus one, two
                // and three thirds of TWO_PI.
                angle += TWO_PI / static_cast<float>(num_branches);
                (this->*branch)(angle, static_cast<float>(x), static_cast<float>(y + base_y_offset),
                                static_cast<float>(z));
            }
        }
    }

    void PlaceTrees() {
        PlaceTreesOfKind(TreeCount(0.1f, 140.0f), &TerrainGenerator::GenerateGreenTreeBranch, -1);
        PlaceTreesOfKind(TreeCount(0.2f, 100.0f), &TerrainGenerator::GenerateSpiralTreeBranch, 0);
        PlaceTreesOfKind(TreeCount(0.4f, 80.0f), &TerrainGenerator::GenerateColorTreeBranch, 0);
    }

    static glm::ivec3 Direction(int direction) {
        return {DIRECTIONS[direction][0], DIRECTIONS[direction][2], DIRECTIONS[direction][1]};
    }

    int BranchDirection(int direction, int branch) {
        // Picks one of the four directions perpendicular to direction, rotated by the branch index
        // plus a random draw.
        return DIRECTION_MAP[direction][(branch + rng_.Range(0, 3)) % 4];
    }

    void PlaceCrystal() {
        if (!(rng_.Range(0.0f, 1.0f) < 0.05f)) return;
        const BlockID crystal = CRYSTALS[PickByWeight(rng_.Range(0, TOTAL_CRYSTAL_WEIGHT - 1), CRYSTAL_WEIGHTS, 3,
                                                      TOTAL_CRYSTAL_WEIGHT)];
        const int x = rng_.Range(4, 27);
        const int z = rng_.Range(4, 27);
        const int y = Height(x, z);
        const float w = static_cast<float>(rng_.Range(2.0, 4.0));
        const int segment_length = rng_.Range(2, 4);
        // Grows upward (direction 4) from the surface voxel, so the first crystal is one above the
        // height; recursion depth is the truncated width.
        GenerateCrystal(w, {x, y, z}, segment_length, crystal, static_cast<int>(w), 4);
    }

    void GenerateCrystal(float radius, glm::ivec3 base, int segment_length, BlockID crystal, int recursion_depth,
                         int direction) {
        if (segment_length < 1 || radius < 0.1f || recursion_depth < 1) return;
        const glm::ivec3 step = Direction(direction);
        glm::ivec3 voxel = base + step;
        for (int i = 0; i < segment_length; ++i) {
            if (BlockIsInChunk(voxel.x, voxel.y, voxel.z) && At(voxel.x, voxel.y, voxel.z) == BlockID::air) {
                At(voxel.x, voxel.y, voxel.z) = crystal;
            }
            voxel += step;
        }
        const int branches = static_cast<int>(radius);
        // int(radius) - 1 children start where the segment ends, each with 0.8 of the radius and a
        // segment one shorter. E.g. width 3.5, length 3: two children (2.8, length 2), each with
        // one child (2.24, length 1), whose own children stop at depth 0: five segments.
        for (int i = 1; i < branches; ++i) {
            const int child = BranchDirection(direction, i);
            GenerateCrystal(radius * 0.8f, base + step * segment_length, segment_length - 1, crystal,
                            recursion_depth - 1, child);
        }
    }

    // One draw per call: above 0.01 gives polymer, so about 1% light.
    BlockID Decoration() { return rng_.Range(0.0f, 1.0f) > 0.01f ? BlockID::polymer : BlockID::light; }

    void PlaceLair() {
        const float lair_chance = rng_.Range(0.0f, 1.0f);
        // The chance is always drawn, as the chunk's last draw; a lair starts just above the
        // centre column's surface and goes down (direction 5).
        if (lair_chance < 0.025f) GenerateLairShaft(3, {16, Height(16, 16) + 1, 16}, 15, 3, 5);
    }

    void GenerateLairShaft(int radius, glm::ivec3 base, int length, int recursion_depth, int direction) {
        if (radius == 0 || recursion_depth == 0) return;
        if (length == 0) return;
        const bool vertical = direction == 4 || direction == 5;
        const bool along_x = direction == 1 || direction == 3;
        // Vertical shafts run twice the length. Each step clears a square of side 2 * radius + 1
        // across the shaft; of the ring just outside it, only the four side middles become
        // Decoration, and only where not air, the only time this draws.
        const int adjusted_length = vertical ? length * 2 : length;
        const glm::ivec3 step = Direction(direction);
        glm::ivec3 middle = base;
        const int rim = radius + 1;
        for (int s = 0; s < adjusted_length; ++s) {
            for (int h = -rim; h <= rim; ++h) {
                for (int v = -rim; v <= rim; ++v) {
                    glm::ivec3 voxel;
                    if (vertical) {
                        voxel = middle + glm::ivec3(h, 0, v);
                    } else if (along_x) {
                        voxel = middle + glm::ivec3(0, v, h);
                    } else {
                        voxel = middle + glm::ivec3(h, v, 0);
                    }
                    if (!BlockIsInChunk(voxel.x, voxel.y, voxel.z)) continue;
                    BlockID& cell = At(voxel.x, voxel.y, voxel.z);
                    if (std::abs(h) <= radius && std::abs(v) <= radius) {
                        cell = BlockID::air;
                    } else if ((h == 0 && std::abs(v) == rim) || (std::abs(h) == rim && v == 0)) {
                        if (cell != BlockID::air) cell = Decoration();
                    }
                }
            }
            middle += step;
        }
        const glm::ivec3 end = base + step * adjusted_length;
        if (BlockIsInChunk(end.x, end.y, end.z)) At(end.x, end.y, end.z) = Decoration();
        // Children start rim cells back from the end, inside the dug shaft, with one less radius,
        // length and depth, one per radius; the first shaft, radius 3 and 30 long downward, starts
        // three horizontal children of radius 2, 4 cells above its end.
        const glm::ivec3 child_base = end - step * rim;
        for (int i = 0; i < radius; ++i) {
            const int child = BranchDirection(direction, i);
            GenerateLairShaft(radius - 1, child_base, adjusted_length - 1, recursion_depth - 1, child);
        }
    }

    BlockID* blocks_;
    int chunk_x_;
    int chunk_z_;
    TerrainSettings settings_;
    RNG rng_;
    HeightMap height_map_;
};

}  // namespace

void GenerateChunk(BlockID* chunk, int chunk_x, int chunk_z, const TerrainSettings& settings) {
    // A fresh generator per chunk: the height map and rng_ start anew, so the result depends only
    // on the coordinates and settings.
    TerrainGenerator(chunk, chunk_x, chunk_z, settings).Run();
}

