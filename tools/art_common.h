// art_common.h: the pieces every image generator shares: an RGBA canvas saved
// as PNG, integer hashing, tileable 2D value and cellular noise, 3D value noise
// on directions, palette shading with ordered dithering, alpha compositing,
// distances to simple shapes, and a job runner over all cores.
// Host tools only. Every function is a pure function of its arguments and
// seed, so each build draws the very same pixels; a Canvas belongs to the one
// job that draws it, and ParallelFor hands every index to exactly one thread.
// The including tool defines STB_IMAGE_WRITE_IMPLEMENTATION once, before this.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>
#include <stb_image_write.h>

namespace art {

constexpr float PI = 3.14159265f;

// ---------------------------------------------------------------- canvas ----

// RGBA colour with components 0 to 1; alpha 1 is fully opaque.
using Colour = glm::vec4;

inline Colour Hex(uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// Pixels in file order: row 0 is the top of the image as a viewer sees it.
class Canvas {
public:
    Canvas(int width, int height, Colour fill = Colour(0.0f)) : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour& At(int x, int y) { return pixels_[size_t(y) * width_ + x]; }
    const Colour& At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

    // Copies `tile` with its top-left corner at (x0, y0).
    void Blit(const Canvas& tile, int x0, int y0) {
        for (int y = 0; y < tile.height_; ++y)
            for (int x = 0; x < tile.width_; ++x) At(x0 + x, y0 + y) = tile.At(x, y);
    }

    // 8-bit rows with `channels` components per pixel: 4 keeps alpha, 3
    // drops it.
    std::vector<uint8_t> ToBytes(int channels) const {
        std::vector<uint8_t> bytes;
        bytes.reserve(pixels_.size() * channels);
        for (const Colour& c : pixels_)
            for (int i = 0; i < channels; ++i) bytes.push_back(uint8_t(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f)));
        return bytes;
    }

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// Writes the canvas as an 8-bit PNG, RGBA or (with 3 channels) RGB, creating
// the folder first. Prints the failing path and returns false when the file
// could not be written.
inline bool SavePng(const Canvas& canvas, const std::filesystem::path& path, int channels = 4) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::vector<uint8_t> bytes = canvas.ToBytes(channels);
    if (stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), channels, bytes.data(), canvas.Width() * channels) == 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// --------------------------------------------------------------- hashing ----

inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

inline uint32_t Hash(int x, int y, uint32_t seed) { return Hash(uint32_t(x) * 0x9E3779B1u ^ Hash(uint32_t(y) * 0x85EBCA77u ^ Hash(seed))); }
inline uint32_t Hash(int x, int y, int z, uint32_t seed) { return Hash(x, y, seed ^ Hash(uint32_t(z) * 0xC2B2AE3Du)); }

// Uniform in [0, 1).
inline float Hash01(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) >> 8) / 16777216.0f; }
inline float Hash01(int x, int y, int z, uint32_t seed) { return float(Hash(x, y, z, seed) >> 8) / 16777216.0f; }

inline int Wrap(int v, int period) { return ((v % period) + period) % period; }
inline float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// ------------------------------------------------------ tileable 2D noise ----

// Value noise over a square of `size` pixels with `cells` lattice cells on a
// side; the lattice wraps, so the result repeats seamlessly every `size`.
// Separate cell counts per axis stretch the grain: few cells along y and many
// along x give vertical streaks.
inline float TileNoiseXY(float x, float y, int size, int cells_x, int cells_y, uint32_t seed) {
    const float fx = x * cells_x / size, fy = y * cells_y / size;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = Smooth(fx - x0), ty = Smooth(fy - y0);
    auto corner = [&](int dx, int dy) { return Hash01(Wrap(x0 + dx, cells_x), Wrap(y0 + dy, cells_y), seed); };
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

inline float TileNoise(float x, float y, int size, int cells, uint32_t seed) { return TileNoiseXY(x, y, size, cells, cells, seed); }

// Sum of octaves from `cells` upwards (doubling, halving weight), scaled to 0..1.
inline float TileFbm(float x, float y, int size, int cells, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves && cells <= size; ++o, cells *= 2, weight *= 0.5f) {
        sum += weight * TileNoise(x, y, size, cells, seed + 101u * o);
        total += weight;
    }
    return sum / total;
}

struct CellSample {
    float f1 = 1e9f;        // distance to the nearest feature point
    float f2 = 1e9f;        // distance to the second nearest
    uint32_t id = 0;        // hash of the nearest point's cell
    glm::vec2 offset{0.0f}; // pixel minus nearest point
};

// Cellular (Worley) noise with one jittered point per cell on a wrapping
// `cells` x `cells` grid over `size` pixels. `stretch` scales x distances,
// so values above 1 give cells stretched along y.
inline CellSample TileCells(float x, float y, int size, int cells, uint32_t seed, float stretch = 1.0f) {
    const float cell_size = float(size) / cells;
    const int cx = int(std::floor(x / cell_size)), cy = int(std::floor(y / cell_size));
    CellSample s;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const int wx = Wrap(gx, cells), wy = Wrap(gy, cells);
            const glm::vec2 p((gx + 0.15f + 0.7f * Hash01(wx, wy, seed)) * cell_size, (gy + 0.15f + 0.7f * Hash01(wx, wy, seed + 7u)) * cell_size);
            const glm::vec2 d(x - p.x, y - p.y);
            const float dist = std::sqrt(d.x * d.x * stretch * stretch + d.y * d.y);
            if (dist < s.f1) {
                s.f2 = s.f1;
                s.f1 = dist;
                s.id = Hash(wx, wy, seed + 13u);
                s.offset = d;
            } else if (dist < s.f2) {
                s.f2 = dist;
            }
        }
    return s;
}

// ------------------------------------------------------- 3D value noise ----

inline float Noise3(glm::vec3 p, uint32_t seed) {
    const glm::vec3 f = glm::floor(p);
    const glm::ivec3 i(f);
    const glm::vec3 t = p - f;
    const glm::vec3 s(Smooth(t.x), Smooth(t.y), Smooth(t.z));
    auto v = [&](int dx, int dy, int dz) { return Hash01(i.x + dx, i.y + dy, i.z + dz, seed); };
    const float x00 = glm::mix(v(0, 0, 0), v(1, 0, 0), s.x), x10 = glm::mix(v(0, 1, 0), v(1, 1, 0), s.x);
    const float x01 = glm::mix(v(0, 0, 1), v(1, 0, 1), s.x), x11 = glm::mix(v(0, 1, 1), v(1, 1, 1), s.x);
    return glm::mix(glm::mix(x00, x10, s.y), glm::mix(x01, x11, s.y), s.z);
}

inline float Fbm3(glm::vec3 p, int octaves, uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o, p *= 2.03f, weight *= 0.5f) {
        sum += weight * Noise3(p, seed + 31u * o);
        total += weight;
    }
    return sum / total;
}

// ------------------------------------------------------ palette shading ----

using Palette = std::vector<Colour>;

// 4 x 4 Bayer threshold in [0, 1); repeats every 4 pixels, so it keeps tiles
// whose size is a multiple of 4 seamless.
inline float Bayer4(int x, int y) {
    static constexpr int M[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (M[Wrap(y, 4)][Wrap(x, 4)] + 0.5f) / 16.0f;
}

// Picks the palette shade for v in 0..1 (darkest first), dithering between
// neighbouring shades by `dither` (0: plain bands, 1: a full step).
inline Colour Shade(const Palette& palette, float v, int x, int y, float dither = 0.6f) {
    const int n = int(palette.size());
    const float f = std::clamp(v, 0.0f, 1.0f) * (n - 1) + (Bayer4(x, y) - 0.5f) * dither;
    return palette[std::clamp(int(std::lround(f)), 0, n - 1)];
}

// Stretches v around 0.5 by `contrast` and clamps to 0..1.
inline float Contrast(float v, float contrast) { return std::clamp(0.5f + (v - 0.5f) * contrast, 0.0f, 1.0f); }

inline float Luminance(glm::vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// ------------------------------------------------------------ compositing ----

// Lays `colour` over `dst` with coverage `alpha` (straight, not premultiplied).
inline void Blend(Colour& dst, glm::vec3 colour, float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    const float out_alpha = alpha + dst.a * (1.0f - alpha);
    const glm::vec3 mixed = (colour * alpha + glm::vec3(dst) * dst.a * (1.0f - alpha)) / out_alpha;
    dst = Colour(mixed, out_alpha);
}

inline void Blend(Colour& dst, const Colour& src) { Blend(dst, glm::vec3(src), src.a); }

// -------------------------------------------------------- shape distances ----

// Signed distances in pixels, negative inside. Coverage() turns one into
// antialiased coverage of the pixel whose centre it was measured at.
inline float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

inline float BoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
    const glm::vec2 q = glm::abs(p - centre) - half;
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

inline float RoundBoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    return BoxDistance(p, centre, half - glm::vec2(radius)) - radius;
}

// A box whose corners are cut off at 45 degrees, `cut_left` pixels along each
// edge at the two left corners and `cut_right` at the two right ones.
inline float ChamferBoxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float cut_left, float cut_right) {
    const float box = BoxDistance(p, centre, half);
    const float cut = p.x < centre.x ? cut_left : cut_right;
    if (cut <= 0.0f) return box;
    const glm::vec2 a = glm::abs(p - centre);
    return std::max(box, (a.x + a.y - (half.x + half.y - cut)) * 0.70710678f);
}

inline float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - a - ab * t);
}

// ------------------------------------------------------------------ jobs ----

// Runs job(i) for every i in [0, count) on all cores; returns when all are done.
template <typename Job>
void ParallelFor(int count, Job job) {
    std::atomic<int> next{0};
    const unsigned workers = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(count)));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++) job(i);
        });
    for (std::thread& thread : threads) thread.join();
}

// A picture and the file, below some folder, that it is saved in.
struct ImageJob {
    const char* file;
    std::function<Canvas()> draw;
};

// Draws and saves every job, one job per core at a time; false when any file
// could not be written.
inline bool DrawAll(const std::vector<ImageJob>& jobs, const std::filesystem::path& folder) {
    std::vector<char> written(jobs.size(), 0);
    ParallelFor(int(jobs.size()), [&](int i) { written[i] = SavePng(jobs[i].draw(), folder / jobs[i].file); });
    return std::all_of(written.begin(), written.end(), [](char ok) { return ok != 0; });
}

// The images folder, a generator's only argument; prints how to call `tool`
// and returns false when it is missing.
inline bool ImagesFolderArgument(int argc, char** argv, const char* tool, std::filesystem::path& folder) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <images folder>\n", tool);
        return false;
    }
    folder = argv[1];
    return true;
}

}  // namespace art
