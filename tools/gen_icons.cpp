// gen_icons: draws the item icons "items/<name>.png" (32 x 32 RGBA, one per
// image name; all disks share "disk.png") into the images folder given as
// the only argument. A block item shows its block as a small isometric cube
// cut from the block atlas already drawn there ("texture_atlas.png"); every
// other item is a pixel-art silhouette on a transparent ground.
// Host build tool, single-threaded, no randomness beyond fixed hashes.
// Invariant: every shape is drawn with a one-pixel dark rim from its own ramp,
// so parts stay apart and each icon reads at 32 px on any background.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "art_common.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "block.h"
#include "item.h"

namespace {

using art::Canvas;
using art::Colour;
using art::Hex;

// Side of every icon and of the working canvases, in pixels. Draw's mask is padded by one cell on
// each side, so it is N + 2 square.
constexpr int N = 32;
// The atlas is read as a square grid of this many tiles per row. Texel finds a tile's column as
// tile % ATLAS_TILES and its row as tile / ATLAS_TILES, so tile 17 is column 3, row 1.
constexpr int ATLAS_TILES = 14;

// ------------------------------------------------------------- shapes ----

// Whether the point (pixel centre, y down) lies inside the shape.
using Shape = std::function<bool(float, float)>;

// Half-open bounds tested at pixel centres, so Rect(8, 11, 24, 25) covers columns 8..23 and rows
// 11..24.
Shape Rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// Clamps the point into the rectangle shrunk by r, then keeps it if it lies within r of that
// clamped point. Along straight edges the clamped point is the point itself, so only the four
// corners get rounded.
Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}

// Normalised distance test: a point is inside when the sum of its squared offsets, each divided by
// the squared radius on that axis, is at most 1.
Shape Ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1.0f; };
}

Shape Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }

// Even-odd ray casting: the point is inside when a ray cast to its right crosses the outline an
// odd number of times. The outline may run in either direction.
Shape Poly(std::vector<glm::vec2> points) {
    return [points = std::move(points)](float x, float y) {
        bool inside = false;
        // j starts at the last vertex, so the first edge closes the polygon from the last point
        // back to the first.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const glm::vec2 a = points[i], b = points[j];
            // The first test skips horizontal edges, so the division never has a zero denominator.
            // The second test keeps only crossings to the right of the point.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

// A thick line with round ends.
Shape Capsule(glm::vec2 a, glm::vec2 b, float radius) {
    // Projects the point onto segment ab and clamps the projection to the segment's ends. The
    // point is inside when it lies within radius of that nearest point, which gives the round
    // caps.
    return [=](float x, float y) {
        const glm::vec2 p(x, y), ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) <= radius;
    };
}

// Both operands are captured by value, so combined shapes stay valid after the shapes they were
// built from go away.
Shape Union(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}
Shape Minus(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

// -------------------------------------------------------------- ramps ----

// Five shades of one material: rim, shadow, base, light, highlight.
struct Ramp {
    // Index 0 is only ever used for rims. Draw fills inner pixels from indices 1..4, dark to
    // light.
    std::array<Colour, 5> c;
};

// The alpha applies to every shade except the rim. GEL, at 0.92, therefore gets a translucent body
// inside a fully opaque outline.
Ramp MakeRamp(uint32_t rim, uint32_t shadow, uint32_t base, uint32_t light, uint32_t highlight, float alpha = 1.0f) {
    return {{Hex(rim), Hex(shadow, alpha), Hex(base, alpha), Hex(light, alpha), Hex(highlight, alpha)}};
}

// Each ramp lists its hex shades from darkest to lightest, in the order MakeRamp takes them.
const Ramp STEEL = MakeRamp(0x1b1d26, 0x4d5468, 0x7d879c, 0xb2bccc, 0xe8eef5);
const Ramp DARK_METAL = MakeRamp(0x111218, 0x272a35, 0x3b3f4d, 0x555a6b, 0x7a8093);
const Ramp GOLD = MakeRamp(0x3a2208, 0x9a5b12, 0xd69a23, 0xf4cc4a, 0xfff2a8);
const Ramp WHITE_CASE = MakeRamp(0x2a2b33, 0x9aa0ad, 0xc9ced8, 0xe6e9ef, 0xffffff);
const Ramp RED = MakeRamp(0x2e0a0e, 0x8e1b24, 0xc8303a, 0xe85a5a, 0xff9a90);
const Ramp FLAME = MakeRamp(0x5a1a06, 0xd04a10, 0xf4861a, 0xffc640, 0xfff3b0);
const Ramp GLASS = MakeRamp(0x0c1a2c, 0x1d4f7a, 0x2f7fb8, 0x6cc0ea, 0xd8f4ff);
const Ramp CYAN_GLOW = MakeRamp(0x062a36, 0x0c7fa0, 0x22c4e0, 0x7cf0ff, 0xeaffff);
const Ramp PINK_CRYSTAL = MakeRamp(0x3a0a2a, 0x9a1f6a, 0xd83e93, 0xff7cbc, 0xffd4ec);
const Ramp GEL = MakeRamp(0x0a2a1a, 0x1c8a4a, 0x34c46c, 0x7cf0a0, 0xe0ffe8, 0.92f);
const Ramp WARM_LIGHT = MakeRamp(0x4a3410, 0xd8a030, 0xffd870, 0xfff0b8, 0xffffff);
const Ramp TEAL_PLASTIC = MakeRamp(0x0a1e26, 0x1a5566, 0x2a7f94, 0x48a8bc, 0x9ad8e4);

// Tier colours of tools and devices: 1 safety yellow, 2 titanium teal,
// 3 kestrium violet.
const Ramp TIER[3] = {
    MakeRamp(0x2e2006, 0xa8740e, 0xe6aa1e, 0xffd44a, 0xfff0a8),
    MakeRamp(0x06262a, 0x11808a, 0x1fb4b8, 0x5ee2dc, 0xc4fff6),
    MakeRamp(0x1e0a34, 0x5a2a9c, 0x8a4ad8, 0xb884ff, 0xe8d4ff),
};

// -------------------------------------------------------------- drawing ----

enum class Light { FLAT, LIT, ROUND, CYL_V, CYL_H };

// Starts inverted, with the minima at N and the maxima at 0, so the first covered pixel sets all
// four bounds. Once filled, the bounds are half-open in pixel units.
struct Box {
    float x0 = N, y0 = N, x1 = 0, y1 = 0;
};

// Brightness 0..1 of an inner pixel from its place in the shape's box.
float Shading(Light light, const Box& box, int x, int y) {
    // u and v give the pixel centre's place within the box, from 0 at the top-left to 1 at the
    // bottom-right. The max(1, …) keeps one-pixel-wide shapes from dividing by zero.
    const float u = (x + 0.5f - box.x0) / std::max(1.0f, box.x1 - box.x0);
    const float v = (y + 0.5f - box.y0) / std::max(1.0f, box.y1 - box.y0);
    switch (light) {
        case Light::FLAT: return 0.4f;
        // Falls off diagonally: 0.6 at the top-left corner (u = v = 0) and 0.15 at the
        // bottom-right corner (u = v = 1).
        case Light::LIT: return 0.7f - 0.45f * (u + v) * 0.5f - 0.1f;
        case Light::ROUND: {
            // A radial highlight centred a little up and to the left of the middle. It gives 0.95
            // at that centre and reaches 0 about 0.76 away from it.
            const float d = glm::length(glm::vec2(u - 0.35f, v - 0.32f));
            return std::clamp(0.95f - d * 1.25f, 0.0f, 1.0f);
        }
        // A vertical bright band at u = 0.35. At u = 1 it gives 0.9 − 0.65 × 1.6 < 0, which clamps
        // to 0, so the right edge of a cylinder is the darkest part. CYL_H is the same band turned
        // horizontal.
        case Light::CYL_V: return std::clamp(0.9f - std::abs(u - 0.35f) * 1.6f, 0.0f, 1.0f);
        case Light::CYL_H: return std::clamp(0.9f - std::abs(v - 0.35f) * 1.6f, 0.0f, 1.0f);
    }
    return 0.4f;
}

// Fills `shape` with `ramp`: a rim of the darkest shade on its border, a lit
// bevel just inside its top and left edges, a shadow inside its bottom and
// right edges, and the chosen shading between.
void Draw(Canvas& canvas, const Shape& shape, const Ramp& ramp, Light light = Light::LIT) {
    // The one-cell padding means any neighbour lookup just outside the canvas reads false. Pixels
    // on the canvas border therefore become rim pixels.
    std::array<std::array<bool, N + 2>, N + 2> in{};
    Box box;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (shape(x + 0.5f, y + 0.5f)) {
                in[y + 1][x + 1] = true;
                // The box is taken from the pixels actually covered, not from the shape's nominal
                // bounds, so shading fits the visible silhouette.
                box = {std::min(box.x0, float(x)), std::min(box.y0, float(y)), std::max(box.x1, x + 1.0f),
                       std::max(box.y1, y + 1.0f)};
            }
    auto inside = [&](int x, int y) { return in[y + 1][x + 1]; };
    // A rim pixel is a covered pixel with at least one of its four neighbours uncovered.
    auto rim = [&](int x, int y) {
        return inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1));
    };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (!inside(x, y)) continue;
            // The rim test comes first, so any pixel reaching the shading code has all four
            // neighbours covered. It never lies on the canvas border, which keeps the rim(x ± 1)
            // lookups below inside the padded mask.
            if (rim(x, y)) {
                // Pixels are replaced, not blended, so a later Draw covers an earlier one. Each
                // item function calls Draw from back to front.
                canvas.At(x, y) = ramp.c[0];
                continue;
            }
            float t = Shading(light, box, x, y);
            // A pixel next to the rim on its top or left gets brighter by 0.3, and one next to the
            // rim on its bottom or right gets darker by 0.3. In a part two pixels thick, both can
            // apply and cancel out.
            if (rim(x - 1, y) || rim(x, y - 1)) t += 0.3f;
            if (rim(x + 1, y) || rim(x, y + 1)) t -= 0.3f;
            // Brightness is mapped onto 0..3 and nudged by ordered dither from art::Bayer4
            // (centred on 0.5 and halved). For example, t = 0.5 gives 1.5; if Bayer4 gives 0.7,
            // that adds 0.1, and 1.6 rounds to 2, which picks ramp.c[3]. The + 1 offset keeps
            // inner pixels off the rim shade.
            const float f = std::clamp(t, 0.0f, 1.0f) * 3.0f + (art::Bayer4(x, y) - 0.5f) * 0.5f;
            canvas.At(x, y) = ramp.c[1 + std::clamp(int(std::lround(f)), 0, 3)];
        }
}

// Paints single pixels, for details smaller than a shape with a rim.
void Dot(Canvas& canvas, int x, int y, Colour colour) {
    // Anything off the canvas is silently dropped, so Line, Sparkle and the ray loops may run past
    // the edges.
    if (x >= 0 && y >= 0 && x < N && y < N) canvas.At(x, y) = colour;
}

void Line(Canvas& canvas, glm::vec2 a, glm::vec2 b, Colour colour) {
    // Takes one step per pixel along the longer axis, rounded up, and plots both ends. {13,
    // 18}→{18, 18} has 5 steps and plots x = 13..18. A zero-length line plots one dot.
    const int steps = int(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))));
    for (int i = 0; i <= steps; ++i) {
        const glm::vec2 p = steps ? a + (b - a) * (float(i) / steps) : a;
        Dot(canvas, int(std::floor(p.x)), int(std::floor(p.y)), colour);
    }
}

// A four-pointed glint.
void Sparkle(Canvas& canvas, int x, int y, Colour colour) {
    Dot(canvas, x, y, colour);
    for (int d : {-1, 1}) {
        // Multiplying by (1, 1, 1, 0.7) leaves the colour unchanged and scales only its alpha, so
        // the four arms are fainter than the centre.
        Dot(canvas, x + d, y, colour * glm::vec4(1, 1, 1, 0.7f));
        Dot(canvas, x, y + d, colour * glm::vec4(1, 1, 1, 0.7f));
    }
}

// ------------------------------------------------------------ block cubes ----

struct Atlas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Colour Texel(int tile, float u, float v) const {
        // LoadAtlas accepts only square atlases at least ATLAS_TILES wide, so a tile is at least
        // one pixel.
        const int tile_px = width / ATLAS_TILES;
        // u and v in [0, 1) map to texels within the tile. The clamp keeps a value of exactly 1
        // (or slightly over) on the tile's last row or column instead of letting it spill into the
        // next tile.
        const int tx = std::clamp(int(u * tile_px), 0, tile_px - 1), ty = std::clamp(int(v * tile_px), 0, tile_px - 1);
        const int x = (tile % ATLAS_TILES) * tile_px + tx, y = (tile / ATLAS_TILES) * tile_px + ty;
        // Row-major storage at four bytes per pixel, which LoadAtlas guarantees by asking
        // stb_image for four channels.
        const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

bool LoadAtlas(const std::filesystem::path& path, Atlas& atlas) {
    int channels = 0;
    // Asking for 4 channels makes stb_image convert any source format to RGBA.
    uint8_t* pixels = stbi_load(path.c_str(), &atlas.width, &atlas.height, &channels, 4);
    // The width check keeps the tile size computed by Texel at one pixel or more. On failure, any
    // buffer stb_image returned is freed before reporting.
    if (!pixels || atlas.width < ATLAS_TILES || atlas.width != atlas.height) {
        std::fprintf(stderr, "cannot read the block atlas %s\n", path.c_str());
        if (pixels) stbi_image_free(pixels);
        return false;
    }
    // Copies the pixels into the vector so the stb_image buffer can be freed straight away.
    atlas.rgba.assign(pixels, pixels + size_t(atlas.width) * atlas.height * 4);
    stbi_image_free(pixels);
    return true;
}

// Solves p = origin + s * a + t * b for (s, t).
glm::vec2 FaceCoords(glm::vec2 p, glm::vec2 origin, glm::vec2 a, glm::vec2 b) {
    // Cramer's rule on the 2×2 system. For the top face, a = (14, 7) and b = (−14, 7) give det =
    // 196. The point TOP + a = (30, 9) then solves to (s, t) = (1, 0).
    const glm::vec2 d = p - origin;
    const float det = a.x * b.y - a.y * b.x;
    return {(d.x * b.y - d.y * b.x) / det, (a.x * d.y - a.y * d.x) / det};
}

// Half-open on both axes, so a pixel on an edge shared by two faces fails for one of them. The
// if/else order in BlockCube settles any other overlap.
bool InUnitSquare(glm::vec2 st) { return st.x >= 0.0f && st.x < 1.0f && st.y >= 0.0f && st.y < 1.0f; }

// Scales only the colour channels, capped at 1, and keeps alpha. 1.12 brightens the top face,
// while 0.78 and 0.58 shade the two sides.
Colour Lit(Colour c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// The block as a cube seen from above-front: the top face lit, the left side
// in half shade and the right side darker, with a dark rim around it all and
// light along the top face's front edges.
void BlockCube(Canvas& canvas, const Atlas& atlas, const glm::vec3& tiles, bool see_through) {
    // The three face origins are the top face's back corner, the left corner and the front corner.
    // Each edge moves 14 px across for every 7 px down (a 2:1 slope), and vertical edges are 14
    // px, so the cube spans roughly x 2..30 and y 2..30.
    constexpr glm::vec2 TOP(16.0f, 2.0f), LEFT(2.0f, 9.0f), FRONT(16.0f, 16.0f);
    constexpr glm::vec2 RIGHT_DOWN(14.0f, 7.0f), LEFT_DOWN(-14.0f, 7.0f), DOWN(0.0f, 14.0f), RIGHT_UP(14.0f, -7.0f);
    Canvas cube(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            Colour c(0.0f);
            // The top face samples tile tiles.x. Both side faces sample tiles.y, with v running
            // down the tile.
            if (const glm::vec2 st = FaceCoords(p, TOP, RIGHT_DOWN, LEFT_DOWN); InUnitSquare(st))
                c = Lit(atlas.Texel(int(tiles.x), st.x, st.y), 1.12f);
            else if (const glm::vec2 sl = FaceCoords(p, LEFT, RIGHT_DOWN, DOWN); InUnitSquare(sl))
                c = Lit(atlas.Texel(int(tiles.y), sl.x, sl.y), 0.78f);
            else if (const glm::vec2 sr = FaceCoords(p, FRONT, RIGHT_UP, DOWN); InUnitSquare(sr))
                c = Lit(atlas.Texel(int(tiles.y), sr.x, sr.y), 0.58f);
            else
                continue;
            // Raising alpha to at least 0.7 keeps see-through blocks visible. It also stops their
            // clear texels from being read as outside by the rim pass, which would ring them with
            // dark holes.
            if (see_through) c.a = std::max(c.a, 0.7f);
            cube.At(x, y) = c;
        }
    // Rim: every cube pixel touching the outside turns dark.
    const Colour rim = Hex(0x14121a);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Edges are found on the separate cube canvas, not on the output, so only the cube's
            // own silhouette decides the rim.
            if (cube.At(x, y).a == 0.0f) continue;
            // Neighbours beyond the canvas count as empty, so cube pixels on the border would also
            // turn dark.
            auto empty = [&](int nx, int ny) { return nx < 0 || ny < 0 || nx >= N || ny >= N || cube.At(nx, ny).a == 0.0f; };
            canvas.At(x, y) = (empty(x - 1, y) || empty(x + 1, y) || empty(x, y - 1) || empty(x, y + 1)) ? rim : cube.At(x, y);
        }
    // Glass, water and crystals get a glint across the left face.
    if (see_through)
        for (int i = 0; i < 5; ++i) {
            // The i / 2 term makes each stroke rise one pixel for every two across: y runs 19, 18,
            // 18, 17, 17 for i = 0..4. This roughly follows the 2:1 slope of the left face. The
            // second, fainter stroke runs 3 px below the first.
            Dot(canvas, 6 + i, 19 - i + i / 2, Hex(0xffffff, 0.85f));
            Dot(canvas, 6 + i, 22 - i + i / 2, Hex(0xffffff, 0.5f));
        }
    // The top face's two front edges catch the light.
    for (int i = 1; i < 13; ++i) {
        // Because the vectors are 14 long and i / 14 × 14 = i, the points step one pixel across
        // and half a pixel down, e.g. (2 + i, 9 + i / 2). Stopping at i = 12 leaves both ends of
        // each edge alone.
        const glm::vec2 left_edge = LEFT + RIGHT_DOWN * (i / 14.0f), right_edge = FRONT + RIGHT_UP * (i / 14.0f);
        for (glm::vec2 e : {left_edge, right_edge}) {
            Colour& c = canvas.At(int(e.x), int(e.y));
            // Blends 28 % of the way to white and keeps the pixel's own alpha.
            c = glm::mix(c, Colour(1.0f, 1.0f, 1.0f, c.a), 0.28f);
        }
    }
}

// ------------------------------------------------------------------ items ----

void Mechanism(Canvas& c) {
    // Polar test around (16, 16): the angle picks a tooth radius and the point must lie between
    // that radius and the 4.5 hole.
    const Shape gear = [](float x, float y) {
        const float dx = x - 16.0f, dy = y - 16.0f;
        const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        // atan2 gives −π..π, which scales to −4..4 sectors. Adding 8.25 keeps the fmod argument
        // positive and shifts the teeth by a quarter sector. The result is 8 teeth reaching radius
        // 14, with 10.5 gaps between them.
        const float tooth = std::fmod(a / (2.0f * art::PI) * 8.0f + 8.25f, 1.0f) < 0.5f ? 14.0f : 10.5f;
        return r <= tooth && r >= 4.5f;
    };
    Draw(c, gear, STEEL, Light::ROUND);
    // The hub ring and the gold axle ring are drawn over the gear's centre.
    Draw(c, Minus(Circle(16, 16, 7.5f), Circle(16, 16, 4.5f)), DARK_METAL, Light::ROUND);
    Draw(c, Minus(Circle(16, 16, 3.0f), Circle(16, 16, 1.2f)), GOLD, Light::ROUND);
}

void Battery(Canvas& c) {
    Draw(c, RoundRect(12, 3, 20, 8, 1), STEEL, Light::CYL_V);
    Draw(c, RoundRect(8, 6, 24, 30, 3), DARK_METAL, Light::CYL_V);
    // The tier-1 band is painted over the middle of the case.
    Draw(c, Rect(8, 11, 24, 25), TIER[0], Light::CYL_V);
    const Colour mark = Hex(0x2e2006);
    // Two crossing lines make a plus-shaped mark on the band.
    Line(c, {13, 18}, {18, 18}, mark);
    Line(c, {15.5f, 15.5f}, {15.5f, 20.5f}, mark);
}

void EnergyOrb(Canvas& c) {
    Draw(c, Circle(16, 16, 12.5f), CYAN_GLOW, Light::ROUND);
    // A swirl of light inside the orb.
    for (float a = 0.0f; a < 4.2f; a += 0.05f) {
        const float r = 2.0f + a * 1.6f;
        Dot(c, int(16 + r * std::cos(a * 1.7f)), int(16 + r * std::sin(a * 1.7f)), Hex(0xeaffff));
    }
    Sparkle(c, 12, 10, Hex(0xffffff));
    Sparkle(c, 28, 4, Hex(0x9af6ff));
    Sparkle(c, 4, 27, Hex(0x9af6ff));
}

void PowerCrystal(Canvas& c) {
    const glm::vec2 top(16, 2), bottom(16, 30), ul(8, 10), ur(24, 10), ll(9, 23), lr(23, 23);
    // The whole hexagon is drawn FLAT first. The left half is then redrawn LIT over it, so the two
    // halves shade differently and meet at x = 16, which the next line highlights.
    Draw(c, Poly({top, ur, lr, bottom, ll, ul}), PINK_CRYSTAL, Light::FLAT);
    Draw(c, Poly({top, {16, 11}, {16, 23}, bottom, ll, ul}), PINK_CRYSTAL, Light::LIT);
    Line(c, {16, 4}, {16, 28}, PINK_CRYSTAL.c[4]);
    Line(c, ul + glm::vec2(1, 0), ll + glm::vec2(1, 0), PINK_CRYSTAL.c[3]);
    Sparkle(c, 12, 9, Hex(0xffffff));
}

void Adhesive(Canvas& c) {
    Draw(c, Poly({{12, 9}, {20, 9}, {18, 3}, {14, 3}}), RED, Light::CYL_V);
    Draw(c, RoundRect(9, 8, 23, 27, 2), WHITE_CASE, Light::CYL_V);
    Draw(c, Rect(9, 13, 23, 21), TIER[0], Light::CYL_V);
    Draw(c, Rect(8, 26, 24, 30), STEEL, Light::CYL_H);
    // Rim-coloured dots every 3 px (x = 10, 13, 16, 19, 22) along the base band.
    for (int x = 10; x < 23; x += 3) Dot(c, x, 28, STEEL.c[0]);
}

void Minilight(Canvas& c) {
    // A small sticky light pad, glowing warm.
    Draw(c, RoundRect(7, 7, 25, 25, 3), DARK_METAL, Light::FLAT);
    Draw(c, RoundRect(10, 10, 22, 22, 2), WARM_LIGHT, Light::ROUND);
    const Colour ray = Hex(0xffe08a, 0.85f);
    // Three-pixel rays in eight directions, all starting outside the pad, which spans 7..25.
    for (int i = 0; i < 3; ++i) {
        Dot(c, 16, 4 - i, ray);
        Dot(c, 16, 27 + i, ray);
        Dot(c, 4 - i, 16, ray);
        Dot(c, 27 + i, 16, ray);
        Dot(c, 5 - i, 5 - i, ray);
        Dot(c, 26 + i, 5 - i, ray);
        Dot(c, 5 - i, 26 + i, ray);
        Dot(c, 26 + i, 26 + i, ray);
    }
}

void Magnet(Canvas& c) {
    // A disc of radius 12 joined with the block above its centre, minus a radius-5 disc and a
    // central slot, leaves a U shape.
    const Shape arc = Minus(Union(Circle(16, 17, 12), Rect(4, 5, 28, 17)), Union(Circle(16, 17, 5), Rect(11, 0, 21, 17)));
    // Removing rows 0..9 leaves room for the two steel pole caps, which cover rows 3..9.
    Draw(c, Minus(arc, Rect(0, 0, 32, 10)), RED, Light::LIT);
    Draw(c, Rect(4, 3, 11, 10), STEEL, Light::CYL_V);
    Draw(c, Rect(21, 3, 28, 10), STEEL, Light::CYL_V);
}

void Biogel(Canvas& c) {
    // A round base topped by a triangle gives the drop's pointed tip.
    const Shape drop = Union(Circle(16, 20, 10), Poly({{16, 2}, {24.5f, 15}, {7.5f, 15}}));
    Draw(c, drop, GEL, Light::ROUND);
    Draw(c, Circle(13, 22, 2.2f), GEL, Light::ROUND);
    Draw(c, Circle(20, 17, 1.6f), GEL, Light::ROUND);
    Dot(c, 12, 14, Hex(0xffffff));
    Dot(c, 12, 15, Hex(0xe0ffe8));
}

void Gold(Canvas& c) {
    // An ingot: the sloped front face below a narrower lit top, stamped.
    Draw(c, Poly({{8, 15.5f}, {24, 15.5f}, {29, 26}, {3, 26}}), GOLD, Light::CYL_H);
    // The lit top overlaps the front face's upper edge by half a pixel, so the two faces meet
    // without a gap.
    Draw(c, Poly({{11, 7}, {21, 7}, {24.5f, 16}, {7.5f, 16}}), GOLD, Light::LIT);
    Draw(c, RoundRect(13, 10, 19, 14, 1), GOLD, Light::FLAT);
    Sparkle(c, 10, 9, Hex(0xffffff));
    Sparkle(c, 25, 19, Hex(0xfff2a8));
}

void Turret(Canvas& c, int tier) {
    const Ramp& accent = TIER[tier];
    // The legs go down first, so the mount, the barrel and the head cover their top ends.
    Draw(c, Capsule({16, 21}, {6, 30}, 1.6f), DARK_METAL);
    Draw(c, Capsule({16, 21}, {26, 30}, 1.6f), DARK_METAL);
    Draw(c, Capsule({16, 21}, {16, 30}, 1.6f), STEEL);
    Draw(c, RoundRect(11, 18, 21, 23, 1), STEEL, Light::CYL_H);
    Draw(c, Rect(18, 10, 31, 14), DARK_METAL, Light::CYL_H);
    Draw(c, Rect(26, 9, 30, 15), accent, Light::CYL_H);
    // The accent head is drawn over the barrel's inner end, and the glass slit goes on last.
    Draw(c, RoundRect(6, 5, 22, 19, 4), accent, Light::ROUND);
    Draw(c, RoundRect(9, 9, 16, 13, 1), GLASS, Light::LIT);
}

// An egg with its own markings: `pattern` paints pixels over the shell.
void Egg(Canvas& c, const Ramp& shell, const std::function<void(Canvas&, const Shape&)>& pattern) {
    const Shape egg = [](float x, float y) {
        // Different vertical radii above and below y = 18 (14.5 up, 11 down) make the top taller
        // than the bottom. The egg spans y 3.5..29.
        const float dy = (y - 18.0f) / (y < 18.0f ? 14.5f : 11.0f);
        const float rx = 10.5f;
        return (x - 16.0f) * (x - 16.0f) / (rx * rx) + dy * dy <= 1.0f;
    };
    Draw(c, egg, shell, Light::ROUND);
    pattern(c, egg);
}

// Paints `colour` over the egg's inner pixels where `mark` holds.
void Markings(Canvas& c, const Shape& egg, const Shape& mark, Colour colour) {
    // A marking pixel must have all four neighbours inside the egg. Rim pixels always have a
    // neighbour outside, so markings never overwrite the outline.
    for (int y = 1; y < N - 1; ++y)
        for (int x = 1; x < N - 1; ++x)
            if (mark(x + 0.5f, y + 0.5f) && egg(x - 0.5f, y + 0.5f) && egg(x + 1.5f, y + 0.5f) &&
                egg(x + 0.5f, y - 0.5f) && egg(x + 0.5f, y + 1.5f))
                c.At(x, y) = colour;
}

void Eggs(Canvas& c, ItemID item) {
    switch (item) {
        case ItemID::green_mob_egg:
            return Egg(c, MakeRamp(0x0e2a10, 0x3c8a2a, 0x6cc040, 0xa4e46a, 0xe0ffc0), [&](Canvas& cv, const Shape& egg) {
                const Shape spots = Union(Union(Circle(12, 13, 2.5f), Circle(20, 20, 3)), Union(Circle(13, 24, 2), Circle(21, 10, 1.6f)));
                Markings(cv, egg, spots, Hex(0x24601e));
            });
        case ItemID::brown_mob_egg:
            return Egg(c, MakeRamp(0x2a1408, 0x6a3a1a, 0x94582c, 0xbc7e48, 0xe4b88a), [&](Canvas& cv, const Shape& egg) {
                // Glowing cracks: this one is best left alone.
                for (const auto& [a, b] : std::vector<std::pair<glm::vec2, glm::vec2>>{
                         {{16, 6}, {14, 11}}, {{14, 11}, {18, 15}}, {{18, 15}, {15, 20}}, {{18, 15}, {22, 17}},
                         {{15, 20}, {17, 25}}})
                    Markings(cv, egg, Capsule(a, b, 0.6f), Hex(0xff7a1a));
            });
        case ItemID::space_giraffe_egg:
            return Egg(c, MakeRamp(0x3a2a10, 0xb89a5a, 0xe8d49a, 0xf6e8c0, 0xffffff), [&](Canvas& cv, const Shape& egg) {
                const Shape patches = [](float x, float y) {
                    // Patches are kept where s.f2 − s.f1 from art::TileCells exceeds 1.3, with
                    // every argument fixed in the code.
                    const art::CellSample s = art::TileCells(x, y, 32, 5, 57u);
                    return s.f2 - s.f1 > 1.3f;
                };
                Markings(cv, egg, patches, Hex(0xc07a2a));
            });
        case ItemID::blue_i_egg:
            return Egg(c, MakeRamp(0x0a1436, 0x2a4aa8, 0x4a78e0, 0x86aaff, 0xd8e4ff), [&](Canvas& cv, const Shape& egg) {
                // Two stacked bars, the shorter one above.
                Markings(cv, egg, Union(Rect(15, 16, 18, 25), Rect(15, 11, 18, 14)), Hex(0xf0f6ff));
            });
        // DrawItem sends only the five egg kinds here, so this branch serves astronaut_egg.
        default:  // the astronaut's: a white shell with a gold visor band
            return Egg(c, WHITE_CASE, [&](Canvas& cv, const Shape& egg) {
                Markings(cv, egg, Ellipse(16, 16, 8, 4), Hex(0xd69a23));
                Markings(cv, egg, Ellipse(13.5f, 15, 3, 1.2f), Hex(0xfff2a8));
            });
    }
}

void Camera(Canvas& c) {
    Draw(c, RoundRect(8, 6, 15, 11, 1), DARK_METAL, Light::LIT);
    Draw(c, RoundRect(3, 9, 29, 27, 3), DARK_METAL, Light::LIT);
    Draw(c, Rect(3, 14, 29, 23), STEEL, Light::CYL_H);
    Draw(c, Circle(17, 18, 7.5f), DARK_METAL, Light::ROUND);
    Draw(c, Circle(17, 18, 5), GLASS, Light::ROUND);
    Draw(c, RoundRect(22, 11, 27, 14, 1), WARM_LIGHT, Light::FLAT);
    // One white pixel gives the lens its glint.
    Dot(c, 15, 16, Hex(0xffffff));
}

void Disk(Canvas& c) {
    // The fifth vertex cuts the top-right corner at 45°.
    Draw(c, Poly({{4, 4}, {25, 4}, {28, 7}, {28, 28}, {4, 28}}), TEAL_PLASTIC, Light::LIT);
    Draw(c, Rect(10, 4, 23, 13), STEEL, Light::CYL_V);
    Draw(c, Rect(18, 6, 21, 11), DARK_METAL, Light::FLAT);
    Draw(c, Rect(8, 16, 24, 28), WHITE_CASE, Light::FLAT);
    // Three label lines at y = 19, 22 and 25.
    for (int y : {19, 22, 25}) Line(c, {10, float(y)}, {21, float(y)}, Hex(0x6a8ab8));
}

void Drill(Canvas& c, int tier) {
    const Ramp& body = TIER[tier];
    Draw(c, Poly({{8, 15}, {15, 15}, {13, 26}, {6, 26}}), DARK_METAL, Light::LIT);
    Draw(c, RoundRect(3, 24, 16, 30, 1), body, Light::CYL_H);
    Draw(c, RoundRect(3, 7, 21, 18, 3), body, Light::CYL_H);
    Draw(c, Rect(5, 9, 9, 12), DARK_METAL, Light::FLAT);
    Draw(c, Rect(20, 9, 24, 16), DARK_METAL, Light::CYL_H);
    // The bit: a cone with a spiral groove.
    Draw(c, Poly({{23, 9.5f}, {31.5f, 12.5f}, {23, 15.5f}}), STEEL, Light::CYL_H);
    // Each groove runs from upper right to lower left. The slope term narrows the grooves toward
    // the tip: x = 25 goes from (25, 11.1) to (24, 13.9).
    for (int x = 25; x < 31; x += 2) Line(c, {float(x), 10.5f + (x - 23) * 0.3f}, {x - 1.0f, 14.5f - (x - 23) * 0.3f}, STEEL.c[1]);
    Dot(c, 14, 20, body.c[3]);
}

void Jetpack(Canvas& c, int tier) {
    const Ramp& tank = TIER[tier];
    // Exhaust first, so the nozzles sit over its top.
    Draw(c, Poly({{8, 25}, {13, 25}, {10.5f, 31.5f}}), FLAME, Light::FLAT);
    Draw(c, Poly({{19, 25}, {24, 25}, {21.5f, 31.5f}}), FLAME, Light::FLAT);
    Draw(c, Poly({{7, 22}, {14, 22}, {13, 27}, {8, 27}}), DARK_METAL, Light::CYL_V);
    Draw(c, Poly({{18, 22}, {25, 22}, {24, 27}, {19, 27}}), DARK_METAL, Light::CYL_V);
    Draw(c, RoundRect(12, 6, 20, 22, 1), DARK_METAL, Light::FLAT);
    Draw(c, RoundRect(4, 3, 15, 24, 5), tank, Light::CYL_V);
    Draw(c, RoundRect(17, 3, 28, 24, 5), tank, Light::CYL_V);
    Draw(c, Rect(4, 12, 15, 15), STEEL, Light::CYL_V);
    Draw(c, Rect(17, 12, 28, 15), STEEL, Light::CYL_V);
}

void Medkit(Canvas& c) {
    // Cutting an inner rectangle open at the bottom turns the rounded box into a handle.
    Draw(c, Minus(RoundRect(11, 4, 21, 11, 2), Rect(13, 6, 19, 11)), DARK_METAL, Light::LIT);
    Draw(c, RoundRect(3, 9, 29, 28, 3), WHITE_CASE, Light::LIT);
    const Shape cross = Union(Rect(13.5f, 12, 18.5f, 26), Rect(9, 16.5f, 23, 21.5f));
    Draw(c, cross, RED, Light::LIT);
}

void SlugPistol(Canvas& c, int tier) {
    const Ramp& coil = TIER[tier];
    Draw(c, Poly({{7, 15}, {15, 15}, {13, 28}, {5, 28}}), DARK_METAL, Light::LIT);
    Draw(c, Minus(RoundRect(12, 15, 20, 23, 2), RoundRect(14, 15, 18, 21, 1)), DARK_METAL, Light::FLAT);
    Draw(c, Rect(15, 9, 31, 14), STEEL, Light::CYL_H);
    Draw(c, RoundRect(3, 7, 19, 17, 2), STEEL, Light::CYL_H);
    // Three 2-px tier-coloured coils, drawn over the barrel at x = 19, 23 and 27.
    for (int x : {19, 23, 27}) Draw(c, Rect(float(x), 8, x + 2.0f, 15), coil, Light::CYL_H);
    Draw(c, Rect(6, 10, 13, 13), coil, Light::FLAT);
}

// A clock of alien make: its face and two chevrons pointing forward
// (booster) or back (winder).
void Chrono(Canvas& c, bool forward) {
    // The booster uses the tier-2 ramp and the winder the tier-3 ramp.
    const Ramp& body = forward ? TIER[1] : TIER[2];
    Draw(c, Circle(16, 16, 13.5f), body, Light::ROUND);
    Draw(c, Circle(16, 16, 9.5f), DARK_METAL, Light::FLAT);
    const Colour tick = body.c[4];
    for (int i = 0; i < 8; ++i) {
        const float a = i * art::PI / 4.0f;
        // Eight tick dots on a radius-8 ring, one every 45°, starting at the right.
        Dot(c, int(16 + 8 * std::cos(a)), int(16 + 8 * std::sin(a)), tick);
    }
    // dir mirrors both chevrons. Going forward with offset −2.5 gives x = 13.5, with lines (11.5,
    // 11)→(15.5, 15.5) and (15.5, 16.5)→(11.5, 21): a '>' pointing right.
    const float dir = forward ? 1.0f : -1.0f;
    for (float offset : {-2.5f, 2.5f}) {
        const float x = 16 + offset * dir;
        Line(c, {x - 2 * dir, 11}, {x + 2 * dir, 15.5f}, Hex(0xffffff));
        Line(c, {x + 2 * dir, 16.5f}, {x - 2 * dir, 21}, Hex(0xffffff));
    }
}

// ----------------------------------------------------------------- icons ----

int Tier(ItemID item, ItemID first) { return ItemValue(item) - ItemValue(first); }

// Draws the icon of a non-block item; returns false for kinds it does not know.
bool DrawItem(Canvas& c, ItemID item) {
    using enum ItemID;
    switch (item) {
        // none counts as drawn, so its icon is saved with nothing painted on it.
        case none: return true;
        case mechanism: Mechanism(c); return true;
        case battery: Battery(c); return true;
        case energy_orb: EnergyOrb(c); return true;
        case power_crystal: PowerCrystal(c); return true;
        case adhesive: Adhesive(c); return true;
        case minilight: Minilight(c); return true;
        case magnet: Magnet(c); return true;
        case biogel: Biogel(c); return true;
        case gold: Gold(c); return true;
        // Tier() gives 0, 1 or 2 only when the three tiers follow first consecutively in ItemID.
        // It indexes TIER directly.
        case turret_t1: case turret_t2: case turret_t3: Turret(c, Tier(item, turret_t1)); return true;
        case green_mob_egg: case brown_mob_egg: case space_giraffe_egg: case blue_i_egg: case astronaut_egg:
            Eggs(c, item);
            return true;
        case camera: Camera(c); return true;
        case disk: Disk(c); return true;
        case drill_t1: case drill_t2: case drill_t3: Drill(c, Tier(item, drill_t1)); return true;
        case jetpack_t1: case jetpack_t2: case jetpack_t3: Jetpack(c, Tier(item, jetpack_t1)); return true;
        case medkit: Medkit(c); return true;
        case slug_pistol_t1: case slug_pistol_t2: case slug_pistol_t3:
            SlugPistol(c, Tier(item, slug_pistol_t1));
            return true;
        case chronobooster: Chrono(c, true); return true;
        case chronowinder: Chrono(c, false); return true;
        // False makes main report the item by name and stop with exit code 1.
        default: return false;
    }
}

// The block of an item that is a cube-shaped block, with its atlas tiles
// (top, side, bottom); nothing for every other item.
const std::pair<const BlockID, glm::vec3>* CubeBlock(ItemID item) {
    // The first pair whose item matches decides the result. If its block has no atlas tile entry,
    // the result is nullptr even when a later pair also matches.
    for (const auto& [block, paired_item] : ITEM_BLOCK_PAIRS) {
        if (paired_item != item) continue;
        const auto it = AtlasTileMap().find(block);
        // The pointer refers to the entry found in AtlasTileMap(), and cube->first and
        // cube->second are read through it.
        return it == AtlasTileMap().end() ? nullptr : &*it;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icons <images folder>\n");
        return 1;
    }
    const std::filesystem::path images = argv[1];
    Atlas atlas;
    // The block atlas must already be in the images folder before any icon is drawn.
    if (!LoadAtlas(images / "texture_atlas.png", atlas)) return 1;

    // Walks every ItemID value from 0 to ITEM_KIND_COUNT − 1.
    for (int value = 0; value < ITEM_KIND_COUNT; ++value) {
        const auto item = static_cast<ItemID>(value);
        // Only ItemID::disk gets a picture. The other disk kinds are skipped, since they share its
        // image name.
        if (ItemIsDisk(item) && item != ItemID::disk) continue;  // the disks share one picture
        Canvas icon(N, N);
        // The block check comes before DrawItem, so an item paired with a cube block is always
        // drawn as a cube.
        if (const auto* cube = CubeBlock(item)) {
            BlockCube(icon, atlas, cube->second, BlockIsSeeThrough(cube->first));
        } else if (!DrawItem(icon, item)) {
            std::fprintf(stderr, "no picture for item %s\n", ITEM_NAMES[value]);
            return 1;
        }
        // Written to images/items/<image name>.png. A failed save also ends the run with exit code
        // 1.
        if (!art::SavePng(icon, images / "items" / (std::string(ItemImageName(item)) + ".png"))) return 1;
    }
    return 0;
}
