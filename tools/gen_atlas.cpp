// gen_atlas: draws the block texture atlas "texture_atlas.png" (14 x 14 tiles
// of 16 x 16 pixels) into the images folder given as the only argument.
// Host build tool, single-threaded. Every tile repeats seamlessly with its own
// copies (greedy quads repeat a tile once per block), so all noise here wraps
// at the tile size and dithering uses a 4 x 4 pattern; the see-through tiles
// carry real alpha and every other tile is fully opaque.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "art_common.h"
#include "atlas_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace {

using art::Canvas;
using art::Colour;
using art::Hex;
using art::Palette;
using atlas::Art;

constexpr int S = atlas::TILE_PIXELS;

// ------------------------------------------------------------- helpers ----

Palette Pal(std::initializer_list<uint32_t> rgb, float alpha = 1.0f) {
    Palette p;
    for (uint32_t c : rgb) p.push_back(Hex(c, alpha));
    return p;
}

float Fbm(int x, int y, int cells, int octaves, uint32_t seed) { return art::TileFbm(x + 0.5f, y + 0.5f, S, cells, octaves, seed); }
float Streaks(int x, int y, int cells_x, int cells_y, uint32_t seed) {
    return 0.65f * art::TileNoiseXY(x + 0.5f, y + 0.5f, S, cells_x, cells_y, seed) +
           0.35f * art::TileNoiseXY(x + 0.5f, y + 0.5f, S, cells_x * 2, cells_y * 2, seed + 1u);
}
art::CellSample Cells(int x, int y, int cells, uint32_t seed, float stretch = 1.0f) { return art::TileCells(x + 0.5f, y + 0.5f, S, cells, seed, stretch); }
float Rand(int x, int y, uint32_t seed) { return art::Hash01(x, y, seed); }

Colour Scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Colour Mix(Colour a, Colour b, float t) { return a + (b - a) * t; }

template <typename F>
void Fill(Canvas& t, F&& pixel) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) t.At(x, y) = pixel(x, y);
}

// Writes with wrap-around, so features that cross an edge continue on the
// opposite side and the tile stays seamless.
void Put(Canvas& t, int x, int y, Colour c) { t.At(art::Wrap(x, S), art::Wrap(y, S)) = c; }
Colour& Get(Canvas& t, int x, int y) { return t.At(art::Wrap(x, S), art::Wrap(y, S)); }

// Light comes from the top-left in every tile: raised edges facing it are lit.
float Bevel(int x, int y, float v) {
    if (x == 0 || y == 0) return std::min(1.0f, v + 0.35f);
    if (x == S - 1 || y == S - 1) return std::max(0.0f, v - 0.4f);
    return v;
}

// --------------------------------------------------------------- stone ----

const Palette ROCK = Pal({0x2f2e3a, 0x3f3e4d, 0x504f60, 0x636274, 0x787789, 0x8e8d9e});

// Cracks follow cell borders, but only where a coarse mask lets them, so the
// stone does not read as cobbles.
bool Cracked(int x, int y, uint32_t seed, float width) {
    const art::CellSample c = Cells(x, y, 3, seed + 5u);
    return c.f2 - c.f1 < width && Fbm(x, y, 4, 1, seed + 9u) > 0.45f;
}

// Mottled stone with cracks along cell borders; the pixel below a crack
// catches light so the crack reads as cut into the surface.
void Stone(Canvas& t, const Palette& pal, uint32_t seed, float crack_width = 0.8f) {
    Fill(t, [&](int x, int y) {
        float v = art::Contrast(Fbm(x, y, 4, 3, seed), 1.9f) * 0.85f + 0.15f * Rand(x, y, seed + 3u);
        if (Cracked(x, y, seed, crack_width)) v = 0.0f;
        else if (Cracked(x, y - 1, seed, crack_width)) v = std::min(1.0f, v + 0.3f);
        return art::Shade(pal, v, x, y);
    });
}

// Mineral flecks on stone. Each template row is one pixel row: h highlight,
// m mineral, d dark mineral, '.' keeps the stone. The stone right-below every
// fleck pixel is shadowed so flecks sit proud of the rock.
using Shape = std::array<std::string_view, 4>;
constexpr Shape NUGGETS[] = {
    {".hm.", "hmmd", ".md.", "...."}, {"hm..", "mmd.", ".d..", "...."}, {".h..", "hmm.", ".mmd", "..d."},
};
constexpr Shape SHARDS[] = {
    {".h..", "hm..", "hmd.", "hmd."}, {"..h.", ".hm.", "hmd.", "md.."}, {"h...", "hm..", ".md.", "..d."},
};
constexpr Shape GRAINS[] = {
    {"h.m.", "....", ".m.d", "...."}, {"m...", "..h.", "....", "d.m."}, {".m..", "h..d", "....", ".m.."},
};

template <size_t N>
void Flecks(Canvas& t, const Shape (&shapes)[N], const Palette& ore, int count, uint32_t seed) {
    const Palette& stone = ROCK;
    for (int i = 0; i < count; ++i) {
        const Shape& shape = shapes[art::Hash(i, 0, seed) % N];
        const bool mirror = art::Hash(i, 1, seed) & 1u;
        // Spread the flecks over a jittered 3 x 3 grid so none clump together.
        const int x0 = (i % 3) * 5 + int(Rand(i, 2, seed) * 4.0f);
        const int y0 = ((i / 3) % 3) * 5 + int(Rand(i, 3, seed) * 4.0f);
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) {
                const char k = shape[sy][mirror ? 3 - sx : sx];
                if (k == '.') continue;
                const int x = x0 + sx, y = y0 + sy;
                Put(t, x, y, k == 'h' ? ore[2] : k == 'm' ? ore[1] : ore[0]);
                const char below = (sy + 1 < 4 && sx + 1 < 4) ? shape[sy + 1][mirror ? 2 - sx : sx + 1] : '.';
                if (below == '.') {
                    Colour& under = Get(t, x + 1, y + 1);
                    if (std::find(stone.begin(), stone.end(), under) != stone.end()) under = stone[0];
                }
            }
    }
}

void Ore(Canvas& t, uint32_t seed, const Palette& ore, int kind) {
    Stone(t, ROCK, 0x5EED0003u);
    if (kind == 0) Flecks(t, NUGGETS, ore, 7, seed);
    if (kind == 1) Flecks(t, SHARDS, ore, 6, seed);
    if (kind == 2) Flecks(t, GRAINS, ore, 9, seed);
}

void Granite(Canvas& t) {
    const Palette base = Pal({0x806a6e, 0x927c7e, 0xa48e8e, 0xb49e9c, 0xc2aeaa});
    Fill(t, [&](int x, int y) {
        const float r = Rand(x, y, 155u);
        if (r < 0.12f) return Hex(r < 0.05f ? 0x231e22 : 0x3a3034);
        if (r > 0.93f) return Hex(r > 0.975f ? 0xf2ece6 : 0xd6cbc4);
        if (r > 0.86f) return Hex(0xc4806e);
        return art::Shade(base, art::Contrast(Fbm(x, y, 4, 2, 155u), 1.6f), x, y);
    });
}

void Calcite(Canvas& t) {
    const Palette pal = Pal({0xb8b0a0, 0xcac2b2, 0xd9d2c4, 0xe6e0d4, 0xf2eee6, 0xfffcf6});
    const Palette peach = Pal({0xc8a890, 0xd8b8a0, 0xe8cab2, 0xf4dcc8, 0xfceee0, 0xfffaf4});
    Fill(t, [&](int x, int y) {
        const art::CellSample c = Cells(x, y, 3, 112u, 0.7f);
        const Palette& p = (c.id % 4 == 0) ? peach : pal;
        float v = 0.35f + 0.4f * float(c.id % 7) / 6.0f + 0.15f * Fbm(x, y, 8, 1, 113u) - 0.02f * (c.offset.x + c.offset.y);
        if (c.f2 - c.f1 < 0.7f) v = (c.offset.y < 0.0f) ? 1.0f : 0.05f;
        return art::Shade(p, v, x, y);
    });
}

void Xenostone(Canvas& t) {
    const Palette pal = Pal({0x160f24, 0x1f1532, 0x2a1c42, 0x352454, 0x412e66, 0x4e3a7a});
    Fill(t, [&](int x, int y) {
        const float vein = std::abs(Fbm(x, y, 2, 3, 127u) - 0.5f);
        if (vein < 0.012f) return Hex(0x9ffcf0);
        if (vein < 0.028f) return Hex(0x2fc8bc);
        if (vein < 0.045f) return Hex(0x1a5a6a);
        return art::Shade(pal, art::Contrast(Fbm(x, y, 4, 3, 128u), 1.8f), x, y);
    });
}

// ----------------------------------------------------------- loose soil ----

const Palette DIRT = Pal({0x2e1f1c, 0x3e2a24, 0x51372d, 0x644535, 0x785540, 0x8c664e});
const Palette MOSS = Pal({0x173a3c, 0x1d4f4e, 0x236560, 0x2c7c70, 0x3a957f, 0x56ae8f});

void Dirt(Canvas& t) {
    Fill(t, [&](int x, int y) {
        const float r = Rand(x, y, 11u);
        if (r < 0.05f) return DIRT[0];
        if (r > 0.965f) return DIRT[5];
        return art::Shade(DIRT, art::Contrast(Fbm(x, y, 4, 3, 12u), 1.7f) * 0.8f + 0.2f * Rand(x, y, 13u), x, y);
    });
    // A few small pebbles, lit on their upper-left.
    for (int i = 0; i < 4; ++i) {
        const int x = int(Rand(i, 0, 14u) * S), y = int(Rand(i, 1, 14u) * S);
        Put(t, x, y, Hex(0x9a8070));
        Put(t, x + 1, y, Hex(0x7a6254));
        Put(t, x + 1, y + 1, DIRT[0]);
    }
}

void TopsoilTop(Canvas& t) {
    Fill(t, [&](int x, int y) {
        const float r = Rand(x, y, 14u);
        if (r > 0.965f) return Hex(0xb898ec);  // spore caps
        if (r > 0.94f) return Hex(0x7654b0);
        const float v = art::Contrast(Fbm(x, y, 4, 2, 15u), 1.5f) * 0.65f + 0.35f * Rand(x, y, 16u);
        return art::Shade(MOSS, v, x, y);
    });
}

// Soil with the moss of the top face hanging over its upper edge; the top
// of the tile in the file is the top of the block on screen.
void TopsoilSide(Canvas& t) {
    Dirt(t);
    Canvas top(S, S);
    TopsoilTop(top);
    for (int x = 0; x < S; ++x) {
        int depth = 2 + int(art::TileNoise(x + 0.5f, 0.5f, S, 8, 17u) * 3.0f);
        if (Rand(x, 0, 18u) < 0.25f) depth += 2;  // a longer strand
        for (int y = 0; y < depth; ++y) t.At(x, y) = top.At(x, y);
        t.At(x, depth) = MOSS[0];
        t.At(x, depth + 1) = Scale(t.At(x, depth + 1), 0.75f);
    }
}

void Sand(Canvas& t) {
    const Palette pal = Pal({0x9c8278, 0xb09484, 0xc2a690, 0xd2b69c, 0xe0c6aa, 0xecd6bc});
    Fill(t, [&](int x, int y) {
        const float warp = Fbm(x, y, 2, 2, 21u) * 6.0f;
        const float ripple = 0.5f + 0.5f * std::sin(2.0f * art::PI * (3.0f * y + 2.0f * warp) / S);
        const float v = 0.45f * ripple + 0.35f * Fbm(x, y, 8, 1, 22u) + 0.2f * Rand(x, y, 23u);
        if (Rand(x, y, 24u) > 0.975f) return Hex(0x8a6e70);
        return art::Shade(pal, v, x, y);
    });
}

void Snow(Canvas& t) {
    const Palette pal = Pal({0xaebfd8, 0xc2d0e6, 0xd4dff0, 0xe3ebf7, 0xf0f5fc, 0xfbfdff});
    Fill(t, [&](int x, int y) {
        if (Rand(x, y, 41u) > 0.97f) return Hex(0xffffff);
        // Soft wind-blown drifts with bluish shadow on their lee side.
        const float drift = 0.5f + 0.5f * std::sin(2.0f * art::PI * (2.0f * y + 3.0f * Fbm(x, y, 2, 2, 43u)) / S);
        const float v = 0.2f + 0.5f * art::Contrast(Fbm(x, y, 2, 3, 42u), 1.5f) + 0.3f * drift;
        return art::Shade(pal, v, x, y, 0.8f);
    });
}

// Rounded pebbles: each cell is one stone, shaded by where the pixel lies on
// it, with dark grit between the stones.
void Pebbles(Canvas& t, const Palette& pal, Colour grit, int cells, float stretch, uint32_t seed) {
    Fill(t, [&](int x, int y) {
        const art::CellSample c = Cells(x, y, cells, seed, stretch);
        if (c.f2 - c.f1 < 0.9f) return grit;
        const float base = 0.25f + 0.5f * float(c.id % 5) / 4.0f;
        const float lit = -0.09f * (c.offset.x + c.offset.y) - 0.05f * c.f1;
        return art::Shade(pal, base + lit + 0.1f * Rand(x, y, seed + 1u), x, y);
    });
}

void Gravel(Canvas& t) { Pebbles(t, Pal({0x4a4650, 0x5d5864, 0x716b78, 0x868090, 0x9c96a4, 0xb2acb8}), Hex(0x26242c), 4, 1.0f, 5u); }

// Flat slate shards, wider than they are tall.
void ShaleGravel(Canvas& t) {
    Pebbles(t, Pal({0x1e2430, 0x283040, 0x323c50, 0x3e4a60, 0x4c5a72, 0x5e6e88}), Hex(0x12151c), 4, 0.45f, 16u);
}

// ------------------------------------------------------------ the trees ----

const Palette WOOD = Pal({0x24182a, 0x34223a, 0x452e4a, 0x573c5c, 0x6a4c6e, 0x7e5e80});

// Bark in long vertical furrows with one knot, whose grain bends around it.
void MoonWoodSide(Canvas& t) {
    const glm::vec2 knot(11.0f, 5.0f);
    Fill(t, [&](int x, int y) {
        glm::vec2 d(float(x) - knot.x, float(y) - knot.y);
        if (std::abs(d.x) > 8.0f) d.x -= std::copysign(float(S), d.x);  // the knot wraps like the tile
        const float r = std::sqrt(d.x * d.x + d.y * d.y * 0.7f);
        if (r < 1.0f) return WOOD[0];
        if (r < 2.0f) return (d.x + d.y < 0.0f) ? WOOD[5] : WOOD[2];
        const float bend = std::max(0.0f, 4.0f - r) * (d.x < 0.0f ? -0.7f : 0.7f);
        const int gx = x + int(std::lround(bend));
        float v = art::Contrast(Streaks(gx, y, 8, 1, 19u), 1.7f) * 0.85f + 0.15f * Rand(x, y, 21u);
        if (std::abs(Streaks(gx, y, 4, 1, 20u) - 0.5f) < 0.04f) v = 0.0f;  // deep furrows
        return art::Shade(WOOD, v, x, y);
    });
}

void MoonWoodTop(Canvas& t) {
    const Palette inner = Pal({0x5a3a4e, 0x8c6a7c, 0x9e7c8c, 0xb08e9c, 0xc2a2ac});
    Fill(t, [&](int x, int y) {
        const float dx = x - 7.5f, dy = y - 7.5f;
        if (std::max(std::abs(dx), std::abs(dy)) > 6.5f) return art::Shade(WOOD, 0.3f + 0.5f * Rand(x, y, 33u), x, y, 0.4f);
        const float r = std::sqrt(dx * dx + dy * dy) + 1.0f * Fbm(x, y, 4, 2, 34u);
        const float ring = r * 0.42f - std::floor(r * 0.42f);
        if (r < 1.4f) return inner[0];
        if (ring < 0.3f) return inner[0];
        return art::Shade(inner, 0.55f + 0.35f * ring + 0.1f * Rand(x, y, 35u), x, y);
    });
}

// Rugged bark plates split by deep cracks, with teal lichen here and there.
void MoonBark(Canvas& t) {
    Fill(t, [&](int x, int y) {
        const art::CellSample c = Cells(x, y, 3, 118u, 2.2f);
        if (c.f2 - c.f1 < 0.8f) return WOOD[0];
        if (Fbm(x, y, 4, 2, 119u) > 0.68f) return art::Shade(Pal({0x245a56, 0x2e6a64, 0x4a8c7a}), Rand(x, y, 120u), x, y);
        const float v = 0.3f + 0.45f * float(c.id % 4) / 3.0f - 0.06f * c.offset.x + 0.15f * Rand(x, y, 121u);
        return art::Shade(WOOD, v, x, y);
    });
}

// Overlapping pointed leaves stamped over a shadowed canopy, lit from the
// top-left, a few of them violet. The block is solid, so the shadow between
// leaves is painted, never cut out.
constexpr Shape LEAVES[] = {
    {"..hh", ".hmm", "hmmd", "mmd."}, {".hh.", "hmmm", "mmmd", ".dd."}, {"h...", "hmm.", ".mmd", "..dd"},
};

void MoonLeaf(Canvas& t) {
    const Palette green = Pal({0x0c201d, 0x133028, 0x1d4a3e, 0x2a6650, 0x3c8462, 0x5aa476});
    const Palette violet = Pal({0x1a1430, 0x2a2048, 0x52407a, 0x6c5a9a, 0x8a78b8, 0xa898d4});
    Fill(t, [&](int x, int y) { return art::Shade(green, 0.1f + 0.35f * Fbm(x, y, 4, 2, 6u), x, y); });
    for (int i = 0; i < 16; ++i) {
        const Shape& shape = LEAVES[art::Hash(i, 0, 7u) % 3];
        const bool mirror = art::Hash(i, 1, 7u) & 1u;
        const Palette& p = (i == 2 || i == 13) ? violet : green;
        const int x0 = (i % 4) * 4 + (i / 4 % 2) * 2 + int(Rand(i, 3, 7u) * 3.0f);
        const int y0 = (i / 4) * 4 + int(Rand(i, 4, 7u) * 4.0f) - 1;
        const float lift = 0.15f * (Rand(i, 5, 7u) - 0.5f);
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) {
                const char k = shape[sy][mirror ? 3 - sx : sx];
                if (k == '.') continue;
                const float v = (k == 'h' ? 0.95f : k == 'm' ? 0.72f : 0.5f) + lift;
                Put(t, x0 + sx, y0 + sy, art::Shade(p, v, x0 + sx, y0 + sy, 0.3f));
            }
    }
}

// ------------------------------------------------------ refined materials ----

// A bolted metal plate with brushed rows and bevelled edges.
void Plate(Canvas& t, const Palette& pal, uint32_t seed, bool rivets) {
    Fill(t, [&](int x, int y) {
        const float v = 0.5f + 0.25f * (Rand(0, y, seed) - 0.5f) + 0.2f * (Fbm(x, y, 8, 1, seed + 1u) - 0.5f);
        return art::Shade(pal, Bevel(x, y, v), x, y, 0.3f);
    });
    if (!rivets) return;
    for (int ry : {2, 12})
        for (int rx : {2, 12}) {
            t.At(rx, ry) = pal.back();
            t.At(rx + 1, ry) = pal[pal.size() / 2];
            t.At(rx, ry + 1) = pal[pal.size() / 2];
            t.At(rx + 1, ry + 1) = pal[0];
        }
}

void Aluminum(Canvas& t) { Plate(t, Pal({0x7c8898, 0x96a2b2, 0xaebac8, 0xc4d0dc, 0xdce6ee, 0xf0f6fa}), 32u, true); }

// Four smaller panels with a blue-violet heat tint towards one corner.
void Titanium(Canvas& t) {
    const Palette pal = Pal({0x3e4450, 0x525a68, 0x68707e, 0x7e8696, 0x969eae, 0xb0b8c6});
    Fill(t, [&](int x, int y) {
        const int px = x % 8, py = y % 8;
        float v = 0.5f + 0.2f * (Fbm(x, y, 4, 2, 88u) - 0.5f) + 0.1f * (Rand(0, y, 89u) - 0.5f);
        if (px == 0 || py == 0) v += 0.3f;
        if (px == 7 || py == 7) v -= 0.4f;
        Colour c = art::Shade(pal, v, x, y, 0.3f);
        const float tint = std::max(0.0f, 1.0f - float(px + py) / 8.0f) * 0.35f;
        return Mix(c, Hex(0x8a7ad0), tint);
    });
}

// Teal alien metal with a violet inlaid diamond.
void Kestrium(Canvas& t) {
    const Palette pal = Pal({0x16303e, 0x1c3c4c, 0x24566a, 0x2e7288, 0x3c90a4, 0x58b4c0});
    const Palette inlay = Pal({0x3a2a6a, 0x5a3e98, 0x7a5cc4, 0xa88ae8});
    Plate(t, pal, 44u, false);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const int d = std::abs(x * 2 - 15) + std::abs(y * 2 - 15);  // diamond distance, in half pixels
            if (d <= 5) t.At(x, y) = (x + y < 15) ? inlay[3] : inlay[2];
            else if (d <= 9) t.At(x, y) = (x + y < 15) ? inlay[1] : inlay[0];
            else if (d <= 11) t.At(x, y) = pal[0];
        }
}

// Pale grey-green bricks in offset courses.
void Bricks(Canvas& t, const Palette& pal, Colour mortar, uint32_t seed) {
    Fill(t, [&](int x, int y) {
        const int course = y / 4;
        const int bx = (x + (course % 2) * 4) % 8;
        if (y % 4 == 3 || bx == 7) return mortar;
        const int brick = course * 2 + (x + (course % 2) * 4) % S / 8;
        float v = 0.35f + 0.3f * Rand(brick, 0, seed) + 0.2f * Rand(x, y, seed + 1u);
        if (y % 4 == 0 || bx == 0) v += 0.3f;
        if (y % 4 == 2 || bx == 6) v -= 0.15f;
        return art::Shade(pal, v, x, y, 0.4f);
    });
}

void Beryllium(Canvas& t) { Bricks(t, Pal({0x5e6c60, 0x6e7c70, 0x829284, 0x98a898, 0xaebeac, 0xc6d4c2}), Hex(0x3a423c), 140u); }

// Dark steel with glowing green seams.
void Neptunium(Canvas& t) {
    const Palette pal = Pal({0x1c2226, 0x242a2e, 0x30383c, 0x3e484c, 0x4c585c, 0x5c6a6e});
    Plate(t, pal, 86u, true);
    for (int i = 4; i < 12; ++i) {
        t.At(i, 7) = Hex(0xb8ffd0);
        t.At(i, 8) = Hex(0x3aff8a);
        t.At(7, i) = Hex(0xb8ffd0);
        t.At(8, i) = Hex(0x3aff8a);
        t.At(i, 6) = t.At(i, 9) = Hex(0x1e7048);
    }
    for (int i = 6; i < 10; ++i) t.At(6, i) = t.At(9, i) = Hex(0x1e7048);
    t.At(7, 7) = t.At(8, 8) = t.At(7, 8) = t.At(8, 7) = Hex(0xf0fff4);
}

// Carbon fibre: a basket weave of 4 x 4 patches, strands running across
// or along, with a diagonal sheen.
void Carbon(Canvas& t) {
    const Palette pal = Pal({0x121216, 0x1c1c22, 0x28282f, 0x36363f, 0x474752, 0x5e5e6c});
    Fill(t, [&](int x, int y) {
        const bool across = ((x / 4) + (y / 4)) % 2 == 0;
        const int along = across ? y % 4 : x % 4;
        float v = 0.1f + 0.55f * std::sin(art::PI * (along + 0.5f) / 4.0f);
        v += 0.35f * (0.5f + 0.5f * std::sin(2.0f * art::PI * (x + y) / S));
        if ((across ? x % 4 : y % 4) == 3) v -= 0.15f;
        return art::Shade(pal, v, x, y, 0.3f);
    });
}

// Graphite: dark layered flakes with silvery streaks along the layers.
void Graphite(Canvas& t) {
    const Palette pal = Pal({0x1c1e22, 0x282a30, 0x34373e, 0x42464e, 0x555a64, 0x727884});
    Fill(t, [&](int x, int y) {
        const float layers = Streaks(x, y, 1, 6, 126u);
        float v = art::Contrast(layers, 2.0f) * 0.8f + 0.2f * Rand(x, y, 127u);
        if (std::abs(Streaks(x, y, 2, 4, 128u) - 0.62f) < 0.03f) v = 1.0f;
        return art::Shade(pal, v, x, y);
    });
}

// Moulded pale plastic: four rounded panels with a gloss spot each.
void Polymer(Canvas& t) {
    const Palette pal = Pal({0x8fb0a8, 0xa8c8c0, 0xbcd8d0, 0xd0e6de, 0xe2f2ec, 0xf4fcf8});
    Fill(t, [&](int x, int y) {
        const int px = x % 8, py = y % 8;
        float v = 0.55f + 0.05f * Rand(x, y, 30u);
        if (px == 0 || py == 0) v = 0.95f;
        if (px == 7 || py == 7) v = 0.05f;
        if ((px == 1 && py == 1) || (px == 6 && py == 6)) v = 0.3f;  // rounded corners
        if ((px == 2 && py == 2) || (px == 3 && py == 2) || (px == 2 && py == 3)) v = 1.0f;
        return art::Shade(pal, v, x, y, 0.25f);
    });
}

// Pyramid-faceted crystals: each cell is a crystal seen from above, split
// into four faces, lit from the top-left.
void Facets(Canvas& t, const Palette& pal, Colour edge, int cells, uint32_t seed) {
    Fill(t, [&](int x, int y) {
        const art::CellSample c = Cells(x, y, cells, seed);
        if (c.f2 - c.f1 < 0.55f) return edge;
        const glm::vec2 o = c.offset;
        float v;
        if (std::abs(o.x) > std::abs(o.y)) v = o.x < 0.0f ? 0.8f : 0.3f;
        else v = o.y < 0.0f ? 0.95f : 0.15f;
        v += 0.15f * (float(c.id % 3) - 1.0f) + 0.08f * Rand(x, y, seed + 1u);
        return art::Shade(pal, v, x, y, 0.4f);
    });
}

void Magnetite(Canvas& t) {
    Facets(t, Pal({0x0e1016, 0x181c24, 0x242a34, 0x323a48, 0x46506a, 0x6a78a0}), Hex(0x06070a), 3, 18u);
    for (int i = 0; i < 5; ++i) Put(t, int(Rand(i, 0, 19u) * S), int(Rand(i, 1, 19u) * S), Hex(0xb8c8f0));
}

void Chalchanthite(Canvas& t) {
    Facets(t, Pal({0x0a3070, 0x1248a0, 0x1a64c8, 0x2e86e8, 0x5aaaf8, 0xa8dcff}), Hex(0xd8f2ff), 3, 182u);
}

// Cleaved salmon-pink crystal with pearly lines across the cleavage.
void Feldspar(Canvas& t) {
    Facets(t, Pal({0x8e5a50, 0xa0685c, 0xb87c6c, 0xcc927e, 0xdca894, 0xeac0ac}), Hex(0x6e443c), 2, 154u);
    for (int x = 0; x < S; ++x) {
        const int y = art::Wrap(x / 2 + 3, S), y2 = art::Wrap(x / 2 + 11, S);
        if (Rand(x, 0, 155u) < 0.6f) t.At(x, y) = Mix(t.At(x, y), Hex(0xfff0ec), 0.55f);
        if (Rand(x, 1, 155u) < 0.6f) t.At(x, y2) = Mix(t.At(x, y2), Hex(0xfff0ec), 0.45f);
    }
}

// Pressed pale green pellets.
void Phosphate(Canvas& t) {
    Pebbles(t, Pal({0x6a7448, 0x7a8450, 0x8e9a5e, 0xa2ae70, 0xb6c284, 0xcad69a}), Hex(0x4a5034), 5, 1.0f, 113u);
}

// -------------------------------------------------- see-through blocks ----

// Translucent blue-green water with wandering wave crests.
void Water(Canvas& t) {
    const Palette body = Pal({0x0e3e6a, 0x124a78, 0x16608c, 0x1c7898, 0x2a90a8}, 0.62f);
    Fill(t, [&](int x, int y) {
        const float w = Fbm(x, y, 2, 3, 7u);
        const float crest = std::abs(std::sin(2.0f * art::PI * (2.0f * y / S + 1.5f * w)));
        if (crest > 0.985f) return Hex(0xa6eef0, 0.78f);
        if (crest > 0.93f) return Hex(0x5ac2d0, 0.7f);
        return art::Shade(body, 0.2f + 0.6f * Fbm(x, y, 4, 2, 8u), x, y);
    });
}

// Clear glass: an opaque-ish frame, an almost invisible pane and two glints.
void Glass(Canvas& t) {
    Fill(t, [&](int x, int y) {
        if (x == 0 || y == 0) return Hex(0xd8eef6, 0.92f);
        if (x == S - 1 || y == S - 1) return Hex(0x7c9cb0, 0.92f);
        const int d = x + y;
        if (d == 6 || d == 7) return Hex(0xffffff, (x > 1 && y > 1) ? 0.55f : 0.12f);
        if (d == 10 && x > 4 && y > 2) return Hex(0xffffff, 0.4f);
        return Hex(0xc8eaf6, 0.12f);
    });
}

// A cluster of pointed prisms in a translucent glow. Left faces catch the
// light, right faces are in shade, the ridge is the brightest.
void Crystal(Canvas& t, const Palette& pal, uint32_t seed) {
    Fill(t, [&](int x, int y) {
        Colour c = pal[1];
        c.a = 0.22f + 0.1f * Fbm(x, y, 4, 1, seed);
        return c;
    });
    struct Prism { int cx, bottom, top, half; };
    const Prism prisms[] = {{4, 15, 3, 2}, {11, 12, 2, 2}, {14, 15, 9, 1}, {8, 15, 10, 1}};
    for (const Prism& p : prisms)
        for (int y = p.top; y <= p.bottom; ++y)
            for (int dx = -p.half; dx <= p.half; ++dx) {
                const int from_tip = y - p.top;
                if (std::abs(dx) > from_tip) continue;  // pointed tip
                Colour c = dx < 0 ? pal[3] : dx > 0 ? pal[2] : pal[4];
                if (std::abs(dx) == p.half && from_tip > p.half) c = dx < 0 ? pal[2] : pal[0];
                if (dx == 0 && from_tip < 2) c = Hex(0xffffff);
                c.a = dx == 0 ? 0.88f : 0.74f;
                Put(t, p.cx + dx, y, c);
            }
}

// ------------------------------------------------------------- devices ----

const Palette DARK_METAL = Pal({0x16181e, 0x1e2128, 0x282c34, 0x343944, 0x424856, 0x555c6c});

// A caged lamp: a warm glowing pane behind a dark frame and cross bars.
void Light(Canvas& t) {
    Plate(t, DARK_METAL, 9u, false);
    for (int y = 2; y < S - 2; ++y)
        for (int x = 2; x < S - 2; ++x) {
            const float r = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
            t.At(x, y) = Mix(Hex(0xfffbe6), Hex(0xffb84a), std::clamp(r * 1.3f, 0.0f, 1.0f));
            if (x == 7 || x == 8 || y == 7 || y == 8) t.At(x, y) = Mix(t.At(x, y), Hex(0xc07820), 0.45f);
        }
    for (int i = 2; i < S - 2; ++i) {
        t.At(i, 2) = Mix(t.At(i, 2), Hex(0x904a10), 0.35f);
        t.At(2, i) = Mix(t.At(2, i), Hex(0x904a10), 0.35f);
    }
}

void Bolt(Canvas& t, int x, int y) {
    t.At(x, y) = DARK_METAL[5];
    t.At(x + 1, y + 1) = DARK_METAL[0];
}

// The emitter seen from above: a glowing ring around a dark lens with a
// bright core.
void BeaconTop(Canvas& t) {
    Plate(t, DARK_METAL, 89u, false);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float r = std::hypot(x - 7.5f, y - 7.5f);
            if (r < 1.6f) t.At(x, y) = Hex(0xe0ffff);
            else if (r < 3.0f) t.At(x, y) = Hex(0x5ae8ff);
            else if (r < 4.2f) t.At(x, y) = Hex(0x0e2a3a);
            else if (r < 5.4f) t.At(x, y) = (x + y < 15) ? Hex(0x7af0ff) : Hex(0x22b4d8);
            else if (r < 6.3f) t.At(x, y) = DARK_METAL[0];
        }
    for (int p : {1, 13}) {
        Bolt(t, p, 1);
        Bolt(t, p, 13);
    }
}

// The housing: a vertical light strip, two status lamps and hazard stripes.
void BeaconSide(Canvas& t) {
    Plate(t, DARK_METAL, 90u, false);
    for (int y = 2; y < 11; ++y) {
        t.At(6, y) = Hex(0x22b4d8);
        t.At(7, y) = Hex(0xc8fcff);
        t.At(8, y) = Hex(0x7af0ff);
        t.At(9, y) = Hex(0x22b4d8);
    }
    t.At(3, 3) = Hex(0x6aff7a);
    t.At(12, 3) = Hex(0xffb02a);
    t.At(3, 4) = Hex(0x1e6a2a);
    t.At(12, 4) = Hex(0x7a4a0a);
    for (int y = 12; y < 15; ++y)
        for (int x = 1; x < S - 1; ++x) t.At(x, y) = ((x + y) / 2) % 2 == 0 ? Hex(0xe8c020) : Hex(0x1a1a1a);
}

// The underside: a plain plate with vent slots.
void BeaconBottom(Canvas& t) {
    Plate(t, DARK_METAL, 104u, false);
    for (int y : {4, 7, 10})
        for (int x = 3; x < 13; ++x) {
            t.At(x, y) = Hex(0x08090c);
            t.At(x, y + 1) = DARK_METAL[4];
        }
    for (int p : {1, 13}) {
        Bolt(t, p, 1);
        Bolt(t, p, 13);
    }
}

// Tiles no block shows: a quiet dark square.
void Unused(Canvas& t) {
    const Palette pal = Pal({0x18181e, 0x1c1c22, 0x202027});
    Fill(t, [&](int x, int y) { return art::Shade(pal, Fbm(x, y, 4, 1, 999u), x, y); });
}

// ------------------------------------------------------------ dispatch ----

void Paint(Art art, Canvas& t) {
    switch (art) {
        case Art::topsoil_side: return TopsoilSide(t);
        case Art::dirt: return Dirt(t);
        case Art::sand: return Sand(t);
        case Art::rock: return Stone(t, ROCK, 0x5EED0003u);
        case Art::snow: return Snow(t);
        case Art::gravel: return Gravel(t);
        case Art::moon_leaf: return MoonLeaf(t);
        case Art::water: return Water(t);
        case Art::light: return Light(t);
        case Art::topsoil_top: return TopsoilTop(t);
        case Art::shale_gravel: return ShaleGravel(t);
        case Art::aluminum_ore: return Ore(t, 17u, Pal({0x6a3218, 0xb8643a, 0xeaa878}), 0);
        case Art::magnetite: return Magnetite(t);
        case Art::moon_wood_side: return MoonWoodSide(t);
        case Art::sulphur_crystal: return Crystal(t, Pal({0x6a5a08, 0xb8a018, 0xe8d038, 0xfff07a, 0xffffd0}), 21u);
        case Art::boron_crystal: return Crystal(t, Pal({0x5a1a4a, 0x9a2a7a, 0xd04aa8, 0xf08ad0, 0xffd0f0}), 22u);
        case Art::polymer: return Polymer(t);
        case Art::molybdenum_ore: return Ore(t, 31u, Pal({0x0e1018, 0x2a3a5a, 0x8ab8f0}), 0);
        case Art::aluminum: return Aluminum(t);
        case Art::moon_wood_top: return MoonWoodTop(t);
        case Art::glass: return Glass(t);
        case Art::kestrium: return Kestrium(t);
        case Art::gold_ore: return Ore(t, 45u, Pal({0x8a5a10, 0xe0a82a, 0xfff07a}), 0);
        case Art::blue_crystal: return Crystal(t, Pal({0x0c2a6a, 0x1a4cb0, 0x2f78e8, 0x6aaaff, 0xd0e8ff}), 58u);
        case Art::silver_ore: return Ore(t, 59u, Pal({0x8a8e96, 0xd0d4dc, 0xffffff}), 0);
        case Art::carbon: return Carbon(t);
        case Art::kestrium_ore: return Ore(t, 74u, Pal({0x10605a, 0x2ad0b8, 0xb0fff0}), 1);
        case Art::neptunium: return Neptunium(t);
        case Art::titanium_ore: return Ore(t, 87u, Pal({0x140e12, 0x3c2c34, 0xc08aa0}), 1);
        case Art::titanium: return Titanium(t);
        case Art::beacon_top: return BeaconTop(t);
        case Art::beacon_side: return BeaconSide(t);
        case Art::beacon_bottom: return BeaconBottom(t);
        case Art::calcite: return Calcite(t);
        case Art::phosphate: return Phosphate(t);
        case Art::moon_bark: return MoonBark(t);
        case Art::graphite: return Graphite(t);
        case Art::xenostone: return Xenostone(t);
        case Art::beryllium: return Beryllium(t);
        case Art::sulphur_ore: return Ore(t, 141u, Pal({0x8a7a10, 0xe0d030, 0xfff890}), 2);
        case Art::feldspar: return Feldspar(t);
        case Art::granite: return Granite(t);
        case Art::amethyst_ore: return Ore(t, 168u, Pal({0x4a2470, 0x8a4cc4, 0xd0a0ff}), 1);
        case Art::quartz_ore: return Ore(t, 169u, Pal({0x8a909a, 0xdadfe6, 0xffffff}), 1);
        case Art::chalchanthite: return Chalchanthite(t);
        case Art::zircon_ore: return Ore(t, 183u, Pal({0x6a1424, 0xc83a4a, 0xff9a8a}), 0);
    }
}

// Opaque tiles must not let the see-through pass show through them.
void ForceOpaque(Canvas& t) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) t.At(x, y).a = 1.0f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_atlas <images folder>\n");
        return 2;
    }
    Canvas atlas_image(atlas::ATLAS_PIXELS, atlas::ATLAS_PIXELS);
    Canvas unused(S, S);
    Unused(unused);
    for (int t = 0; t < atlas::TILES_PER_SIDE * atlas::TILES_PER_SIDE; ++t)
        atlas_image.Blit(unused, (t % atlas::TILES_PER_SIDE) * S, (t / atlas::TILES_PER_SIDE) * S);
    for (const atlas::Tile& tile : atlas::TILES) {
        Canvas c(S, S);
        Paint(tile.art, c);
        if (!atlas::IsSeeThrough(tile.art)) ForceOpaque(c);
        atlas_image.Blit(c, (atlas::TileNumber(tile) % atlas::TILES_PER_SIDE) * S,
                         (atlas::TileNumber(tile) / atlas::TILES_PER_SIDE) * S);
    }
    return art::SavePng(atlas_image, std::filesystem::path(argv[1]) / "texture_atlas.png") ? 0 : 1;
}
