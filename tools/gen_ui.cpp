// gen_ui: draws the interface art into the images folder given as the only
// argument: the title logo "dustreach.png" and everything in "ui": buttons,
// the menu panel, check boxes, slider and progress-bar pieces, the text box,
// the mode buttons with their own words, the crosshair, the full-canvas HUD
// and inventory bases, the bars, the hotbar highlight and the dim backdrop.
// Host build tool: every image is one job on the shared job runner and owns
// its canvas; the two fonts are read once before the jobs start.
// Style: faces that carry black labels are pale brushed steel, grounds under
// white texts are dark translucent glass; cyan marks what is active.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include "art_common.h"
#include "interface_layout.h"
#include "text_field.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using art::Canvas;
using art::Colour;
using art::Hex;
using glm::vec2;
using glm::vec3;
namespace layout = interface_layout;

constexpr const char* FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ------------------------------------------------------------- palette ----

const Colour STEEL_TOP = Hex(0xf1f4f7), STEEL_BOTTOM = Hex(0xc2cbd5);
const Colour RIM = Hex(0x222c37);
const Colour CYAN = Hex(0x22c0e4), CYAN_DEEP = Hex(0x0f7fa6), CYAN_PALE = Hex(0x9ee9fb);
const Colour EMBER = Hex(0xe2512e);
const Colour GLASS_TOP = Hex(0x121a24, 0.84f), GLASS_BOTTOM = Hex(0x0a1018, 0.88f);
const Colour GLASS_RIM = Hex(0x5a7a92, 0.95f);
const Colour WELL_TOP = Hex(0x03070b, 0.62f), WELL_BOTTOM = Hex(0x0a121a, 0.5f);
const Colour CAPTION = Hex(0x86b4cc);

// --------------------------------------------------------------- plates ----

// How a raised (or, with a negative bevel, sunken) plate is shaded.
struct Plate {
    Colour top, bottom;           // face gradient from the box's top row to its bottom row
    Colour rim;                   // outline
    float rim_width = 2.0f;
    float bevel_width = 4.0f;
    float bevel = 0.16f;          // edges facing up-left lighten by this, the others darken
    float grain = 0.035f;         // brushed-metal streaks
    Colour groove{0.0f};          // a thin line inside the rim (alpha 0: none)
    float groove_inset = 6.0f;
};

using Shape = std::function<float(vec2)>;  // signed distance, negative inside

// A box of file pixels: left, top, right, bottom (y down).
struct Box {
    float x0, y0, x1, y1;
    vec2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    vec2 Half() const { return {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f}; }
};

// A canvas rectangle (y up) in the file pixels of a full-canvas image.
Box FromCanvas(const layout::Rect& r) {
    return {r.x, layout::CANVAS_HEIGHT - (r.y + r.h), r.x + r.w, float(layout::CANVAS_HEIGHT) - r.y};
}

Box Grow(Box b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

Shape Chamfered(Box b, float cut_left, float cut_right) {
    return [=](vec2 p) { return art::ChamferBoxDistance(p, b.Centre(), b.Half(), cut_left, cut_right); };
}
Shape Chamfered(Box b, float cut) { return Chamfered(b, cut, cut); }
Shape Rounded(Box b, float radius) {
    return [=](vec2 p) { return art::RoundBoxDistance(p, b.Centre(), b.Half(), radius); };
}
Shape Union(Shape a, Shape b) {
    return [=](vec2 p) { return std::min(a(p), b(p)); };
}

void PaintPlate(Canvas& canvas, Box box, const Shape& shape, const Plate& plate, uint32_t seed) {
    const vec2 to_light = glm::normalize(vec2(-0.55f, -0.85f));
    const int x0 = std::max(0, int(box.x0) - 1), x1 = std::min(canvas.Width(), int(std::ceil(box.x1)) + 1);
    const int y0 = std::max(0, int(box.y0) - 1), y1 = std::min(canvas.Height(), int(std::ceil(box.y1)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const vec2 p(x + 0.5f, y + 0.5f);
            const float d = shape(p);
            const float cover = art::Coverage(d);
            if (cover <= 0.0f) continue;
            const float inside = -d;
            const float t = std::clamp((p.y - box.y0) / std::max(box.y1 - box.y0, 1.0f), 0.0f, 1.0f);
            Colour face = glm::mix(plate.top, plate.bottom, t);
            const float streak = art::TileNoiseXY(p.x, p.y, 4096, 16, 1024, seed) - 0.5f;
            vec3 rgb = vec3(face) * (1.0f + 2.0f * plate.grain * streak);
            if (inside < plate.rim_width + plate.bevel_width) {
                const vec2 normal(shape(p + vec2(1, 0)) - shape(p - vec2(1, 0)), shape(p + vec2(0, 1)) - shape(p - vec2(0, 1)));
                if (glm::length(normal) > 1e-4f) {
                    const float weight = std::clamp(1.0f - (inside - plate.rim_width) / plate.bevel_width, 0.0f, 1.0f);
                    rgb += vec3(glm::dot(glm::normalize(normal), to_light) * plate.bevel * weight);
                }
            }
            if (plate.groove.a > 0.0f)
                rgb = glm::mix(rgb, vec3(plate.groove), std::clamp(1.0f - std::abs(inside - plate.groove_inset), 0.0f, 1.0f) * plate.groove.a);
            const float rim = std::clamp(plate.rim_width - inside + 0.5f, 0.0f, 1.0f);
            rgb = glm::mix(rgb, vec3(plate.rim), rim);
            const float alpha = glm::mix(face.a, plate.rim.a, rim);
            art::Blend(canvas.At(x, y), glm::clamp(rgb, 0.0f, 1.0f), cover * alpha);
        }
}

// Fills a shape with one colour, antialiased.
void Fill(Canvas& canvas, Box box, const Shape& shape, const Colour& colour) {
    for (int y = std::max(0, int(box.y0) - 1); y < std::min(canvas.Height(), int(std::ceil(box.y1)) + 1); ++y)
        for (int x = std::max(0, int(box.x0) - 1); x < std::min(canvas.Width(), int(std::ceil(box.x1)) + 1); ++x)
            art::Blend(canvas.At(x, y), vec3(colour), colour.a * art::Coverage(shape(vec2(x + 0.5f, y + 0.5f))));
}

// Writes `text` centred on `centre` (file pixels) with capitals `cap` high.
void Caption(Canvas& canvas, const art::Font& font, const std::string& text, vec2 centre, float cap, const Colour& colour,
             float tracking = 0.0f) {
    const art::TextField field(font, text, cap, tracking, 2.0f);
    const vec2 pen(std::round(centre.x - field.Advance() * 0.5f), std::round(centre.y + cap * 0.5f));
    for (int y = int(pen.y - cap * 1.4f); y < int(pen.y + cap * 0.5f); ++y)
        for (int x = int(pen.x) - 2; x < int(pen.x + field.Advance()) + 3; ++x) {
            if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) continue;
            const float d = field.At(vec2(x + 0.5f, y + 0.5f) - pen);
            art::Blend(canvas.At(x, y), vec3(colour), colour.a * std::clamp(d + 0.5f, 0.0f, 1.0f));
        }
}

// ------------------------------------------------------------- buttons ----

const Plate STEEL{STEEL_TOP, STEEL_BOTTOM, RIM, 3.0f, 5.0f, 0.2f, 0.035f, Hex(0xffffff, 0.55f), 6.0f};

// A pale steel button with a coloured strip along its foot and two small
// marks at its ends, so its black (or red) label sits on a light face.
Canvas Button(int w, int h, const Colour& accent) {
    Canvas canvas(w, h);
    const Box box{0.5f, 0.5f, w - 0.5f, h - 0.5f};
    const float cut = std::round(h * 0.2f);
    PaintPlate(canvas, box, Chamfered(box, cut), STEEL, 11u + w);
    const float foot = h - 10.0f;
    Fill(canvas, box, Rounded({cut + 10.0f, foot - 4.0f, w - cut - 10.0f, foot}, 2.0f), accent);
    for (float x : {9.0f, w - 13.0f}) Fill(canvas, box, Rounded({x, h * 0.33f, x + 4.0f, h * 0.67f}, 2.0f), glm::mix(accent, RIM, 0.25f));
    return canvas;
}

// The big pale panel behind every menu; drawn with nearest filtering at
// several sizes, so it holds only broad shapes and soft shading.
Canvas MenuPanel() {
    constexpr int W = 1200, H = 700;
    Canvas canvas(W, H);
    const Box box{0.5f, 0.5f, W - 0.5f, H - 0.5f};
    const Plate panel{Hex(0xe9edf1), Hex(0xc8d0d9), RIM, 6.0f, 9.0f, 0.2f, 0.025f, Hex(0x7f8c99, 0.7f), 20.0f};
    PaintPlate(canvas, box, Chamfered(box, 40.0f), panel, 77u);
    // Cyan braces along the four cut corners.
    const float in = 30.0f, len = 74.0f;
    for (int corner = 0; corner < 4; ++corner) {
        const float sx = corner % 2 ? -1.0f : 1.0f, sy = corner / 2 ? -1.0f : 1.0f;
        const vec2 c(corner % 2 ? W : 0.0f, corner / 2 ? H : 0.0f);
        const vec2 a = c + vec2(sx * in, sy * (in + len)), b = c + vec2(sx * in, sy * in + sy * 22.0f);
        const vec2 e = c + vec2(sx * (in + 22.0f), sy * in), f = c + vec2(sx * (in + len), sy * in);
        const Shape brace = [=](vec2 p) {
            return std::min({art::SegmentDistance(p, a, b), art::SegmentDistance(p, b, e), art::SegmentDistance(p, e, f)}) - 3.0f;
        };
        Fill(canvas, box, brace, CYAN);
    }
    // Faint hazard hatching in two opposite corners.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float corner = std::min(float(x + y), float((W - x) + (H - y)));
            if (corner > 150.0f || corner < 60.0f) continue;
            const bool stripe = int(std::floor((x - y) / 14.0f)) % 2 == 0;
            if (stripe && canvas.At(x, y).a > 0.99f) art::Blend(canvas.At(x, y), vec3(RIM), 0.05f);
        }
    return canvas;
}

// ------------------------------------------------------- small controls ----

Canvas CheckBox(bool checked) {
    constexpr int S = 40;
    Canvas canvas(S, S);
    const Box box{1.0f, 1.0f, S - 1.0f, S - 1.0f};
    Plate plate = checked ? Plate{CYAN_PALE, CYAN_DEEP, RIM, 2.0f, 4.0f, 0.22f, 0.0f}
                          : Plate{Hex(0xc9d1da), Hex(0xf4f7f9), RIM, 2.0f, 5.0f, -0.22f, 0.0f};
    PaintPlate(canvas, box, Chamfered(box, 7.0f), plate, 5u);
    if (checked) {
        const vec2 a(10.5f, 20.5f), b(17.0f, 27.5f), c(30.0f, 12.0f);
        const Shape tick = [=](vec2 p) { return std::min(art::SegmentDistance(p, a, b), art::SegmentDistance(p, b, c)); };
        Fill(canvas, box, [&](vec2 p) { return tick(p) - 4.2f; }, Hex(0x0b2430, 0.85f));
        Fill(canvas, box, [&](vec2 p) { return tick(p) - 2.4f; }, Hex(0xffffff));
    }
    return canvas;
}

// Vertical profile of every slider and progress groove: a dark sunken trough
// or its bright cyan fill, `rows` tall with the groove in its middle.
Colour GrooveColour(bool filled, float t) {
    if (filled) {
        const Colour body = glm::mix(Hex(0x8ff0ff), Hex(0x0e86b0), t);
        return t < 0.35f ? glm::mix(body, Hex(0xffffff), 0.35f * (1.0f - t / 0.35f)) : body;
    }
    return glm::mix(Hex(0x232b34), Hex(0x4b5663), t);
}

// One slider or progress piece: the groove shape `shape` painted into a w x h
// image, with a pale catch-light under a sunken trough.
Canvas Groove(int w, int h, bool filled, const Shape& shape, float top, float bottom) {
    Canvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const vec2 p(x + 0.5f, y + 0.5f);
            const float d = shape(p);
            const float t = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
            Colour c = GrooveColour(filled, t);
            const float edge = std::clamp(1.5f + d, 0.0f, 1.0f);  // the outermost pixel darkens to an outline
            c = glm::mix(c, RIM, edge * 0.8f);
            art::Blend(canvas.At(x, y), vec3(c), art::Coverage(d));
            if (!filled) {
                const float below = shape(p - vec2(0.0f, 1.5f));
                if (d > 0.0f) art::Blend(canvas.At(x, y), vec3(1.0f), 0.5f * art::Coverage(below));
            }
        }
    return canvas;
}

constexpr float TRACK_TOP = 5.0f, TRACK_BOTTOM = 15.0f;  // the groove inside a 20-pixel slider row

Canvas SliderPiece(int w, bool filled, float left, float right) {
    const Box groove{left, TRACK_TOP, right, TRACK_BOTTOM};
    return Groove(w, 20, filled, Rounded(groove, 5.0f), TRACK_TOP, TRACK_BOTTOM);
}

Canvas ProgressPiece(bool filled) {
    const Box groove{1.0f, 3.0f, 399.0f, 17.0f};
    return Groove(400, 20, filled, Rounded(groove, 7.0f), 3.0f, 17.0f);
}

// The 50 x 50 slider knob, centred one pixel above the groove's middle.
Canvas SliderHandle(bool held) {
    constexpr int S = 50;
    Canvas canvas(S, S);
    const vec2 centre(25.0f, 25.0f);
    if (held)
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                const float r = glm::length(vec2(x + 0.5f, y + 0.5f) - centre);
                art::Blend(canvas.At(x, y), vec3(CYAN), 0.7f * std::exp(-std::pow(std::max(r - 12.0f, 0.0f) / 5.0f, 2.0f)));
            }
    const Box box{11.0f, 11.0f, 39.0f, 39.0f};
    const Plate knob{held ? Hex(0xffffff) : Hex(0xf4f7fa), held ? Hex(0xcfe9f2) : Hex(0xb9c3ce), RIM, 2.0f, 5.0f, 0.28f, 0.0f};
    PaintPlate(canvas, box, [&](vec2 p) { return glm::length(p - centre) - 14.0f; }, knob, 9u);
    Fill(canvas, box, [&](vec2 p) { return glm::length(p - centre) - 5.0f; }, held ? CYAN : Hex(0x5d6b79));
    Fill(canvas, box, [&](vec2 p) { return glm::length(p - centre - vec2(-1.5f, -1.5f)) - 1.6f; }, Hex(0xffffff, held ? 0.9f : 0.5f));
    return canvas;
}

Canvas TextBox() {
    constexpr int W = 460, H = 50;
    Canvas canvas(W, H);
    const Box box{0.5f, 0.5f, W - 0.5f, H - 0.5f};
    const Plate field{Hex(0xe3e8ee), Hex(0xfbfcfd), RIM, 2.0f, 6.0f, -0.16f, 0.0f};
    PaintPlate(canvas, box, Chamfered(box, 9.0f), field, 3u);
    return canvas;
}

// One half of the Creative | Explore switch, carrying its own word: lit cyan
// when chosen, dull steel when not. The two halves meet at their square edge.
Canvas ModeButton(const art::Font& font, const std::string& word, bool left_half, bool chosen) {
    constexpr int W = 200, H = 60;
    Canvas canvas(W, H);
    const Box box{0.5f, 0.5f, W - 0.5f, H - 0.5f};
    const float cut = 14.0f;
    const Plate plate = chosen ? Plate{Hex(0x8ff0ff), Hex(0x138fb8), RIM, 3.0f, 5.0f, 0.22f, 0.02f, Hex(0xffffff, 0.5f), 6.0f}
                               : Plate{Hex(0xd2d9e0), Hex(0xa9b3be), RIM, 3.0f, 5.0f, 0.16f, 0.03f};
    PaintPlate(canvas, box, Chamfered(box, left_half ? cut : 0.0f, left_half ? 0.0f : cut), plate, 21u);
    Caption(canvas, font, word, vec2(W * 0.5f, H * 0.5f), 19.0f, chosen ? Hex(0x06141c) : Hex(0x5a6672), 1.0f);
    return canvas;
}

// The crosshair: four white bars round a white dot, each outlined by a thin
// dark rim so that it stands out over pale sky as well as dark ground. The
// white's edges lie on even pixel lines, so the first mip level keeps whole
// white texels, and the bars are 6 pixels thick, so a small window, whose
// pixels each span 2 to 3 of these, still has pixels all over white.
Canvas Crosshair() {
    constexpr int S = 50;
    constexpr float BAR_HALF_THICKNESS = 3.0f, BAR_INNER_END = 5.0f, BAR_OUTER_END = 21.0f;
    constexpr float DOT_HALF = 1.0f, RIM_WIDTH = 1.0f;
    Canvas canvas(S, S);
    const vec2 c(S * 0.5f);
    const Shape marks = [&](vec2 p) {
        float d = art::BoxDistance(p, c, vec2(DOT_HALF));
        for (const vec2 axis : {vec2(1, 0), vec2(0, 1)}) {
            const vec2 half = axis * (BAR_OUTER_END - BAR_INNER_END) * 0.5f + (vec2(1) - axis) * BAR_HALF_THICKNESS;
            for (const float side : {-1.0f, 1.0f})
                d = std::min(d, art::BoxDistance(p, c + axis * side * (BAR_INNER_END + BAR_OUTER_END) * 0.5f, half));
        }
        return d;
    };
    const Box box{0, 0, S, S};
    Fill(canvas, box, [&](vec2 p) { return marks(p) - RIM_WIDTH; }, Hex(0x000000, 0.55f));
    Fill(canvas, box, marks, Hex(0xffffff));
    return canvas;
}

// ---------------------------------------------------------- HUD pieces ----

const Plate GLASS{GLASS_TOP, GLASS_BOTTOM, GLASS_RIM, 2.0f, 3.0f, 0.06f, 0.015f, Hex(0x2fb6d6, 0.45f), 5.0f};
const Plate WELL{WELL_TOP, WELL_BOTTOM, Hex(0x4f6477, 0.95f), 2.0f, 5.0f, -0.12f, 0.0f};

void SlotWell(Canvas& canvas, const layout::Rect& slot) {
    const Box box = FromCanvas(slot);
    PaintPlate(canvas, box, Chamfered(box, 7.0f), WELL, 31u);
}

Canvas HotbarBase() {
    Canvas canvas(layout::CANVAS_WIDTH, layout::CANVAS_HEIGHT);
    const Box strip = FromCanvas({466.0f, 4.0f, 1070.0f, 146.0f});
    const Box tab = FromCanvas({1478.0f, 4.0f, 58.0f, 164.0f});
    const Box both{strip.x0, tab.y0, tab.x1, strip.y1};
    PaintPlate(canvas, both, Union(Chamfered(strip, 14.0f), Chamfered(tab, 10.0f)), GLASS, 41u);
    for (int c = 0; c < 10; ++c) SlotWell(canvas, layout::GridSlot(0, c));
    for (const layout::Rect& bar : {layout::SUIT_BAR, layout::HEALTH_BAR}) {
        const Box trough = Grow(FromCanvas(bar), 2.0f);
        PaintPlate(canvas, trough, Rounded(trough, 4.0f), WELL, 47u);
    }
    const Box jet = Grow(FromCanvas(layout::JETPACK_BAR), 3.0f);
    PaintPlate(canvas, jet, Chamfered(jet, 4.0f), WELL, 53u);
    return canvas;
}

Canvas InventoryBase(const art::Font& font) {
    Canvas canvas(layout::CANVAS_WIDTH, layout::CANVAS_HEIGHT);
    // The scanner, suit and assembler modules share one sheet of glass; the
    // storage grid has its own below. Both stay clear of the HUD's hotbar row
    // and jetpack bar, which the interface draws before this image.
    const Box sheet = FromCanvas({326.0f, 614.0f, 1262.0f, 404.0f});
    const Plate backdrop{Hex(0x0b1118, 0.7f), Hex(0x070b10, 0.76f), GLASS_RIM, 2.0f, 3.0f, 0.05f, 0.01f};
    PaintPlate(canvas, sheet, Chamfered(sheet, 22.0f), backdrop, 61u);

    const Box scanner = FromCanvas({340.0f, 628.0f, 556.0f, 374.0f});
    const Box suit = FromCanvas({902.0f, 628.0f, 112.0f, 374.0f});
    const Box assembler = FromCanvas({1100.0f, 628.0f, 474.0f, 374.0f});
    const Box storage = FromCanvas({465.0f, 145.0f, 1018.0f, 427.0f});
    for (const Box& module : {scanner, suit, assembler, storage}) PaintPlate(canvas, module, Chamfered(module, 12.0f), GLASS, 67u);

    // The scanner's read-out screen, behind its white text at (540, 915) down.
    const Box screen = FromCanvas({522.0f, 646.0f, 364.0f, 306.0f});
    const Plate glass_screen{Hex(0x062028, 0.9f), Hex(0x03121a, 0.92f), Hex(0x2a8aa6, 0.9f), 2.0f, 4.0f, -0.1f, 0.0f};
    PaintPlate(canvas, screen, Chamfered(screen, 8.0f), glass_screen, 71u);
    for (int y = int(screen.y0) + 3; y < int(screen.y1) - 3; y += 3)
        for (int x = int(screen.x0) + 3; x < int(screen.x1) - 3; ++x) art::Blend(canvas.At(x, y), vec3(0.0f), 0.18f);

    for (const layout::Rect& slot : layout::InventoryScreenSlots()) SlotWell(canvas, slot);

    // The arrow from the assembler to its output.
    const float arrow_y = layout::CANVAS_HEIGHT - (layout::OUTPUT_SLOT.y + layout::OUTPUT_SLOT.h * 0.5f);
    const Shape arrow = [=](vec2 p) {
        const float shaft = art::SegmentDistance(p, vec2(1392.0f, arrow_y), vec2(1446.0f, arrow_y)) - 4.0f;
        const float head = std::min(art::SegmentDistance(p, vec2(1436.0f, arrow_y - 14.0f), vec2(1452.0f, arrow_y)),
                                    art::SegmentDistance(p, vec2(1436.0f, arrow_y + 14.0f), vec2(1452.0f, arrow_y))) - 4.0f;
        return std::min(shaft, head);
    };
    Fill(canvas, {1380.0f, arrow_y - 24.0f, 1464.0f, arrow_y + 24.0f}, arrow, Hex(0x2fc6ea, 0.9f));

    // Captions, in canvas coordinates of their centres.
    auto caption = [&](const char* text, float x, float y) {
        Caption(canvas, font, text, vec2(x, layout::CANVAS_HEIGHT - y), 11.0f, CAPTION, 1.0f);
    };
    caption("SCANNER", 400.0f, 955.0f);
    caption("ASSEMBLER", 1249.0f, 955.0f);
    caption("OUTPUT", 1506.0f, 775.0f);
    caption("AUX", 957.5f, 893.0f);
    caption("POWER", 957.5f, 780.0f);
    caption("JETPACK", 957.5f, 645.0f);
    caption("STORAGE", 974.0f, 554.0f);
    return canvas;
}

// The hotbar highlight: a bright frame just inside its slot's edge. The image
// reaches 6 pixels left of and above the slot, which stay clear.
Canvas HotbarSelect() {
    constexpr int S = int(layout::SELECT_SIZE);
    constexpr float O = layout::SELECT_OFFSET;
    Canvas canvas(S, S);
    const Box slot{O, O, float(S), float(S)};
    const Shape outer = Chamfered(slot, 7.0f);
    const Shape ring = [&](vec2 p) { return std::max(outer(p), -(outer(p) + 4.0f)); };
    Fill(canvas, slot, ring, Hex(0x52dcff));
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float d = outer(vec2(x + 0.5f, y + 0.5f));
            if (d < -4.0f) art::Blend(canvas.At(x, y), vec3(CYAN), 0.35f * std::exp((d + 4.0f) / 4.0f));
        }
    // White corner ticks.
    for (int corner = 0; corner < 4; ++corner) {
        const vec2 c(corner % 2 ? S - 2.0f : O + 2.0f, corner / 2 ? S - 2.0f : O + 2.0f);
        const vec2 sx(corner % 2 ? -1.0f : 1.0f, 0.0f), sy(0.0f, corner / 2 ? -1.0f : 1.0f);
        Fill(canvas, slot, [=](vec2 p) {
            return std::min(art::SegmentDistance(p, c + sx * 9.0f, c + sx * 18.0f), art::SegmentDistance(p, c + sy * 9.0f, c + sy * 18.0f)) - 1.2f;
        }, Hex(0xffffff));
    }
    return canvas;
}

// Health and suit share one bar, cropped from the right as they drain: red at
// its empty end, amber in the middle, green when full.
Canvas HealthBar() {
    constexpr int W = 186, H = 18;
    Canvas canvas(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
            vec3 c = u < 0.5f ? glm::mix(vec3(Hex(0xe23b35)), vec3(Hex(0xf3b233)), u / 0.5f)
                              : glm::mix(vec3(Hex(0xf3b233)), vec3(Hex(0x46d866)), (u - 0.5f) / 0.5f);
            c *= 1.15f - 0.45f * v;
            if (v < 0.32f) c = glm::mix(c, vec3(1.0f), 0.45f * (1.0f - v / 0.32f));
            if (y == 0 || y == H - 1) c *= 0.6f;
            if (x % 31 == 30) c *= 0.82f;  // cell seams
            canvas.At(x, y) = Colour(glm::clamp(c, 0.0f, 1.0f), 1.0f);
        }
    return canvas;
}

Canvas JetpackBarBackground() {
    constexpr int W = 24, H = 100;
    Canvas canvas(W, H);
    const Box box{0.0f, 0.0f, float(W), float(H)};
    PaintPlate(canvas, box, Chamfered(box, 3.0f), Plate{Hex(0x05090d, 0.85f), Hex(0x101820, 0.85f), Hex(0x566b7e), 2.0f, 3.0f, -0.1f, 0.0f}, 83u);
    for (int tick = 1; tick < 5; ++tick)
        for (int x = 3; x < 8; ++x) art::Blend(canvas.At(x, tick * 20), vec3(Hex(0x6f8799)), 0.9f);
    return canvas;
}

// The jetpack's energy column; it is stretched in height as it drains, so it
// varies only across.
Canvas JetpackBar() {
    constexpr int W = 24, H = 100;
    Canvas canvas(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 3; x < W - 3; ++x) {
            const float u = (x + 0.5f - 3.0f) / (W - 6.0f);
            const float bulge = 1.0f - std::pow(2.0f * u - 1.0f, 2.0f);
            vec3 c = glm::mix(vec3(Hex(0xd9531b)), vec3(Hex(0xffd46a)), bulge);
            if (u > 0.2f && u < 0.38f) c = glm::mix(c, vec3(1.0f), 0.4f);
            canvas.At(x, y) = Colour(c, 1.0f);
        }
    return canvas;
}

Canvas Solid(int w, int h, const Colour& colour) { return Canvas(w, h, colour); }

// ---------------------------------------------------------------- logo ----

// "DUSTREACH" in heavy slanted capitals: a chrome face split by a horizon,
// a dark outline, a cyan halo and a thin slit, over a clear ground.
Canvas Logo(const art::Font& font) {
    constexpr int W = 1718, H = 260;
    Canvas canvas(W, H);
    constexpr float CAP = 160.0f, SLANT = 0.2f, REACH = 30.0f;
    const art::TextField field(font, "DUSTREACH", CAP, 14.0f, REACH);
    const float baseline = 0.5f * (H + CAP);
    const float pen_x = 0.5f * (W - field.Advance()) + 0.5f * SLANT * CAP * 0.5f;
    const float slit = baseline - 0.38f * CAP;
    // The letters lean right: rows above the baseline read the field further left.
    auto distance = [&](vec2 p) { return field.At(vec2(p.x - pen_x - (baseline - p.y) * SLANT, p.y - baseline)); };
    const vec2 to_light = glm::normalize(vec2(-0.4f, -0.9f));
    art::ParallelFor(H, [&](int y) {
        for (int x = 0; x < W; ++x) {
            const vec2 p(x + 0.5f, y + 0.5f);
            const float d = distance(p);
            Colour& out = canvas.At(x, y);
            // Halo and outline.
            if (d < 0.0f) art::Blend(out, vec3(Hex(0x2ab8ff)), 0.55f * std::exp(d / 11.0f) * std::clamp(1.0f + d / REACH, 0.0f, 1.0f));
            art::Blend(out, vec3(Hex(0x050b14)), std::clamp(d + 9.0f, 0.0f, 1.0f));
            // Chrome face: pale sky above the horizon, deep blue below, a
            // bright rim where the letter edge faces the light.
            const float cover = std::clamp(d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const float t = std::clamp((p.y - (baseline - CAP)) / CAP, 0.0f, 1.0f);
            vec3 face = t < 0.52f ? glm::mix(vec3(Hex(0xffffff)), vec3(Hex(0xa9dcf7)), t / 0.52f)
                                  : glm::mix(vec3(Hex(0x2f86c4)), vec3(Hex(0x0f3460)), (t - 0.52f) / 0.48f);
            if (t > 0.52f && t < 0.58f) face = glm::mix(face, vec3(Hex(0x7fd4ff)), 1.0f - (t - 0.52f) / 0.06f);
            if (d < 6.0f) {
                const vec2 n(distance(p + vec2(1, 0)) - distance(p - vec2(1, 0)), distance(p + vec2(0, 1)) - distance(p - vec2(0, 1)));
                if (glm::length(n) > 1e-4f) {
                    const float facing = glm::dot(-glm::normalize(n), to_light);
                    face += vec3(0.35f * facing * (1.0f - d / 6.0f));
                }
            }
            const float slit_cover = std::clamp(2.0f - std::abs(p.y - slit), 0.0f, 1.0f);
            face = glm::mix(face, vec3(Hex(0x050b14)), slit_cover);
            art::Blend(out, glm::clamp(face, 0.0f, 1.0f), cover);
        }
    });
    return canvas;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path images;
    if (!art::ImagesFolderArgument(argc, argv, "gen_ui", images)) return 2;
    const art::Font bold(FONT_BOLD);
    if (!bold.Ok()) return 1;

    const std::vector<art::ImageJob> jobs = {
        {"dustreach.png", [&] { return Logo(bold); }},
        {"ui/ui_button_1.png", [] { return Button(820, 105, CYAN); }},
        {"ui/ui_button_2.png", [] { return Button(210, 80, EMBER); }},
        {"ui/ui_button_3.png", [] { return Button(440, 120, CYAN); }},
        {"ui/ui_button_4.png", [] { return Button(220, 105, CYAN); }},
        {"ui/ui_menu_bg.png", [] { return MenuPanel(); }},
        {"ui/ui_toggle_unchecked.png", [] { return CheckBox(false); }},
        {"ui/ui_toggle_checked.png", [] { return CheckBox(true); }},
        {"ui/ui_slider_bg.png", [] { return ProgressPiece(false); }},
        {"ui/ui_slider_level.png", [] { return ProgressPiece(true); }},
        {"ui/ui_slider_bg_middle.png", [] { return SliderPiece(8, false, -10.0f, 18.0f); }},
        {"ui/ui_slider_level_middle.png", [] { return SliderPiece(8, true, -10.0f, 18.0f); }},
        {"ui/ui_slider_bg_right.png", [] { return SliderPiece(10, false, -10.0f, 5.0f); }},
        {"ui/ui_slider_level_left.png", [] { return SliderPiece(10, true, 5.0f, 20.0f); }},
        {"ui/ui_slider_handle.png", [] { return SliderHandle(false); }},
        {"ui/ui_slider_handle_held.png", [] { return SliderHandle(true); }},
        {"ui/ui_textbox.png", [] { return TextBox(); }},
        {"ui/creative_toggled.png", [&] { return ModeButton(bold, "Creative", true, true); }},
        {"ui/creative_untoggled.png", [&] { return ModeButton(bold, "Creative", true, false); }},
        {"ui/explore_toggled.png", [&] { return ModeButton(bold, "Explore", false, true); }},
        {"ui/explore_untoggled.png", [&] { return ModeButton(bold, "Explore", false, false); }},
        {"ui/crosshair.png", [] { return Crosshair(); }},
        {"ui/hotbar_base.png", [] { return HotbarBase(); }},
        {"ui/inventory_base.png", [&] { return InventoryBase(bold); }},
        {"ui/inventory_select.png", [] { return HotbarSelect(); }},
        {"ui/health_bar.png", [] { return HealthBar(); }},
        {"ui/jetpack_bar_bg.png", [] { return JetpackBarBackground(); }},
        {"ui/jetpack_bar.png", [] { return JetpackBar(); }},
        {"ui/ui_black.png", [] { return Solid(16, 16, Hex(0x000000)); }},
    };
    return art::DrawAll(jobs, images) ? 0 : 1;
}
