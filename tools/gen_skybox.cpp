// gen_skybox: draws the six sky cube faces ("skybox_right.png" ... in
// <images folder>/skybox): deep space with a nebula band, a starfield, a
// ringed gas giant, a small cratered moon and a faint spiral galaxy.
// Host build tool: one thread draws each face into its own canvas, and the
// main thread writes the files once all are done. Every pixel is a function
// of its view direction only, so the faces meet without seams along every
// cube edge.
// The faces are read flipped vertically and used as an OpenGL cube map, so
// file row 0 (top) holds the cube map's last row (t = 1).
// Alpha says how much the picture covers whatever lies behind the sky: stars,
// nebula and planets are solid, empty space lets a little through.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "art_common.h"
#include "../src/engine/sky_faces.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using art::Colour;
using glm::vec3;

constexpr int FACE_PIXELS = 1024;
constexpr float PIXEL_ANGLE = 2.0f / FACE_PIXELS;  // angular size of a pixel at a face centre


// The cube-map direction of texture coordinates (s, t) on a face, following
// OpenGL's face table (sc, tc mapped from -1 to 1).
vec3 FaceDirection(int target, float s, float t) {
    const float sc = 2.0f * s - 1.0f, tc = 2.0f * t - 1.0f;
    switch (target) {
        case 0: return glm::normalize(vec3(1.0f, -tc, -sc));
        case 1: return glm::normalize(vec3(-1.0f, -tc, sc));
        case 2: return glm::normalize(vec3(sc, 1.0f, tc));
        case 3: return glm::normalize(vec3(sc, -1.0f, -tc));
        case 4: return glm::normalize(vec3(sc, -tc, 1.0f));
        default: return glm::normalize(vec3(-sc, -tc, -1.0f));
    }
}

float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

vec3 Rgb(uint32_t hex) { return vec3(art::Hex(hex)); }

// ------------------------------------------------------------- nebula ----

const vec3 BAND_AXIS = glm::normalize(vec3(0.35f, 0.82f, 0.45f));

// How close a direction lies to the nebula's great circle, 0 to 1, with a
// ragged edge.
float BandWeight(vec3 d) {
    const float off = glm::dot(d, BAND_AXIS) + 0.22f * (art::Fbm3(d * 2.0f, 3, 501u) - 0.5f);
    return std::exp(-(off * off) / (0.24f * 0.24f));
}

vec3 Nebula(vec3 d, float band) {
    const vec3 warp = vec3(art::Fbm3(d * 3.0f, 3, 511u), art::Fbm3(d * 3.0f + 7.3f, 3, 512u), art::Fbm3(d * 3.0f - 4.1f, 3, 513u));
    const vec3 q = d * 3.5f + warp * 1.6f;
    const float cloud = std::pow(art::Fbm3(q, 5, 521u), 2.2f) * 2.6f;
    const float hue = art::Fbm3(d * 1.6f + 3.0f, 3, 531u);
    vec3 colour = glm::mix(Rgb(0x6a34c8), Rgb(0xd0408e), SmoothStep(0.35f, 0.6f, hue));
    colour = glm::mix(colour, Rgb(0x22b8c0), SmoothStep(0.55f, 0.75f, art::Fbm3(d * 2.3f - 5.0f, 3, 541u)));
    const float dust = SmoothStep(0.5f, 0.68f, art::Fbm3(d * 6.0f + warp, 4, 551u));
    const float glow = band * cloud * (1.0f - 0.85f * dust);
    const float haze = 0.08f * std::exp(-std::pow(glm::dot(d, BAND_AXIS) / 0.6f, 2.0f));
    return colour * (glow + haze);
}

// A faint spiral galaxy far from the band: a tilted disc with two arms
// wound around a warm core.
const vec3 GALAXY_CENTRE = glm::normalize(vec3(0.2f, 0.6f, 0.77f));

vec3 Galaxy(vec3 d) {
    if (glm::dot(d, GALAXY_CENTRE) < 0.97f) return vec3(0.0f);
    const vec3 e1 = glm::normalize(glm::cross(GALAXY_CENTRE, vec3(1.0f, 0.0f, 0.0f)));
    const vec3 e2 = glm::cross(GALAXY_CENTRE, e1);
    const float size = 0.07f;
    const float u = glm::dot(d, e1) / size, w = glm::dot(d, e2) / size;
    const float x = 0.8f * u + 0.6f * w, y = (-0.6f * u + 0.8f * w) / 0.4f;  // turned, then tilted
    const float r = std::sqrt(x * x + y * y) + 1e-4f;
    const float arms = 0.5f + 0.5f * std::cos(2.0f * std::atan2(y, x) - 5.0f * std::log(r));
    const float disc = std::exp(-r * 2.2f) * (0.35f + 0.65f * arms) * 0.9f;
    const float core = std::exp(-r * r * 40.0f) * 1.4f;
    return Rgb(0x9ab4ff) * disc + Rgb(0xffe2b0) * core;
}

// -------------------------------------------------------------- stars ----

vec3 StarColour(float r) {
    if (r < 0.15f) return Rgb(0xffbe8a);
    if (r < 0.35f) return Rgb(0xfff0d8);
    if (r < 0.7f) return Rgb(0xffffff);
    if (r < 0.95f) return Rgb(0xc6d8ff);
    return Rgb(0x9ffff0);
}

// Stars sit one per cell of a 3D grid of spacing 1 / cells_per_unit, kept
// only where the cell meets the unit sphere; each pixel looks at the 27
// cells around its own direction.
vec3 Stars(vec3 d, float cells_per_unit, float chance, float sharpness, uint32_t seed) {
    const float h = 1.0f / cells_per_unit;
    const glm::ivec3 base(glm::floor(d * cells_per_unit));
    vec3 light(0.0f);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const glm::ivec3 c = base + glm::ivec3(dx, dy, dz);
                if (art::Hash01(c.x, c.y, c.z, seed) >= chance) continue;
                const vec3 jitter(art::Hash01(c.x, c.y, c.z, seed + 1u), art::Hash01(c.x, c.y, c.z, seed + 2u), art::Hash01(c.x, c.y, c.z, seed + 3u));
                const vec3 p = (vec3(c) + jitter) * h;
                if (std::abs(glm::length(p) - 1.0f) > 0.5f * h) continue;
                const float dist = glm::length(d - glm::normalize(p)) / PIXEL_ANGLE;  // in pixels
                const float brightness = std::pow(art::Hash01(c.x, c.y, c.z, seed + 4u), sharpness);
                const float radius = 0.4f + 0.85f * brightness;
                const float core = std::exp(-dist * dist / (radius * radius));
                light += StarColour(art::Hash01(c.x, c.y, c.z, seed + 5u)) * core * (0.18f + 1.5f * brightness);
            }
    return light;
}

// ------------------------------------------------------------- planets ----

const vec3 STAR_LIGHT = glm::normalize(vec3(0.75f, 0.45f, 0.5f));

struct Hit {
    bool planet = false;
    float coverage = 0.0f;  // antialiased disc edge
    vec3 normal{0.0f};
};

// A sphere seen from the origin: centre direction, angular radius (radians).
Hit HitSphere(vec3 d, vec3 centre, float radius) {
    Hit hit;
    const float along = glm::dot(d, centre);
    if (along <= 0.0f) return hit;
    const float r = std::sin(radius);
    const float miss = glm::length(centre - d * along);  // distance of the ray from the centre
    hit.coverage = std::clamp((r - miss) / PIXEL_ANGLE + 0.5f, 0.0f, 1.0f);
    if (hit.coverage <= 0.0f) return hit;
    hit.planet = true;
    const float t = along - std::sqrt(std::max(0.0f, r * r - miss * miss));
    hit.normal = glm::normalize(d * t - centre);
    return hit;
}

const vec3 GIANT_CENTRE = glm::normalize(vec3(-0.55f, 0.38f, -0.74f));
const float GIANT_RADIUS = 0.16f;
const vec3 GIANT_POLE = glm::normalize(vec3(0.25f, 1.0f, 0.15f));

vec3 GiantSurface(vec3 n) {
    const float lat = glm::dot(n, GIANT_POLE) + 0.06f * (art::Fbm3(n * 5.0f, 4, 601u) - 0.5f);
    const float band = 0.5f + 0.5f * std::sin(lat * 19.0f + 2.0f * art::Fbm3(n * 2.0f, 2, 602u));
    vec3 c = glm::mix(Rgb(0xb0583a), Rgb(0xf0c89a), band);
    c = glm::mix(c, Rgb(0x7a8ec8), SmoothStep(0.6f, 0.9f, std::sin(lat * 7.0f + 1.0f)) * 0.6f);
    // A great storm south of the equator.
    const vec3 storm = glm::normalize(GIANT_POLE * -0.35f + glm::normalize(glm::cross(GIANT_POLE, vec3(0.0f, 0.0f, 1.0f))) * 0.2f + STAR_LIGHT * 0.9f);
    const float s = glm::length(n - storm);
    if (s < 0.2f) c = glm::mix(c, Rgb(0xe07050), SmoothStep(0.2f, 0.08f, s));
    return c;
}

// The giant's rings: a flat annulus around it, in the plane of its equator.
bool RingAt(vec3 d, float& opacity, vec3& colour) {
    const float denom = glm::dot(d, GIANT_POLE);
    if (std::abs(denom) < 1e-4f) return false;
    const float t = glm::dot(GIANT_CENTRE, GIANT_POLE) / denom;
    if (t <= 0.0f) return false;
    const float r = glm::length(d * t - GIANT_CENTRE) / std::sin(GIANT_RADIUS);
    if (r < 1.35f || r > 2.25f) return false;
    const float lanes = 0.5f + 0.5f * std::sin(r * 38.0f) * std::sin(r * 11.0f + 1.0f);
    opacity = (0.35f + 0.5f * lanes) * SmoothStep(1.35f, 1.45f, r) * SmoothStep(2.25f, 2.1f, r);
    colour = glm::mix(Rgb(0x8a7a70), Rgb(0xf0dcc0), lanes);
    // The ring behind the planet is hidden by it, the near side covers it.
    const Hit body = HitSphere(d, GIANT_CENTRE, GIANT_RADIUS);
    if (body.planet && glm::dot(d * t - GIANT_CENTRE, d) > 0.0f) opacity *= 1.0f - body.coverage;
    return opacity > 0.0f;
}

const vec3 MOON_CENTRE = glm::normalize(vec3(-0.7f, -0.15f, 0.7f));
const float MOON_RADIUS = 0.055f;

vec3 MoonSurface(vec3 n) {
    float v = 0.55f + 0.35f * art::Fbm3(n * 6.0f, 4, 701u);
    const float craters = art::Fbm3(n * 14.0f, 2, 702u);
    if (craters > 0.62f) v *= 0.72f;
    else if (craters > 0.58f) v *= 1.15f;
    return glm::mix(Rgb(0x6a6478), Rgb(0xd8d0e0), v);
}

// Lambert light from the system's star with a dim blue fill on the night
// side, so the dark limb still separates from space.
vec3 Lit(vec3 albedo, vec3 n) {
    const float diffuse = std::max(0.0f, glm::dot(n, STAR_LIGHT));
    return albedo * (0.05f + 1.1f * diffuse) + Rgb(0x101830) * 0.4f;
}

// ---------------------------------------------------------- composite ----

Colour SkyAt(vec3 d) {
    const float band = BandWeight(d);
    vec3 space = glm::mix(Rgb(0x05071a), Rgb(0x0e0c2a), art::Fbm3(d * 1.5f, 3, 401u));
    space += Nebula(d, band) + Galaxy(d);
    vec3 stars = Stars(d, 55.0f, 0.22f + 0.5f * band, 8.0f, 301u) + Stars(d, 18.0f, 0.35f, 3.0f, 302u);
    vec3 colour = space + stars;
    float alpha = std::clamp(0.5f + 0.5f * art::Luminance(colour) * 2.5f, 0.0f, 1.0f);

    const Hit giant = HitSphere(d, GIANT_CENTRE, GIANT_RADIUS);
    if (giant.planet) {
        vec3 body = Lit(GiantSurface(giant.normal), giant.normal);
        const float rim = std::pow(1.0f - std::max(0.0f, -glm::dot(giant.normal, d)), 3.0f);
        body += Rgb(0xffb080) * rim * std::max(0.0f, glm::dot(giant.normal, STAR_LIGHT) + 0.3f) * 0.6f;
        colour = glm::mix(colour, body, giant.coverage);
        alpha = glm::mix(alpha, 1.0f, giant.coverage);
    }
    float ring_opacity = 0.0f;
    vec3 ring_colour(0.0f);
    if (RingAt(d, ring_opacity, ring_colour)) {
        colour = glm::mix(colour, ring_colour * 0.9f, ring_opacity);
        alpha = glm::mix(alpha, 1.0f, ring_opacity);
    }
    const Hit moon = HitSphere(d, MOON_CENTRE, MOON_RADIUS);
    if (moon.planet) {
        colour = glm::mix(colour, Lit(MoonSurface(moon.normal), moon.normal), moon.coverage);
        alpha = glm::mix(alpha, 1.0f, moon.coverage);
    }
    // Soft roll-off instead of clipping bright stars and nebula cores.
    colour = vec3(1.0f) - glm::exp(-colour * 1.15f);
    return Colour(colour, alpha);
}

art::Canvas DrawFace(int target) {
    art::Canvas face(FACE_PIXELS, FACE_PIXELS);
    for (int row = 0; row < FACE_PIXELS; ++row)
        for (int x = 0; x < FACE_PIXELS; ++x) {
            const float s = (x + 0.5f) / FACE_PIXELS;
            const float t = 1.0f - (row + 0.5f) / FACE_PIXELS;  // file rows run top-down, t bottom-up
            Colour c = SkyAt(FaceDirection(target, s, t));
            // Half-step noise keeps the smooth gradients from banding in 8 bits.
            for (int i = 0; i < 3; ++i) c[i] += (art::Hash01(x, row, uint32_t(target * 3 + i)) - 0.5f) / 255.0f;
            face.At(x, row) = c;
        }
    return face;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_skybox <images folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "skybox";
    std::vector<art::Canvas> faces(SKY_FACE_FILES.size(), art::Canvas(0, 0));
    std::vector<std::thread> painters;
    for (size_t i = 0; i < faces.size(); ++i) painters.emplace_back([&faces, i] { faces[i] = DrawFace(static_cast<int>(i)); });
    for (std::thread& painter : painters) painter.join();
    bool ok = true;
    for (size_t i = 0; i < faces.size(); ++i) ok = art::SavePng(faces[i], folder / SKY_FACE_FILES[i]) && ok;
    return ok ? 0 : 1;
}
