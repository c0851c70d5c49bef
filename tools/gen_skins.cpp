// gen_skins: paints the creature skins and the first-person textures into
// <images folder>/entities: the green mob, turret, brown mob, blue mob,
// giraffe and astronaut, the player's arm, drill and pistol, and the slug.
// Each face is painted into exactly the rectangle its mesh samples
// (skin_layout.h); where the meshes let faces share texels, the shared part is
// painted so it reads right on every face that shows it.
// Host build tool: each file is one job on the shared job runner and owns its
// canvas. Skins are fully opaque; the game dims and tints them when drawing.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "art_common.h"
#include "skin_layout.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using art::Canvas;
using art::Colour;
using art::Hex;
using glm::vec2;
using glm::vec3;
namespace layout = skin_layout;

vec3 Rgb(uint32_t hex) { return vec3(Hex(hex)); }

float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// One texel of a face: (s, t) runs 0..1 from the face's left to right and
// bottom to top; (px, py) is the same point in texels from the face's
// lower-left corner, for round shapes on faces that are not square; (x, y) is
// the texel in the file, for noise that continues across faces.
struct Texel {
    float s, t;
    float px, py;
    float w, h;  // the face's size in texels
    int x, y;
    // Distance in texels to the nearest face edge.
    float Edge() const { return std::min(std::min(px, w - px), std::min(py, h - py)); }
};

using Painter = std::function<vec3(const Texel&)>;

void PaintFace(Canvas& canvas, const layout::UvRect& r, const Painter& paint) {
    const int W = canvas.Width(), H = canvas.Height();
    const int x0 = int(std::lround(r.left * W)), x1 = int(std::lround(r.right * W));
    const int y0 = int(std::lround((1.0f - r.top) * H)), y1 = int(std::lround((1.0f - r.bottom) * H));
    const float w = float(x1 - x0), h = float(y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f - x0, py = y1 - (y + 0.5f);
            const Texel texel{px / w, py / h, px, py, w, h, x, y};
            canvas.At(x, y) = Colour(glm::clamp(paint(texel), 0.0f, 1.0f), 1.0f);
        }
}

// Rim shading: texels within `width` of a face edge darken towards it, so
// every box reads as a solid block under the flat mob lighting.
vec3 Rim(vec3 colour, const Texel& t, float width = 3.0f, float depth = 0.35f) {
    return colour * (1.0f - depth * (1.0f - SmoothStep(0.0f, width, t.Edge())));
}

float Noise(const Texel& t, float scale, uint32_t seed, int octaves = 3) {
    return art::Fbm3(vec3(t.x * scale, t.y * scale, 0.37f * seed), octaves, seed);
}

// A disc of radius r texels around (cx, cy) (texels from the lower-left),
// antialiased; 1 inside.
float Disc(const Texel& t, float cx, float cy, float rx, float ry) {
    const float d = glm::length(vec2((t.px - cx) / rx, (t.py - cy) / ry));
    return std::clamp((1.0f - d) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f);
}

// An eye: white (or coloured) ball, dark pupil looking a little down, and a
// catch-light. Sizes in texels.
vec3 Eye(vec3 under, const Texel& t, vec2 centre, float radius, vec3 ball, vec3 pupil, float pupil_size) {
    vec3 c = glm::mix(under, Rgb(0x0d130c), Disc(t, centre.x, centre.y, radius + 1.2f, radius + 1.2f));
    c = glm::mix(c, ball, Disc(t, centre.x, centre.y, radius, radius));
    c = glm::mix(c, pupil, Disc(t, centre.x, centre.y - radius * 0.2f, radius * pupil_size, radius * pupil_size));
    return glm::mix(c, vec3(1.0f), Disc(t, centre.x - radius * 0.3f, centre.y + radius * 0.3f, radius * 0.22f, radius * 0.22f));
}

// ----------------------------------------------------------- green mob ----

vec3 Slime(const Texel& t) {
    const float n = Noise(t, 0.09f, 3u);
    vec3 c = glm::mix(Rgb(0x2f8a26), Rgb(0x86e04e), SmoothStep(0.3f, 0.75f, n));
    const float bubble = art::Hash01(t.x / 5, t.y / 5, 11u);
    if (bubble > 0.9f) c = glm::mix(c, Rgb(0xc8ff9a), 0.6f * Disc(t, (std::floor(t.px / 5) + 0.5f) * 5, (std::floor(t.py / 5) + 0.5f) * 5, 1.6f, 1.6f));
    return Rim(c, t, 4.0f, 0.45f);
}

Canvas GreenMob() {
    Canvas canvas(64, 192);
    PaintFace(canvas, layout::CUBE_REST, Slime);
    PaintFace(canvas, layout::CUBE_BACK, Slime);
    PaintFace(canvas, layout::CUBE_FRONT, [](const Texel& t) {
        vec3 c = Slime(t);
        for (float cx : {19.0f, 45.0f}) c = Eye(c, t, vec2(cx, 38.0f), 9.0f, Rgb(0xf4fff0), Rgb(0x10180e), 0.5f);
        const float smile = std::abs(glm::length(vec2(t.px - 32.0f, t.py - 30.0f)) - 13.0f);
        if (t.py < 22.0f) c = glm::mix(c, Rgb(0x173212), std::clamp(2.0f - smile, 0.0f, 1.0f));
        for (float cx : {12.0f, 52.0f}) c = glm::mix(c, Rgb(0xff8a9a), 0.35f * Disc(t, cx, 24.0f, 5.0f, 3.0f));
        return c;
    });
    return canvas;
}

// --------------------------------------------------------------- turret ----

vec3 Armour(const Texel& t) {
    vec3 c = glm::mix(Rgb(0x7d868f), Rgb(0xb3bcc4), Noise(t, 0.05f, 7u));
    c *= 0.94f + 0.12f * art::Hash01(t.x, t.y / 2, 5u);
    const float seam = std::min(std::abs(t.px - t.w * 0.5f), std::abs(t.py - t.h * 0.5f));
    c = glm::mix(c, Rgb(0x3b4249), std::clamp(1.2f - seam, 0.0f, 0.8f));
    for (float rx : {6.0f, t.w - 6.0f})
        for (float ry : {6.0f, t.h - 6.0f}) c = glm::mix(c, Rgb(0xe0e6ea), Disc(t, rx, ry, 2.0f, 2.0f));
    if (t.py < 7.0f && int(std::floor((t.px + t.py) / 6.0f)) % 2 == 0) c = Rgb(0xe8b21c);
    else if (t.py < 7.0f) c = Rgb(0x22252a);
    return Rim(c, t, 3.0f, 0.45f);
}

Canvas Turret() {
    Canvas canvas(64, 192);
    PaintFace(canvas, layout::CUBE_REST, Armour);
    PaintFace(canvas, layout::CUBE_BACK, [](const Texel& t) {
        vec3 c = Armour(t);
        if (t.px > 14 && t.px < 50 && t.py > 18 && t.py < 50 && int(t.py) % 6 < 3) c = Rgb(0x1c2024);
        return c;
    });
    PaintFace(canvas, layout::CUBE_FRONT, [](const Texel& t) {
        vec3 c = Armour(t);
        const vec2 lens(32.0f, 36.0f);
        const float r = glm::length(vec2(t.px, t.py) - lens);
        c = glm::mix(c, Rgb(0x1d2126), std::clamp(16.5f - r, 0.0f, 1.0f));
        const vec3 glow = glm::mix(Rgb(0xffe0a0), glm::mix(Rgb(0xff3a22), Rgb(0x5a0806), SmoothStep(3.0f, 12.0f, r)), SmoothStep(0.0f, 4.0f, r));
        c = glm::mix(c, glow, std::clamp(12.5f - r, 0.0f, 1.0f));
        c = glm::mix(c, vec3(1.0f), Disc(t, 28.0f, 40.0f, 2.5f, 2.5f));
        // The barrel's mouth under the lens.
        const float slot = art::BoxDistance(vec2(t.px, t.py), vec2(32.0f, 13.0f), vec2(9.0f, 3.0f));
        c = glm::mix(c, Rgb(0x5d656d), std::clamp(1.5f - slot, 0.0f, 1.0f));
        c = glm::mix(c, Rgb(0x050607), std::clamp(-0.5f - slot, 0.0f, 1.0f));
        return c;
    });
    return canvas;
}

// ------------------------------------------------------------ brown mob ----

// A cracked crust with embers glowing in the cracks; `heat` from 0 (cold) up.
vec3 Crust(const Texel& t, float heat) {
    const art::CellSample cell = art::TileCells(float(t.x), float(t.y), 256, 24, 17u);
    const float crack = cell.f2 - cell.f1;
    vec3 c = glm::mix(Rgb(0x4a3020), Rgb(0x8a6040), art::Hash01(int(cell.id % 977u), 3, 9u) * 0.6f + 0.4f * Noise(t, 0.2f, 19u));
    const float lava = std::clamp(1.5f - crack, 0.0f, 1.0f);
    c = glm::mix(c, glm::mix(Rgb(0x2a140a), glm::mix(Rgb(0xd4420c), Rgb(0xffb040), heat * 0.5f), heat), lava);
    return Rim(c, t, 2.5f, 0.4f);
}

Canvas BrownMob() {
    Canvas canvas(64, 192);
    PaintFace(canvas, layout::BROWN_BOTTOM, [](const Texel& t) { return Crust(t, 0.0f) * 0.7f; });
    PaintFace(canvas, layout::BROWN_SIDES, [](const Texel& t) { return Crust(t, 0.6f); });
    PaintFace(canvas, layout::BROWN_TOP, [](const Texel& t) { return Crust(t, 1.0f); });
    PaintFace(canvas, layout::BROWN_FRONT, [](const Texel& t) {
        vec3 c = Crust(t, 0.4f);
        // Two furious eyes under a heavy brow, a jagged glowing mouth.
        for (int side = 0; side < 2; ++side) {
            const float cx = side ? 44.0f : 20.0f;
            const float e = Disc(t, cx, 19.0f, 7.0f, 5.0f);
            const float brow = (t.py - 19.0f) - (side ? -1.0f : 1.0f) * (t.px - cx) * 0.55f;
            const float lit = e * std::clamp(1.5f - brow, 0.0f, 1.0f);
            c = glm::mix(c, Rgb(0x1a0c06), e);
            c = glm::mix(c, glm::mix(Rgb(0xfff2a0), Rgb(0xff7a1a), SmoothStep(0.0f, 5.0f, glm::length(vec2(t.px - cx, t.py - 18.0f)))), lit);
        }
        const float tooth = std::abs(std::fmod(t.px, 6.0f) - 3.0f);
        const bool mouth = t.px > 12 && t.px < 52 && t.py > 4.0f + tooth * 0.6f && t.py < 10.0f - tooth * 0.5f;
        if (mouth) c = glm::mix(Rgb(0xff5a10), Rgb(0xffd060), SmoothStep(4.0f, 8.0f, t.py));
        return c;
    });
    return canvas;
}

// ------------------------------------------------------------- blue mob ----

vec3 Fur(const Texel& t) {
    const float streak = art::Fbm3(vec3(t.x * 0.6f, t.y * 0.08f, 1.0f), 3, 23u);
    vec3 c = glm::mix(Rgb(0x1d47a8), Rgb(0x4d8cf2), SmoothStep(0.3f, 0.75f, streak));
    return Rim(c, t, 3.0f, 0.35f);
}

Canvas BlueMob() {
    Canvas canvas(192, 270, Colour(Rgb(0x2a5cc0), 1.0f));
    PaintFace(canvas, layout::BLUE_BACK, Fur);
    PaintFace(canvas, layout::BLUE_LEG, [](const Texel& t) {
        vec3 c = Fur(t) * 0.8f;
        if (t.t < 0.18f) c = glm::mix(Rgb(0x111a33), Rgb(0x26304f), Noise(t, 0.3f, 29u));
        if (t.t < 0.18f && std::fmod(t.px, 12.0f) < 2.0f) c = Rgb(0xd8dde6);  // claws
        return Rim(c, t, 2.0f, 0.3f);
    });
    PaintFace(canvas, layout::BLUE_FRONT, [](const Texel& t) {
        vec3 c = Fur(t);
        // Pale belly, a thief's satchel strap, and a sly masked face above.
        c = glm::mix(c, Rgb(0x7fa8f4) * (0.9f + 0.1f * Noise(t, 0.2f, 31u)), 0.8f * Disc(t, 48.0f, 58.0f, 28.0f, 40.0f));
        const float strap = art::SegmentDistance(vec2(t.px, t.py), vec2(8.0f, 128.0f), vec2(90.0f, 14.0f)) - 4.0f;
        c = glm::mix(c, Rgb(0x6b4424) * (0.9f + 0.2f * float(int(t.py) % 5 == 0)), std::clamp(0.5f - strap, 0.0f, 1.0f));
        const float mask = art::BoxDistance(vec2(t.px, t.py), vec2(48.0f, 150.0f), vec2(48.0f, 11.0f));
        c = glm::mix(c, Rgb(0x121a38), std::clamp(0.5f - mask, 0.0f, 1.0f));
        for (float cx : {30.0f, 66.0f}) c = Eye(c, t, vec2(cx, 150.0f), 9.0f, Rgb(0xffe45a), Rgb(0x140c02), 0.45f);
        const float grin = std::abs(glm::length(vec2((t.px - 50.0f) * 0.7f, t.py - 138.0f)) - 14.0f);
        if (t.py < 128.0f && t.py > 118.0f && t.px > 36.0f) c = glm::mix(c, Rgb(0x0c1226), std::clamp(2.0f - grin, 0.0f, 1.0f));
        return c;
    });
    return canvas;
}

// -------------------------------------------------------------- giraffe ----

// Reticulated coat: dark patches parted by pale lines.
vec3 Coat(const Texel& t) {
    const art::CellSample cell = art::TileCells(float(t.x), float(t.y), 512, 40, 37u);
    const float line = cell.f2 - cell.f1;
    const vec3 patch = glm::mix(Rgb(0x7a3418), Rgb(0xa3521f), art::Hash01(int(cell.id % 991u), 1, 41u));
    vec3 c = glm::mix(Rgb(0xf0d08a), patch, SmoothStep(1.6f, 3.0f, line));
    return Rim(c, t, 3.0f, 0.3f);
}

Canvas Giraffe() {
    Canvas canvas(128, 400, Colour(Rgb(0xe2b45a), 1.0f));
    PaintFace(canvas, layout::GIRAFFE_BODY_TOP, Coat);
    PaintFace(canvas, layout::GIRAFFE_BODY_SIDES, Coat);
    PaintFace(canvas, layout::GIRAFFE_BODY_ENDS, Coat);
    PaintFace(canvas, layout::GIRAFFE_LEG, [](const Texel& t) {
        vec3 c = Coat(t);
        c = glm::mix(c, Rgb(0xf6ead2), SmoothStep(0.3f, 0.2f, t.t));  // pale socks
        if (t.t < 0.125f) c = glm::mix(Rgb(0x2a1c14), Rgb(0x4a3426), Noise(t, 0.3f, 43u));  // hooves, also the leg ends
        return Rim(c, t, 2.0f, 0.3f);
    });
    PaintFace(canvas, layout::GIRAFFE_NECK, [](const Texel& t) {
        return glm::mix(Coat(t), Rgb(0xf3dca0), SmoothStep(0.86f, 0.9f, t.t));  // the head's pale hide
    });
    PaintFace(canvas, layout::GIRAFFE_NECK_FRONT, [](const Texel& t) {
        // The neck's top carries the head: pale hide, two dark eyes, a soft muzzle.
        vec3 c = glm::mix(Coat(t), Rgb(0xf3dca0), SmoothStep(0.86f, 0.9f, t.t));
        c = glm::mix(c, Rgb(0xe6c488), Disc(t, 24.0f, 353.0f, 14.0f, 7.0f));
        for (float cx : {12.0f, 36.0f}) c = Eye(c, t, vec2(cx, 386.0f), 5.0f, Rgb(0x1a1208), Rgb(0x36d8ff), 0.5f);
        for (float cx : {17.0f, 31.0f}) c = glm::mix(c, Rgb(0x3a2010), Disc(t, cx, 356.0f, 2.0f, 1.5f));
        return c;
    });
    return canvas;
}

// ------------------------------------------------------------ astronaut ----

vec3 Suit(const Texel& t) {
    vec3 c = glm::mix(Rgb(0xd4dadf), Rgb(0xf4f6f8), Noise(t, 0.25f, 47u));
    return Rim(c, t, 2.0f, 0.25f);
}

vec3 Gunmetal(const Texel& t) { return glm::mix(Rgb(0x2a2f36), Rgb(0x454d57), Noise(t, 0.4f, 53u)); }

const vec3 HELMET_BACK = Rgb(0xe8ecef);

Canvas Astronaut() {
    Canvas canvas(192, 224, Colour(Rgb(0xe6eaee), 1.0f));
    PaintFace(canvas, layout::ASTRONAUT_BODY, [](const Texel& t) {
        vec3 c = Suit(t);
        if (std::abs(t.s - 0.5f) < 0.02f) c *= 0.8f;  // seam
        if (t.t > 0.86f && t.t < 0.92f) c = Rgb(0xf08a24);  // shoulder band
        return c;
    });
    PaintFace(canvas, layout::ASTRONAUT_LIMB, [](const Texel& t) {
        vec3 c = Suit(t);
        if (t.t > 0.5f && t.t < 0.6f) c = Rgb(0xaab2ba) * (0.85f + 0.15f * float(int(t.py) % 2));  // ribbed joint
        if (t.t < 0.22f) c = glm::mix(Rgb(0x363b42), Rgb(0x4c535c), Noise(t, 0.5f, 59u));  // boot or glove
        return Rim(c, t, 1.5f, 0.3f);
    });
    PaintFace(canvas, layout::ASTRONAUT_CHEST, [](const Texel& t) {
        vec3 c = Suit(t);
        if (std::abs(t.s - 0.5f) < 0.015f && t.t < 0.55f) c *= 0.78f;  // zip
        const float panel = art::BoxDistance(vec2(t.px, t.py), vec2(32.0f, 62.0f), vec2(17.0f, 11.0f));
        c = glm::mix(c, Rgb(0x4a525c), std::clamp(1.5f - panel, 0.0f, 1.0f));
        c = glm::mix(c, Rgb(0x262b31), std::clamp(-0.5f - panel, 0.0f, 1.0f));
        const vec3 leds[3] = {Rgb(0xff4a3a), Rgb(0x4aff7a), Rgb(0x4ab8ff)};
        for (int i = 0; i < 3; ++i) c = glm::mix(c, leds[i], Disc(t, 21.0f + 11.0f * i, 66.0f, 2.6f, 2.6f));
        c = glm::mix(c, Rgb(0x2ad0e0), std::clamp(0.5f - art::BoxDistance(vec2(t.px, t.py), vec2(32.0f, 56.0f), vec2(12.0f, 2.0f)), 0.0f, 1.0f));
        if (t.t > 0.07f && t.t < 0.16f) c = glm::mix(Rgb(0x3c424a), Rgb(0xc8a030), Disc(t, 32.0f, 11.0f, 5.0f, 4.0f));  // belt, buckle
        if (t.t > 0.88f && t.t < 0.94f) c = Rgb(0xf08a24);
        return c;
    });
    PaintFace(canvas, layout::ASTRONAUT_HEAD_TOP, [](const Texel& t) {
        vec3 c = Suit(t);
        if (std::abs(t.s - 0.5f) < 0.09f) c = Rgb(0xf08a24) * (0.9f + 0.1f * Noise(t, 0.5f, 61u));  // crest stripe
        return c;
    });
    PaintFace(canvas, layout::ASTRONAUT_HEAD_RIGHT, [](const Texel& t) {
        vec3 c = Suit(t);
        c = glm::mix(c, Rgb(0x5a626c), Disc(t, 20.0f, 32.0f, 9.0f, 9.0f));
        return glm::mix(c, Rgb(0x7ff0ff), Disc(t, 20.0f, 32.0f, 5.5f, 5.5f));  // helmet lamp
    });
    PaintFace(canvas, layout::ASTRONAUT_HEAD_LEFT, [](const Texel& t) {
        vec3 c = Suit(t);
        const float vent = art::BoxDistance(vec2(t.px, t.py), vec2(44.0f, 32.0f), vec2(8.0f, 10.0f));
        if (vent < 0.0f && int(t.py) % 4 < 2) c = Rgb(0x3a4047);
        return c;
    });
    PaintFace(canvas, layout::ASTRONAUT_HEAD_BACK, [](const Texel&) { return HELMET_BACK; });
    PaintFace(canvas, layout::ASTRONAUT_VISOR, [](const Texel& t) {
        vec3 c = Suit(t);
        const float visor = art::RoundBoxDistance(vec2(t.px, t.py), vec2(32.0f, 31.0f), vec2(26.0f, 20.0f), 9.0f);
        c = glm::mix(c, Rgb(0x5c6670), std::clamp(2.0f - visor, 0.0f, 1.0f));
        vec3 glass = glm::mix(Rgb(0x4a2a0c), Rgb(0xf2b84a), SmoothStep(8.0f, 50.0f, t.py));
        const float streak = std::abs((t.px - 14.0f) - (t.py - 24.0f) * 0.9f);
        glass = glm::mix(glass, Rgb(0xfff4d8), 0.7f * std::clamp(2.5f - streak, 0.0f, 1.0f) * SmoothStep(20.0f, 30.0f, t.py));
        return glm::mix(c, glass, std::clamp(-0.5f - visor, 0.0f, 1.0f));
    });
    PaintFace(canvas, layout::ASTRONAUT_PACK, [](const Texel& t) {
        vec3 c = glm::mix(Rgb(0x7a838d), Rgb(0x9ea7b1), Noise(t, 0.2f, 67u));
        for (float cx : {16.0f, 48.0f}) {  // two oxygen tanks
            const float across = std::abs(t.px - cx) / 11.0f;
            if (across < 1.0f && t.py > 12.0f && t.py < 88.0f) c = Rgb(0xe06a20) * (1.05f - 0.5f * across * across);
        }
        return Rim(c, t, 2.5f, 0.35f);
    });
    PaintFace(canvas, layout::ASTRONAUT_MUZZLE, [](const Texel& t) {
        vec3 c = Gunmetal(t);
        const float r = glm::length(vec2(t.px - 16.0f, t.py - 16.0f));
        c = glm::mix(c, Rgb(0x2ae0ff), std::clamp(1.5f - std::abs(r - 7.0f), 0.0f, 1.0f));
        return glm::mix(c, Rgb(0x05080a), std::clamp(5.0f - r, 0.0f, 1.0f));
    });
    PaintFace(canvas, layout::ASTRONAUT_GRIP, Gunmetal);
    PaintFace(canvas, layout::ASTRONAUT_GUN_SIDE, [](const Texel& t) { return t.t > 0.4f && t.t < 0.6f ? Rgb(0x2ad0e0) : Gunmetal(t); });
    return canvas;
}

// --------------------------------------------------------- first person ----

// The sleeve runs from the shoulder (t = 0) to the glove at the far end.
vec3 Sleeve(const Texel& t, bool top) {
    vec3 c = Suit(t);
    if (top && std::abs(t.s - 0.5f) < 0.12f) c = Rgb(0xf08a24) * (0.92f + 0.08f * Noise(t, 0.6f, 71u));
    if (!top && t.t > 0.3f && t.t < 0.6f && t.s > 0.25f && t.s < 0.75f) c = glm::mix(c, Rgb(0x8a939c), 0.6f);
    if (t.t > 0.78f && t.t < 0.83f) c = Rgb(0xb0b8c0);  // cuff ring
    if (t.t >= 0.83f) c = glm::mix(Rgb(0x30353c), Rgb(0x4a515a), Noise(t, 0.5f, 73u));  // glove
    return Rim(c, t, 3.0f, 0.3f);
}

Canvas PlayerArm() {
    Canvas canvas(64, 96);
    PaintFace(canvas, layout::ARM_SIDE, [](const Texel& t) { return Sleeve(t, false); });
    PaintFace(canvas, layout::ARM_TOP, [](const Texel& t) { return Sleeve(t, true); });
    return canvas;
}

Canvas PlayerDrill() {
    Canvas canvas(64, 512);
    PaintFace(canvas, layout::DRILL_HOUSING, [](const Texel& t) {
        // Shown squashed to a square: shapes are drawn twice as tall as wide.
        vec3 c = glm::mix(Rgb(0xd89a18), Rgb(0xf2c23a), Noise(t, 0.1f, 79u));
        const float r = glm::length(vec2((t.px - 32.0f), (t.py - 64.0f) * 0.5f));
        c = glm::mix(c, Rgb(0x2a2d31), std::clamp(19.5f - r, 0.0f, 1.0f));
        c = glm::mix(c, Rgb(0x6b7480), std::clamp(1.5f - std::abs(r - 14.0f), 0.0f, 1.0f));
        if (t.py < 14.0f) c = int(std::floor((t.px + t.py * 0.5f) / 8.0f)) % 2 ? Rgb(0x1b1c1e) : Rgb(0xf2c23a);
        return Rim(c, t, 4.0f, 0.45f);
    });
    PaintFace(canvas, layout::DRILL_BIT, [](const Texel& t) {
        // Spiral flutes that seem to run as the bit turns; a hot tip.
        const float along = t.py / t.w;  // in face widths
        const float flute = std::fmod(t.s + along * 0.5f + 10.0f, 1.0f);
        vec3 c = glm::mix(Rgb(0x59626c), Rgb(0xdfe5ea), SmoothStep(0.0f, 0.5f, flute) * (1.0f - SmoothStep(0.55f, 0.75f, flute)));
        c *= 0.85f + 0.15f * art::Hash01(t.x, t.y, 83u);
        c = glm::mix(c, glm::mix(Rgb(0xff6a1a), Rgb(0xfff0b0), SmoothStep(0.93f, 1.0f, t.t)), SmoothStep(0.86f, 0.93f, t.t));
        return c;
    });
    return canvas;
}

Canvas PlayerPistol() {
    Canvas canvas(128, 64);
    PaintFace(canvas, {0.0f, 0.5f, 0.0f, 1.0f}, Gunmetal);
    PaintFace(canvas, layout::PISTOL_TOP, [](const Texel& t) {
        vec3 c = Gunmetal(t);
        if (std::abs(t.s - 0.5f) < 0.15f) c = Rgb(0x6a737d);  // sight rib
        return Rim(c, t, 2.0f, 0.35f);
    });
    PaintFace(canvas, layout::PISTOL_SIDE, [](const Texel& t) {
        // The muzzle at the face's left end, the grip at its right.
        vec3 c = Gunmetal(t);
        if (std::abs(t.t - 0.55f) < 0.09f && t.s > 0.08f && t.s < 0.7f) c = Rgb(0x2ad0e0);
        if (t.s > 0.75f && int(t.px + t.py) % 3 == 0) c *= 0.7f;
        if (t.s < 0.06f) c = Rgb(0x8aa0b0);
        return Rim(c, t, 1.5f, 0.35f);
    });
    PaintFace(canvas, layout::PISTOL_SLIDE, [](const Texel& t) {
        vec3 c = glm::mix(Rgb(0x9aa4ae), Rgb(0xc9d0d6), Noise(t, 0.15f, 89u));
        if (t.s > 0.7f && int(t.px) % 4 < 2) c *= 0.65f;  // serrations
        if (std::abs(t.t - 0.5f) < 0.06f) c = Rgb(0x3ae4ff);
        return Rim(c, t, 3.0f, 0.4f);
    });
    return canvas;
}

// A glowing slug: a white-hot core in cyan light, brightest at its nose (the
// far end, t = 1); the tail rows also cap both ends.
Canvas SlugTexture() {
    Canvas canvas(24, 80);
    PaintFace(canvas, layout::SLUG_SIDE, [](const Texel& t) {
        const float core = 1.0f - std::pow(std::abs(2.0f * t.s - 1.0f), 2.0f);
        vec3 c = glm::mix(Rgb(0x0a7fd0), Rgb(0x5ff0ff), core);
        c = glm::mix(c, vec3(1.0f), std::pow(core, 4.0f) * (0.5f + 0.5f * SmoothStep(0.6f, 1.0f, t.t)));
        return c;
    });
    return canvas;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path images;
    if (!art::ImagesFolderArgument(argc, argv, "gen_skins", images)) return 2;
    const std::vector<art::ImageJob> jobs = {
        {"green_mob.png", GreenMob},     {"turret.png", Turret},         {"brown_mob.png", BrownMob},
        {"blue_mob.png", BlueMob},       {"giraffe.png", Giraffe},       {"astronaut.png", Astronaut},
        {"player_arm.png", PlayerArm},   {"player_drill.png", PlayerDrill}, {"player_pistol.png", PlayerPistol},
        {"slug.png", SlugTexture},
    };
    return art::DrawAll(jobs, images / "entities") ? 0 : 1;
}
