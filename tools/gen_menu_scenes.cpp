// gen_menu_scenes: renders the five main-menu pictures "main_menu_1.png" to
// "main_menu_5.png" (1920 x 1080, RGB) into the images folder given as the
// only argument. Each is a view over a patch of a real moon: the game's own
// terrain generator builds the chunks from a seed and the two terrain
// sliders, and a ray marcher walks the voxels, texturing faces from the built
// block atlas ("texture_atlas.png", read from the same folder) and lighting
// them with the sun, its shadows, corner occlusion and sky light, under
// distance fog and the built sky cube ("skybox/..."), so the menu shows the
// world the player is about to walk on.
// Host build tool: the chunks of a scene and then its rows are shared out to
// all cores (each job writes only its own chunk or row); the atlas and the
// sky are read once and only read afterwards.
#include "art_common.h"

#include <stb_image.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "block.h"
#include "chunk_generation.h"
#include "constants.h"
#include "coordinates.h"
#include "sky_faces.h"

namespace {

using art::Colour;
using art::Hex;
using glm::ivec3;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr int WIDTH = 1920, HEIGHT = 1080;
constexpr int CHUNKS = 12;
constexpr int SIDE = CHUNKS * CHUNK_SIZE;  // blocks along each side of the patch


float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

vec3 Direction(float azimuth_degrees, float elevation_degrees) {
    const float a = glm::radians(azimuth_degrees), e = glm::radians(elevation_degrees);
    return {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)};
}

// Rotates v by the rotation that takes unit vector `from` onto unit vector `to`.
vec3 RotateOnto(vec3 v, vec3 from, vec3 to) {
    const vec3 axis = glm::cross(from, to);
    const float s = glm::length(axis), c = glm::dot(from, to);
    if (s < 1e-6f) return v;
    const vec3 k = axis / s;
    return v * c + glm::cross(k, v) * s + k * glm::dot(k, v) * (1.0f - c);
}

// ----------------------------------------------------------------- scenes ----

struct Scene {
    const char* file;
    uint64_t seed;
    float tree_cover, roughness;
    vec3 horizon, zenith;     // sky colours, display values
    vec3 sun;                 // direction towards the sun (or the night's light)
    vec3 sun_colour;          // its light, linear
    vec3 ambient;             // sky light from straight above, linear
    float camera_height;      // blocks above the ground under the camera
    float yaw, pitch;         // view azimuth (from +x towards +z) and elevation, degrees
    vec3 sky_feature;         // a direction of the sky cube to bring into view...
    vec3 feature_at;          // ...at this direction of the world
    float space;              // how much of the sky cube shows through the day sky, 0 to 1
    float fog_reach;          // blocks at which the fog has taken most of the view
};

const Scene SCENES[] = {
    {"main_menu_1.png", 1620553u, 0.65f, 0.5f, vec3(Hex(0xf2c267)), vec3(Hex(0x5a6fb0)), Direction(-20.0f, 38.0f),
     vec3(2.3f, 2.0f, 1.6f), vec3(0.34f, 0.34f, 0.42f), 9.0f, 45.0f, -9.0f, glm::normalize(vec3(-0.55f, 0.38f, -0.74f)),
     Direction(24.0f, 6.0f), 0.35f, 300.0f},
    {"main_menu_2.png", 98765u, 0.4f, 0.3f, vec3(Hex(0xf6a76a)), vec3(Hex(0x1f6f78)), Direction(52.0f, 5.0f),
     vec3(2.6f, 1.5f, 0.9f), vec3(0.18f, 0.3f, 0.34f), 14.0f, 45.0f, -7.0f, glm::normalize(vec3(0.2f, 0.6f, 0.77f)),
     Direction(25.0f, 22.0f), 0.45f, 260.0f},
    {"main_menu_3.png", 424242u, 0.5f, 0.7f, vec3(Hex(0x2a2450)), vec3(Hex(0x05040c)), Direction(120.0f, 40.0f),
     vec3(0.55f, 0.62f, 0.95f), vec3(0.07f, 0.07f, 0.13f), 10.0f, 40.0f, -4.0f, glm::normalize(vec3(0.35f, 0.82f, 0.45f)),
     Direction(40.0f, 60.0f), 1.0f, 240.0f},
    {"main_menu_4.png", 777123u, 0.2f, 0.95f, vec3(Hex(0xf08ab8)), vec3(Hex(0x432a7a)), Direction(0.0f, 22.0f),
     vec3(2.4f, 1.8f, 1.7f), vec3(0.34f, 0.25f, 0.38f), 7.0f, 50.0f, -6.0f, glm::normalize(vec3(-0.55f, 0.38f, -0.74f)),
     Direction(70.0f, 18.0f), 0.4f, 280.0f},
    {"main_menu_5.png", 31337u, 0.9f, 0.55f, vec3(Hex(0xd8ef8a)), vec3(Hex(0x3f8fb0)), Direction(95.0f, 30.0f),
     vec3(2.2f, 2.1f, 1.7f), vec3(0.3f, 0.36f, 0.34f), 6.0f, 42.0f, -10.0f, glm::normalize(vec3(0.2f, 0.6f, 0.77f)),
     Direction(10.0f, 24.0f), 0.3f, 240.0f},
};

// ------------------------------------------------------------------ world ----

class World {
public:
    explicit World(const Scene& scene) : blocks_(size_t(SIDE) * SIDE * WORLD_HEIGHT_LIMIT) {
        TerrainSettings settings;
        settings.seed = scene.seed;
        settings.tree_cover = scene.tree_cover;
        settings.terrain_roughness = scene.roughness;
        std::vector<int> tops(CHUNKS * CHUNKS, 0);
        art::ParallelFor(CHUNKS * CHUNKS, [&](int i) {
            std::vector<BlockID> chunk(BLOCKS_IN_CHUNK);
            const int cx = i % CHUNKS, cz = i / CHUNKS;
            GenerateChunk(chunk.data(), cx, cz, settings);
            for (int x = 0; x < CHUNK_SIZE; ++x)
                for (int z = 0; z < CHUNK_SIZE; ++z) {
                    const BlockID* column = &chunk[GetChunkIndex(x, 0, z)];
                    std::memcpy(&blocks_[Index(cx * CHUNK_SIZE + x, 0, cz * CHUNK_SIZE + z)], column, WORLD_HEIGHT_LIMIT);
                    for (int y = WORLD_HEIGHT_LIMIT - 1; y > tops[i]; --y)
                        if (column[y] != BlockID::air) tops[i] = y;
                }
        });
        for (int top : tops) highest_ = std::max(highest_, top);
        SpreadLampLight();
    }

    BlockID At(int x, int y, int z) const {
        if (x < 0 || z < 0 || y < 0 || x >= SIDE || z >= SIDE || y >= WORLD_HEIGHT_LIMIT) return BlockID::air;
        return blocks_[Index(x, y, z)];
    }
    BlockID At(ivec3 v) const { return At(v.x, v.y, v.z); }
    int Highest() const { return highest_; }

    // Light from glowing blocks at a voxel, 0 (none) to LAMP_REACH (a lamp's face).
    int Lamp(ivec3 v) const {
        if (v.x < 0 || v.z < 0 || v.y < 0 || v.x >= SIDE || v.z >= SIDE || v.y >= WORLD_HEIGHT_LIMIT) return 0;
        return lamp_[Index(v.x, v.y, v.z)];
    }
    static constexpr int LAMP_REACH = 10;

    // The first block from the top of a column that is not air.
    int Ground(int x, int z) const {
        for (int y = WORLD_HEIGHT_LIMIT - 1; y > 0; --y)
            if (At(x, y, z) != BlockID::air) return y;
        return 0;
    }

private:
    static size_t Index(int x, int y, int z) { return (size_t(x) * SIDE + z) * WORLD_HEIGHT_LIMIT + y; }

    // Floods light out of every glowing block through the open voxels, one
    // level less per step, as block light spreads in the game.
    void SpreadLampLight() {
        lamp_.assign(blocks_.size(), 0);
        std::vector<ivec3> front;
        for (int x = 0; x < SIDE; ++x)
            for (int z = 0; z < SIDE; ++z)
                for (int y = 0; y <= highest_; ++y)
                    if (BlockEmitsLight(blocks_[Index(x, y, z)])) {
                        lamp_[Index(x, y, z)] = LAMP_REACH;
                        front.push_back({x, y, z});
                    }
        const ivec3 steps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (size_t i = 0; i < front.size(); ++i) {
            const ivec3 v = front[i];
            const int level = lamp_[Index(v.x, v.y, v.z)] - 1;
            if (level <= 0) continue;
            for (const ivec3& step : steps) {
                const ivec3 n = v + step;
                if (n.x < 0 || n.z < 0 || n.y < 0 || n.x >= SIDE || n.z >= SIDE || n.y >= WORLD_HEIGHT_LIMIT) continue;
                const size_t k = Index(n.x, n.y, n.z);
                if (lamp_[k] >= level || !BlockIsSeeThrough(blocks_[k])) continue;
                lamp_[k] = uint8_t(level);
                front.push_back(n);
            }
        }
    }

    std::vector<BlockID> blocks_;
    std::vector<uint8_t> lamp_;
    int highest_ = 0;
};

bool IsEmpty(BlockID b) { return b == BlockID::air || b == BlockID::minilight; }
bool IsOpaque(BlockID b) { return !BlockIsSeeThrough(b) && b != BlockID::minilight; }

struct Hit {
    bool found = false;
    BlockID block = BlockID::air;
    int axis = 0;   // the axis of the face the ray entered through
    int step = 0;   // the ray's step along that axis
    ivec3 voxel{0};
    float t = 0.0f;
};

// Walks the voxels from `origin` along `dir` (unit) and returns the first
// whose block makes `stop` true, up to `max_t` blocks away; the voxel the ray
// starts in is not tested.
template <typename Stop>
Hit March(const World& world, vec3 origin, vec3 dir, float max_t, Stop stop) {
    ivec3 v(glm::floor(origin));
    const ivec3 step(dir.x > 0 ? 1 : -1, dir.y > 0 ? 1 : -1, dir.z > 0 ? 1 : -1);
    vec3 t_max, t_delta;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(dir[a]) < 1e-9f) {
            t_max[a] = t_delta[a] = std::numeric_limits<float>::infinity();
            continue;
        }
        t_delta[a] = std::abs(1.0f / dir[a]);
        t_max[a] = (dir[a] > 0 ? (v[a] + 1.0f - origin[a]) : (origin[a] - v[a])) * t_delta[a];
    }
    const int ceiling = world.Highest();
    while (true) {
        const int a = t_max.x < t_max.y ? (t_max.x < t_max.z ? 0 : 2) : (t_max.y < t_max.z ? 1 : 2);
        const float t = t_max[a];
        if (t > max_t) return {};
        v[a] += step[a];
        t_max[a] += t_delta[a];
        if (v.y < 0 || (v.y > ceiling && step.y > 0)) return {};
        if ((v.x < 0 && step.x < 0) || (v.z < 0 && step.z < 0) || (v.x >= SIDE && step.x > 0) || (v.z >= SIDE && step.z > 0)) return {};
        const BlockID b = world.At(v);
        if (stop(b)) return {true, b, a, step[a], v, t};
    }
}

// ------------------------------------------------------------------ atlas ----

// The block atlas with a box-filtered chain of smaller copies of every tile,
// so distant faces show their average colour instead of sparkling.
class Atlas {
public:
    explicit Atlas(const std::filesystem::path& path) {
        int w = 0, h = 0, n = 0;
        uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!data) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return;
        }
        const int tile = w / 14;
        levels_ = 0;
        while ((tile >> levels_) > 0) ++levels_;
        tiles_.assign(196, {});
        for (int t = 0; t < 196; ++t) {
            std::vector<vec4> level(size_t(tile) * tile);
            for (int y = 0; y < tile; ++y)
                for (int x = 0; x < tile; ++x) {
                    const uint8_t* p = &data[(size_t((t / 14) * tile + y) * w + (t % 14) * tile + x) * 4];
                    const vec3 rgb = glm::pow(vec3(p[0], p[1], p[2]) / 255.0f, vec3(2.2f));
                    level[size_t(y) * tile + x] = vec4(rgb, p[3] / 255.0f);
                }
            tiles_[t].push_back(level);
            for (int size = tile / 2; size > 0; size /= 2) {
                const std::vector<vec4>& big = tiles_[t].back();
                std::vector<vec4> small(size_t(size) * size);
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        vec4 sum(0.0f);
                        for (int k = 0; k < 4; ++k) {
                            const vec4 c = big[size_t(2 * y + k / 2) * (size * 2) + 2 * x + k % 2];
                            sum += vec4(vec3(c) * c.a, c.a);
                        }
                        small[size_t(y) * size + x] = sum.a > 0.0f ? vec4(vec3(sum) / sum.a, sum.a / 4.0f) : vec4(0.0f);
                    }
                tiles_[t].push_back(small);
            }
        }
        tile_ = tile;
        stbi_image_free(data);
    }

    bool Loaded() const { return tile_ > 0; }

    // Linear colour and alpha of tile `tile` at (u, v), v up, at a level
    // chosen from how many tile texels one pixel spans.
    vec4 Sample(int tile, float u, float v, float texels_per_pixel) const {
        const int level = std::clamp(int(std::log2(std::max(texels_per_pixel, 1.0f))), 0, levels_ - 1);
        const int n = tile_ >> level;
        const int x = std::clamp(int(u * n), 0, n - 1), y = std::clamp(int((1.0f - v) * n), 0, n - 1);
        return tiles_[tile][level][size_t(y) * n + x];
    }
    int TilePixels() const { return tile_; }

private:
    int tile_ = 0;
    int levels_ = 1;
    std::vector<std::vector<std::vector<vec4>>> tiles_;
};

// -------------------------------------------------------------------- sky ----

// The six sky faces as the game's cube map sees them.
class SkyCube {
public:
    explicit SkyCube(const std::filesystem::path& folder) {
        for (int f = 0; f < 6; ++f) {
            const std::filesystem::path path = folder / SKY_FACE_FILES[f];
            uint8_t* data = stbi_load(path.c_str(), &size_, &size_, &channels_, 4);
            if (!data) {
                std::fprintf(stderr, "cannot read %s\n", path.c_str());
                faces_.clear();
                return;
            }
            faces_.emplace_back(data, data + size_t(size_) * size_ * 4);
            stbi_image_free(data);
        }
    }

    bool Loaded() const { return faces_.size() == 6; }

    // Display colour and alpha seen along `d`.
    vec4 Sample(vec3 d) const {
        const vec3 a = glm::abs(d);
        int f;
        float sc, tc, ma;
        if (a.x >= a.y && a.x >= a.z) {
            f = d.x > 0 ? 0 : 1, sc = d.x > 0 ? -d.z : d.z, tc = -d.y, ma = a.x;
        } else if (a.y >= a.z) {
            f = d.y > 0 ? 2 : 3, sc = d.x, tc = d.y > 0 ? d.z : -d.z, ma = a.y;
        } else {
            f = d.z > 0 ? 4 : 5, sc = d.z > 0 ? d.x : -d.x, tc = -d.y, ma = a.z;
        }
        // Faces are stored top row first; the game loads them flipped.
        const float fx = (sc / ma + 1.0f) * 0.5f * size_ - 0.5f, fy = (1.0f - (tc / ma + 1.0f) * 0.5f) * size_ - 0.5f;
        const int x = std::clamp(int(std::floor(fx)), 0, size_ - 2), y = std::clamp(int(std::floor(fy)), 0, size_ - 2);
        const float tx = std::clamp(fx - x, 0.0f, 1.0f), ty = std::clamp(fy - y, 0.0f, 1.0f);
        auto texel = [&](int px, int py) {
            const uint8_t* p = &faces_[f][(size_t(py) * size_ + px) * 4];
            return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
        };
        return glm::mix(glm::mix(texel(x, y), texel(x + 1, y), tx), glm::mix(texel(x, y + 1), texel(x + 1, y + 1), tx), ty);
    }

private:
    int size_ = 0;
    int channels_ = 0;
    std::vector<std::vector<uint8_t>> faces_;
};

// --------------------------------------------------------------- renderer ----

class Renderer {
public:
    Renderer(const Scene& scene, const World& world, const Atlas& atlas, const SkyCube& sky)
        : scene_(scene), world_(world), atlas_(atlas), sky_(sky), tiles_(AtlasTileMap()) {
        horizon_ = glm::pow(scene.horizon, vec3(2.2f));
        zenith_ = glm::pow(scene.zenith, vec3(2.2f));
        PlaceCamera();
    }

    art::Canvas Render() const {
        std::vector<vec3> light(size_t(WIDTH) * HEIGHT);
        art::ParallelFor(HEIGHT, [&](int y) {
            for (int x = 0; x < WIDTH; ++x) {
                vec3 sum(0.0f);
                for (const vec2& offset : SAMPLES) sum += Trace(PixelDirection(x + offset.x, y + offset.y));
                light[size_t(y) * WIDTH + x] = sum / float(std::size(SAMPLES));
            }
        });
        const std::vector<vec3> glow = Glow(light);
        art::Canvas canvas(WIDTH, HEIGHT);
        art::ParallelFor(HEIGHT, [&](int y) {
            for (int x = 0; x < WIDTH; ++x) {
                canvas.At(x, y) = Colour(Finish(light[size_t(y) * WIDTH + x] + GlowAt(glow, x, y), x, y), 1.0f);
            }
        });
        return canvas;
    }

private:
    static constexpr vec2 SAMPLES[2] = {{0.25f, 0.3f}, {0.75f, 0.7f}};
    static constexpr int GLOW_STEP = 4, GLOW_W = WIDTH / GLOW_STEP, GLOW_H = HEIGHT / GLOW_STEP;
    static constexpr vec3 LAMP_COLOUR{2.4f, 1.7f, 0.9f};

    // The glow at a full-size pixel, read between the quarter-size samples.
    static vec3 GlowAt(const std::vector<vec3>& glow, int x, int y) {
        const float fx = std::clamp((x + 0.5f) / GLOW_STEP - 0.5f, 0.0f, GLOW_W - 1.001f);
        const float fy = std::clamp((y + 0.5f) / GLOW_STEP - 0.5f, 0.0f, GLOW_H - 1.001f);
        const int x0 = int(fx), y0 = int(fy);
        const float tx = fx - x0, ty = fy - y0;
        auto g = [&](int gx, int gy) { return glow[size_t(gy) * GLOW_W + gx]; };
        return glm::mix(glm::mix(g(x0, y0), g(x0 + 1, y0), tx), glm::mix(g(x0, y0 + 1), g(x0 + 1, y0 + 1), tx), ty);
    }

    // Light that spills around what is brighter than white (the sun, lamps,
    // glints on water), blurred at a quarter of the resolution.
    static std::vector<vec3> Glow(const std::vector<vec3>& light) {
        std::vector<vec3> bright(size_t(GLOW_W) * GLOW_H, vec3(0.0f));
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                bright[size_t(y / GLOW_STEP) * GLOW_W + x / GLOW_STEP] +=
                    glm::max(light[size_t(y) * WIDTH + x] - vec3(0.9f), vec3(0.0f)) / float(GLOW_STEP * GLOW_STEP);
        constexpr int RADIUS = 24;
        std::array<float, 2 * RADIUS + 1> weights{};
        float total = 0.0f;
        for (int i = -RADIUS; i <= RADIUS; ++i) total += weights[i + RADIUS] = std::exp(-float(i * i) / (2.0f * 7.0f * 7.0f));
        for (float& w : weights) w /= total;
        auto blur = [&](const std::vector<vec3>& in, int dx, int dy) {
            std::vector<vec3> out(in.size(), vec3(0.0f));
            for (int y = 0; y < GLOW_H; ++y)
                for (int x = 0; x < GLOW_W; ++x)
                    for (int i = -RADIUS; i <= RADIUS; ++i) {
                        const int sx = std::clamp(x + i * dx, 0, GLOW_W - 1), sy = std::clamp(y + i * dy, 0, GLOW_H - 1);
                        out[size_t(y) * GLOW_W + x] += in[size_t(sy) * GLOW_W + sx] * weights[i + RADIUS];
                    }
            return out;
        };
        std::vector<vec3> glow = blur(blur(bright, 1, 0), 0, 1);
        for (vec3& g : glow) g *= 0.8f;
        return glow;
    }
    static constexpr float FOV_Y = 0.82f;  // radians

    // The camera stands over the highest ground near the patch's south-west
    // corner and looks across the patch.
    void PlaceCamera() {
        int best_x = 24, best_z = 24, best = -1;
        for (int x = 16; x <= 56; x += 4)
            for (int z = 16; z <= 56; z += 4)
                if (world_.Ground(x, z) > best) best = world_.Ground(x, z), best_x = x, best_z = z;
        eye_ = vec3(best_x + 0.5f, best + 1.0f + scene_.camera_height, best_z + 0.5f);
        forward_ = Direction(scene_.yaw, scene_.pitch);
        right_ = glm::normalize(glm::cross(forward_, vec3(0, 1, 0)));
        up_ = glm::cross(right_, forward_);
        tan_half_ = std::tan(FOV_Y * 0.5f);
        pixel_angle_ = 2.0f * tan_half_ / HEIGHT;
    }

    vec3 PixelDirection(float x, float y) const {
        const float ndc_x = (2.0f * x / WIDTH - 1.0f) * tan_half_ * WIDTH / HEIGHT;
        const float ndc_y = (1.0f - 2.0f * y / HEIGHT) * tan_half_;
        return glm::normalize(forward_ + right_ * ndc_x + up_ * ndc_y);
    }

    vec3 FogColour(vec3 d) const {
        const float towards_sun = std::pow(std::max(glm::dot(d, scene_.sun), 0.0f), 6.0f);
        return glm::mix(horizon_, horizon_ + scene_.sun_colour * 0.12f, towards_sun);
    }

    vec3 Sky(vec3 d) const {
        const float h = d.y;
        vec3 colour = glm::mix(FogColour(d), zenith_, std::pow(SmoothStep(-0.02f, 0.85f, h), 0.55f));
        const vec4 space = sky_.Sample(RotateOnto(d, scene_.feature_at, scene_.sky_feature));
        const float above = SmoothStep(-0.02f, 0.35f, h);
        const vec3 space_rgb = glm::pow(vec3(space), vec3(2.2f));
        if (scene_.space >= 1.0f) {
            colour = colour * (1.0f - space.a * 0.6f * above) + space_rgb * 1.4f * above;
        } else {
            const float solid = std::clamp((space.a - 0.5f) * 2.0f, 0.0f, 1.0f);
            colour = glm::mix(colour, colour * 0.6f + space_rgb * 1.3f, solid * above * (0.5f + 0.5f * scene_.space));
            colour += space_rgb * scene_.space * 0.6f * above;
        }
        const float c = std::max(glm::dot(d, scene_.sun), 0.0f);
        colour += scene_.sun_colour * (std::pow(c, 2000.0f) * 6.0f + std::pow(c, 60.0f) * 0.25f + std::pow(c, 6.0f) * 0.06f);
        return colour;
    }

    float Fog(float distance) const {
        const float k = std::max(distance - 24.0f, 0.0f) / scene_.fog_reach;
        return 1.0f - std::exp(-k * k * 2.2f);
    }

    bool Solid(ivec3 v) const { return IsOpaque(world_.At(v)); }

    // Corner occlusion of a face, blended across it: 1 open, lower in creases.
    float Occlusion(const Hit& hit, vec3 p) const {
        const int a = hit.axis, b = (a + 1) % 3, c = (a + 2) % 3;
        ivec3 front = hit.voxel;
        front[a] -= hit.step;
        ivec3 eb(0), ec(0);
        eb[b] = 1, ec[c] = 1;
        float corner[2][2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const ivec3 sb = eb * (i ? 1 : -1), sc = ec * (j ? 1 : -1);
                const bool s1 = Solid(front + sb), s2 = Solid(front + sc), cr = Solid(front + sb + sc);
                corner[i][j] = (s1 && s2) ? 0.0f : (3.0f - float(s1 + s2 + cr)) / 3.0f;
            }
        const float fb = p[b] - std::floor(p[b]), fc = p[c] - std::floor(p[c]);
        const float ao = glm::mix(glm::mix(corner[0][0], corner[1][0], fb), glm::mix(corner[0][1], corner[1][1], fb), fc);
        return 0.35f + 0.65f * ao;
    }

    // 1 in sunlight, less behind see-through blocks, 0 in shadow.
    float Sunlight(vec3 p) const {
        float light = 1.0f;
        const Hit hit = March(world_, p, scene_.sun, 220.0f, [&](BlockID b) {
            if (IsOpaque(b)) return true;
            if (!IsEmpty(b)) light *= 0.8f;
            return false;
        });
        return hit.found ? 0.0f : light;
    }

    // The lit colour and alpha of the face a ray met, linear.
    vec4 Surface(const Hit& hit, vec3 origin, vec3 d, float distance) const {
        const vec3 p = origin + d * hit.t;
        vec3 n(0.0f);
        n[hit.axis] = float(-hit.step);
        const auto tiles = tiles_.find(hit.block);
        if (tiles == tiles_.end()) return vec4(0.0f);
        const int tile = int(hit.axis == 1 ? (n.y > 0 ? tiles->second.x : tiles->second.z) : tiles->second.y);
        float u, v;
        if (hit.axis == 1) u = p.x - std::floor(p.x), v = p.z - std::floor(p.z);
        else if (hit.axis == 0) u = p.z - std::floor(p.z), v = p.y - std::floor(p.y);
        else u = p.x - std::floor(p.x), v = p.y - std::floor(p.y);
        const float footprint = distance * pixel_angle_ * atlas_.TilePixels() / std::max(std::abs(glm::dot(n, d)), 0.25f);
        const vec4 albedo = atlas_.Sample(tile, u, v, footprint);
        if (BlockEmitsLight(hit.block)) return vec4(vec3(albedo) * 2.2f, albedo.a);

        const float ao = Occlusion(hit, p);
        const float facing = std::max(glm::dot(n, scene_.sun), 0.0f);
        const float sun = facing > 0.0f ? Sunlight(p + n * 0.002f) : 0.0f;
        const vec3 sky_light = scene_.ambient * (0.62f + 0.38f * n.y) + glm::mix(horizon_, zenith_, 0.5f) * 0.12f;
        ivec3 open = hit.voxel;
        open[hit.axis] -= hit.step;
        const float lamp = float(world_.Lamp(open)) / World::LAMP_REACH;
        vec3 light = sky_light * ao + scene_.sun_colour * facing * sun * (0.75f + 0.25f * ao) +
                     LAMP_COLOUR * (lamp * lamp * lamp) * (0.6f + 0.4f * ao);
        vec3 colour = vec3(albedo) * light;
        if (hit.block == BlockID::water) {
            const vec3 r = glm::reflect(d, n);
            const float fresnel = 0.04f + 0.96f * std::pow(1.0f - std::max(glm::dot(-d, n), 0.0f), 5.0f);
            colour = glm::mix(colour, Sky(r), fresnel);
            colour += scene_.sun_colour * std::pow(std::max(glm::dot(r, scene_.sun), 0.0f), 300.0f) * 3.0f * sun;
            return vec4(colour, std::max(albedo.a, 0.55f + 0.45f * fresnel));
        }
        return vec4(colour, albedo.a);
    }

    // Follows one view ray through up to a few see-through layers.
    vec3 Trace(vec3 d) const {
        vec3 origin = eye_;
        vec3 colour(0.0f), through(1.0f);
        BlockID medium = BlockID::air;
        float travelled = 0.0f, first = -1.0f;
        for (int layer = 0; layer < 6; ++layer) {
            const BlockID inside = medium;
            const Hit hit = March(world_, origin, d, 600.0f, [&](BlockID b) { return IsEmpty(b) ? !IsEmpty(inside) : b != inside; });
            if (!hit.found) {
                if (first < 0.0f) return Sky(d);
                colour += through * FogColour(d);
                break;
            }
            const vec3 segment_start = origin;
            travelled += hit.t;
            if (medium == BlockID::water) through *= glm::exp(-vec3(0.22f, 0.09f, 0.06f) * hit.t);
            if (first < 0.0f && !IsEmpty(hit.block)) first = travelled;
            origin += d * (hit.t + 1e-3f);
            medium = IsEmpty(hit.block) ? BlockID::air : hit.block;
            if (IsEmpty(hit.block)) continue;
            const vec4 surface = Surface(hit, segment_start, d, travelled);
            const float alpha = IsOpaque(hit.block) ? 1.0f : surface.a;
            colour += through * vec3(surface) * alpha;
            through *= 1.0f - alpha;
            if (IsOpaque(hit.block) || glm::length(through) < 0.02f) break;
        }
        return glm::mix(colour, FogColour(d), Fog(first));
    }

    // Tone mapping, a soft vignette and a little grain against banding.
    vec3 Finish(vec3 c, int x, int y) const {
        c = c * (2.51f * c + 0.03f) / (c * (2.43f * c + 0.59f) + 0.14f);
        const vec2 q(x / float(WIDTH) - 0.5f, y / float(HEIGHT) - 0.5f);
        c *= 1.0f - 0.35f * glm::dot(q, q);
        c = glm::pow(glm::clamp(c, 0.0f, 1.0f), vec3(1.0f / 2.2f));
        return c + vec3((art::Hash01(x, y, 5u) - 0.5f) / 255.0f);
    }

    const Scene& scene_;
    const World& world_;
    const Atlas& atlas_;
    const SkyCube& sky_;
    const std::unordered_map<BlockID, glm::vec3>& tiles_;
    vec3 horizon_, zenith_;
    vec3 eye_, forward_, right_, up_;
    float tan_half_ = 0.0f, pixel_angle_ = 0.0f;
};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path images;
    if (!art::ImagesFolderArgument(argc, argv, "gen_menu_scenes", images)) return 2;
    const Atlas atlas(images / "texture_atlas.png");
    const SkyCube sky(images / "skybox");
    if (!atlas.Loaded() || !sky.Loaded()) return 1;
    // PNG compression is single-threaded: each picture is written on its own
    // thread while the next one renders.
    std::vector<std::thread> writers;
    std::vector<char> written(std::size(SCENES), 0);
    for (size_t i = 0; i < std::size(SCENES); ++i) {
        const World world(SCENES[i]);
        art::Canvas picture = Renderer(SCENES[i], world, atlas, sky).Render();
        writers.emplace_back([&written, i, &images, picture = std::move(picture)] {
            written[i] = art::SavePng(picture, images / SCENES[i].file, 3);
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (char ok : written)
        if (!ok) return 1;
    return 0;
}
