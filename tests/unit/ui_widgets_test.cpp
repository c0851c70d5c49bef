// Interface canvas and widgets without a display: the canvas fits windows of
// any aspect and the HUD stands on the window's bottom edge, hit boxes hold
// their edges at several window sizes, buttons,
// toggles, progress bars, sliders and text boxes follow the mouse and keys,
// and the font atlas lays out and measures every printable character.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "constants.h"
#include "ui.h"
#include "ui_input.h"

namespace {

using namespace ui_input;

// Each case is a window size with the scale and offset the canvas mapping must produce. The
// 1920x1080 canvas is scaled by the smaller of width/1920 and height/1080 and centred. So 800x600
// gives scale 800/1920 ≈ 0.4167, a canvas 450 pixels high and (600 − 450) / 2 = 75 of vertical
// offset.
struct CanvasCase {
    int width, height;
    float scale;
    glm::vec2 offset;
};

class CanvasScaling : public ::testing::TestWithParam<CanvasCase> {};

// The point is mapped with w = 1, so the mapping's translation column applies as well as its
// scale.
glm::vec2 OnWindow(const glm::mat4& m, glm::vec2 canvas_point) {
    return glm::vec2(m * glm::vec4(canvas_point, 0.0f, 1.0f));
}

// The whole canvas lies inside the window at every shape, centred, spanning
// it along one axis; a backdrop laid over the canvas covers the whole window.
TEST_P(CanvasScaling, FitsInsideTheWindowCentred) {
    const CanvasCase& c = GetParam();
    Viewport::SetDimensions(c.width, c.height);
    const glm::vec2 window(c.width, c.height);
    const glm::mat4 m = UIGetVirtualToWindow();
    // glm matrices are column-major, so [0][0] and [1][1] are the x and y scale, and [3][0] and
    // [3][1] are the translation.
    EXPECT_NEAR(m[0][0], c.scale, 1e-4);
    EXPECT_NEAR(m[1][1], c.scale, 1e-4);
    EXPECT_NEAR(m[3][0], c.offset.x, 0.01);
    EXPECT_NEAR(m[3][1], c.offset.y, 0.01);
    // (0,0) and (1920,1080) are the canvas corners; each must land inside the window to within a
    // hundredth of a pixel.
    const glm::vec2 low = OnWindow(m, {0, 0}), high = OnWindow(m, {1920, 1080});
    EXPECT_GE(low.x, -0.01f);
    EXPECT_GE(low.y, -0.01f);
    EXPECT_LE(high.x, window.x + 0.01f);
    EXPECT_LE(high.y, window.y + 0.01f);
    // Fitting fills one axis exactly and letterboxes the other; 2560x1080 fills the height and
    // leaves 320 pixels on each side.
    EXPECT_TRUE(std::abs(high.x - low.x - window.x) < 0.01f || std::abs(high.y - low.y - window.y) < 0.01f);
    const glm::vec2 centre = OnWindow(m, {960, 540});
    EXPECT_NEAR(centre.x, window.x / 2.0f, 0.01);
    EXPECT_NEAR(centre.y, window.y / 2.0f, 0.01);

    // The fill mapping is applied in canvas space before the canvas mapping. The backdrop
    // therefore grows past the canvas until it covers the window, keeping 16:9 and cropping the
    // other axis instead of letterboxing it.
    const glm::mat4 backdrop = m * UIGetWindowFill();
    const glm::vec2 backdrop_low = OnWindow(backdrop, {0, 0}), backdrop_high = OnWindow(backdrop, {1920, 1080});
    EXPECT_LE(backdrop_low.x, 0.01f);
    EXPECT_LE(backdrop_low.y, 0.01f);
    EXPECT_GE(backdrop_high.x, window.x - 0.01f);
    EXPECT_GE(backdrop_high.y, window.y - 0.01f);
    EXPECT_NEAR((backdrop_high.x - backdrop_low.x) / (backdrop_high.y - backdrop_low.y), 1920.0f / 1080.0f, 1e-3)
        << "a backdrop keeps its shape";
}

// The HUD keeps the canvas's scale and horizontal place but stands on the
// window's bottom edge: the canvas's bottom edge and hotbar slot 0's corner
// (483, 54) on 4:3, 16:10, 16:9 and 21:9 windows.
TEST(HudPlacement, StandsOnTheWindowsBottomEdge) {
    // canvas_bottom_centre is where canvas point (960, 0) must land, and slot_corner is where
    // (483, 54) must land.
    struct HudCase {
        int width, height;
        glm::vec2 canvas_bottom_centre, slot_corner;
    };
    // On 800x600 the scale is 0.4167 and the HUD drops the 75-pixel vertical offset, so the slot
    // corner is 483 × 0.4167 = 201.25 and 54 × 0.4167 = 22.5. On 1920x1200 the corner stays at y
    // 54 instead of 114. On 2560x1080 the HUD keeps the 320-pixel horizontal offset, giving x 803.
    const HudCase cases[] = {
        {800, 600, {400, 0}, {201.25f, 22.5f}},
        {1920, 1200, {960, 0}, {483, 54}},
        {1920, 1080, {960, 0}, {483, 54}},
        {2560, 1080, {1280, 0}, {803, 54}},
    };
    for (const HudCase& c : cases) {
        Viewport::SetDimensions(c.width, c.height);
        const glm::mat4 hud = UIGetHudToWindow();
        const glm::vec2 bottom = OnWindow(hud, {960, 0}), slot = OnWindow(hud, {483, 54});
        EXPECT_NEAR(bottom.x, c.canvas_bottom_centre.x, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(bottom.y, c.canvas_bottom_centre.y, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(slot.x, c.slot_corner.x, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(slot.y, c.slot_corner.y, 0.01) << c.width << "x" << c.height;
        // The HUD's x scale must equal the canvas mapping's exactly, not merely within a
        // tolerance.
        EXPECT_EQ(hud[0][0], UIGetVirtualToWindow()[0][0]) << "the HUD keeps the canvas's scale";
    }
}

// 4:3, 16:10, 16:9, 21:9 and 32:9, and the small windows of common screens.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(CanvasCase{800, 600, 0.416667f, {0.0f, 75.0f}},
                                           CanvasCase{1024, 768, 0.533333f, {0.0f, 96.0f}},
                                           CanvasCase{1920, 1200, 1.0f, {0.0f, 60.0f}},
                                           CanvasCase{1920, 1080, 1.0f, {0.0f, 0.0f}},
                                           CanvasCase{960, 540, 0.5f, {0.0f, 0.0f}},
                                           CanvasCase{640, 360, 0.333333f, {0.0f, 0.0f}},
                                           CanvasCase{683, 384, 0.355556f, {0.166667f, 0.0f}},
                                           CanvasCase{2560, 1080, 1.0f, {320.0f, 0.0f}},
                                           CanvasCase{3440, 1440, 1.333333f, {440.0f, 0.0f}},
                                           CanvasCase{3840, 1080, 1.0f, {960.0f, 0.0f}},
                                           CanvasCase{5120, 1440, 1.333333f, {1280.0f, 0.0f}}));

// A button's rectangle holds all four edges at every window size; a hundredth
// of a pixel beyond does not. Where the canvas scale is not a power of two
// the mapping's rounding is allowed a thousandth of a pixel at the edges.
struct HitBoxCase {
    // edge_inset moves the edge test points inward by that many canvas pixels, to absorb rounding
    // in the window-to-canvas mapping.
    glm::ivec2 window;
    double edge_inset;
};

class ButtonHitBox : public UIFixture, public ::testing::WithParamInterface<HitBoxCase> {};

TEST_P(ButtonHitBox, EdgesAreInsideAndBeyondIsOutside) {
    Viewport::SetDimensions(GetParam().window.x, GetParam().window.y);
    const double e = GetParam().edge_inset;
    UIButton button;
    button.SetPosition({595, 705});
    button.SetSize({820, 105});
    // The button spans x 595 to 1415 and y 705 to 810, with centre (1005, 757.5). The points
    // expected inside lie on its edges, corners and centre; the points expected outside lie 0.01
    // beyond each edge.
    const std::vector<std::pair<glm::dvec2, bool>> points = {
        {{595 + e, 705 + e}, true}, {{1415 - e, 810 - e}, true},  {{1415 - e, 705 + e}, true},
        {{1005, 757.5}, true},      {{1415.01, 760}, false},      {{1000, 810.01}, false},
        {{594.99, 760}, false},     {{1000, 704.99}, false}};
    for (const auto& [point, inside] : points) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        NewFrame();
        MoveTo(point);
        button.Update();
        EXPECT_EQ(button.IsHovered(), inside);
        // The cursor, read back in canvas units, must match the requested point to a thousandth. A
        // wrong hover result then comes from the hit test, not from the mapping.
        EXPECT_NEAR(UIGetMousePosition().x, point.x, 1e-3);
        EXPECT_NEAR(UIGetMousePosition().y, point.y, 1e-3);
    }
}

// 960x540, 1920x1080, 2560x1080 and 3840x1080 have scale 0.5 or 1 and are tested on the exact
// edges. 1280x1024 (scale 2/3) and 800x600 (scale 5/12) get the 0.001 inset.
INSTANTIATE_TEST_SUITE_P(Windows, ButtonHitBox,
                         ::testing::Values(HitBoxCase{{960, 540}, 0.0}, HitBoxCase{{1920, 1080}, 0.0},
                                           HitBoxCase{{1280, 1024}, 0.001}, HitBoxCase{{800, 600}, 0.001},
                                           HitBoxCase{{2560, 1080}, 0.0}, HitBoxCase{{3840, 1080}, 0.0}));

TEST_F(UIFixture, ButtonClicksOnlyOnAPressThatStartsOverIt) {
    UIButton button;
    button.SetPosition({100, 100});
    button.SetSize({200, 50});
    int clicks = 0;
    button.SetClickAction([&] { ++clicks; });

    // Pressed outside, then moved in while held: no click, but held.
    ClickAt({50, 50});
    // This press at (50,50) starts outside the button, so moving inside while held gives no click.
    // The button still reports held, with the held darkness of 0.2.
    button.Update();
    NewFrame();
    MoveTo({150, 120});
    button.Update();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsClicked());
    EXPECT_TRUE(button.IsHeld());
    EXPECT_FLOAT_EQ(button.GetDarkness(), 0.2f);

    // A press on the top-right corner clicks in the same update.
    ClickAt({300, 150});
    // (300,150) is position plus size, the top-right corner, so the box includes its far edges and
    // the click fires in this same update.
    button.Update();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.IsClicked());

    // The next frame without a press is no click; released it only hovers.
    Release();
    NewFrame();
    button.Update();
    EXPECT_FALSE(button.IsClicked());
    // Once released, the button shows the hover darkness of 0.1 while the cursor is over it, and
    // 0.0 once the cursor moves away.
    EXPECT_FLOAT_EQ(button.GetDarkness(), 0.1f);
    NewFrame();
    MoveTo({500, 500});
    button.Update();
    EXPECT_FLOAT_EQ(button.GetDarkness(), 0.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIFixture, ButtonPositionMovesACentredLabelBackToTheCorner) {
    UIButton button;
    button.SetPosition({785, 175});
    button.SetSize({390, 105});
    button.SetCentredText("Options", 0.6f, UI_BLACK);
    const glm::vec2 size = UIText::GetTextSizeInPixels("Options", 0.6f);
    // (785,175) plus half of (390,105) is (980, 227.5), so the centred label's centre must sit
    // there.
    EXPECT_NEAR(button.GetText().GetPosition().x + size.x / 2, 980.0f, 1e-3);
    EXPECT_NEAR(button.GetText().GetPosition().y + size.y / 2, 227.5f, 1e-3);
    // A later SetPosition puts the label at the new corner and does not centre it again.
    button.SetPosition({10, 20});
    EXPECT_EQ(button.GetText().GetPosition(), glm::vec2(10, 20));
}

TEST_F(UIFixture, ToggleFlipsOnEveryPressInside) {
    UIToggleButton toggle;
    toggle.SetPosition({1430, 670});
    toggle.SetSize({40, 40});
    // The toggle spans 1430 to 1470 on both axes. Presses on the centre and on either corner flip
    // it; (1500, 690) is outside and leaves it off.
    const std::vector<std::pair<glm::dvec2, bool>> presses = {
        {{1450, 690}, true}, {{1470, 710}, false}, {{1500, 690}, false}, {{1430, 670}, true}};
    for (const auto& [point, toggled] : presses) {
        ClickAt(point);
        toggle.Update();
        EXPECT_EQ(toggle.IsToggled(), toggled) << point.x << "," << point.y;
    }
    // A button still held, with no new press, must not flip again.
    NewFrame();
    toggle.Update();  // held, not pressed again
    EXPECT_TRUE(toggle.IsToggled());
}

TEST_F(UIFixture, ProgressBarClampsItsLevel) {
    UIProgressBar bar;
    bar.SetPosition({760, 550});
    bar.SetSize({400, 20});
    // Before any SetLevel call the bar reads full.
    EXPECT_FLOAT_EQ(bar.GetLevelBarSize().x, 400.0f);  // full until the first level
    // Width is the level times 400 after clamping to [0, 1]. 0.25 gives 100 and 0.6 gives 240; 1.5
    // clamps to 400, and both −1 and NaN give 0.
    const std::vector<std::pair<float, float>> levels = {
        {0.25f, 100.0f}, {1.5f, 400.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.6f, 240.0f}};
    for (const auto& [level, width] : levels) {
        bar.SetLevel(level);
        EXPECT_FLOAT_EQ(bar.GetLevelBarSize().x, width) << level;
        EXPECT_FLOAT_EQ(bar.GetLevelBarSize().y, 20.0f);
    }
}

TEST_F(UIFixture, ImageKeepsItsAspectAndAMissingFileIsSquare) {
    std::vector<uint8_t> pixels(200 * 100 * 4, 255);
    UIImage image;
    image.LoadImage(pixels.data(), 200, 100, 4, TextureFilter::LINEAR);
    // With the aspect flag the height of 60 wins and the width follows the 200:100 ratio, 60 × 2 =
    // 120. Without the flag the size is taken as given.
    image.SetSize({500, 60}, true);
    EXPECT_EQ(image.GetSize(), glm::vec2(120, 60));
    image.SetSize({500, 60});
    EXPECT_EQ(image.GetSize(), glm::vec2(500, 60));

    UIImage missing;
    // A missing file or null pixels leave the aspect at 1, so a size that keeps the aspect becomes
    // a square of the given height.
    missing.LoadImage(root_.Path() / "no_such.png", TextureFilter::NEAREST);
    EXPECT_FLOAT_EQ(missing.GetAspectRatio(), 1.0f);
    missing.LoadImage(nullptr, 0, 0, 4, TextureFilter::NEAREST);
    missing.SetSize({500, 60}, true);
    EXPECT_EQ(missing.GetSize(), glm::vec2(60, 60));
}

// ------------------------------------------------------------------ slider ---

struct SliderDrag {
    // The generator lambda uses name as the test's suffix. cursor_from_start is in canvas pixels
    // from the track's left end at x 745.
    const char* name;
    glm::vec2 bounds;
    bool discrete;
    float width;
    double cursor_from_start;  // along the track, from its start
    float value;
    const char* label;
};

class SliderDragTest : public UIFixture, public ::testing::WithParamInterface<SliderDrag> {};

TEST_P(SliderDragTest, ValueFollowsTheCursor) {
    const SliderDrag& c = GetParam();
    UISlider slider;
    UISetupSlider(slider, {745, 440}, {c.width, 20}, c.bounds, c.discrete, c.bounds.x);
    // y 450 is the middle of the 20-high track that starts at y 440.
    ClickAt({745 + c.cursor_from_start, 450});
    slider.Update();
    EXPECT_TRUE(slider.IsHeld());
    EXPECT_FLOAT_EQ(slider.GetValue(), c.value);
    EXPECT_EQ(slider.GetLabel().GetText(), c.label);
}

// A continuous value is the fraction along the track times the range, clamped: 60/240 = 0.25. For
// a discrete value, 44/330 × 11 + 1 ≈ 2.47 rounds to 2, and 45/330 × 11 + 1 = 2.5 rounds up to 3.
// Presses just beyond either track end still grab and clamp. Labels show two decimals when
// continuous and a whole number when discrete.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderDragTest,
    ::testing::Values(SliderDrag{"QuarterAlong", {0, 1}, false, 240, 60, 0.25f, "0.25"},
                      SliderDrag{"LeftOfTrackInGrabZone", {0, 1}, false, 240, -15, 0.0f, "0.00"},
                      SliderDrag{"RightOfTrackInGrabZone", {0, 2}, false, 240, 255, 2.0f, "2.00"},
                      SliderDrag{"StepRoundsDown", {1, 12}, true, 330, 44, 2.0f, "2"},
                      SliderDrag{"HalfStepRoundsUp", {1, 12}, true, 330, 45, 3.0f, "3"},
                      SliderDrag{"DiscreteRightEnd", {1, 12}, true, 240, 260, 12.0f, "12"}),
    [](const auto& info) { return info.param.name; });

TEST_F(UIFixture, SliderDragStartsOnlyInsideTheGrabZoneAndFollowsOutside) {
    UISlider slider;
    UISetupSlider(slider, {745, 600}, {240, 20}, {0, 1}, false, 0.5f);
    // A press above the zone, then moving in while held: no drag.
    ClickAt({800, 700});
    slider.Update();
    NewFrame();
    MoveTo({800, 610});
    slider.Update();
    EXPECT_FALSE(slider.IsHeld());
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.5f);

    // A press on the track away from the handle jumps there and drags on.
    ClickAt({805, 610});
    slider.Update();
    EXPECT_NEAR(slider.GetValue(), 0.25f, 1e-6);
    NewFrame();
    MoveTo({2000, 100});  // far outside, still held
    slider.Update();
    EXPECT_FLOAT_EQ(slider.GetValue(), 1.0f);
    // At value 1 the handle sits at track start plus filled width minus 20, and 16 above the
    // track: (965, 584). The fill spans the full 240.
    EXPECT_EQ(slider.GetHandlePosition(), glm::vec2(745 + 240 - 20, 584));
    EXPECT_FLOAT_EQ(slider.GetFilledWidth(), 240.0f);
    Release();
    NewFrame();
    slider.Update();
    EXPECT_FALSE(slider.IsHeld());
}

TEST_F(UIFixture, SliderSetValueClampsAndRounds) {
    UISlider discrete;
    // 7.5 in whole steps rounds up to 8; below, −3 clamps to the lower bound 0.
    UISetupSlider(discrete, {745, 440}, {240, 20}, {1, 12}, true, 7.5f);
    EXPECT_FLOAT_EQ(discrete.GetValue(), 8.0f);
    EXPECT_EQ(discrete.GetLabel().GetText(), "8");
    UISlider continuous;
    UISetupSlider(continuous, {745, 520}, {240, 20}, {0, 2}, false, -3.0f);
    EXPECT_FLOAT_EQ(continuous.GetValue(), 0.0f);
    EXPECT_EQ(continuous.GetLabel().GetText(), "0.00");
    // A NaN value leaves 0 here rather than NaN.
    continuous.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(continuous.GetValue(), 0.0f);
    continuous.SetValue(0.5f);
    EXPECT_EQ(continuous.GetLabel().GetText(), "0.50");
    // 0.5 is a quarter of the range 2, and a quarter of 240 is 60; the handle is then at (785,
    // 504).
    EXPECT_FLOAT_EQ(continuous.GetFilledWidth(), 60.0f);
    EXPECT_EQ(continuous.GetHandlePosition(), glm::vec2(745 + 60 - 20, 504));
}

// ---------------------------------------------------------------- text box ---

class TextBoxTest : public UIFixture {
protected:
    // The box spans 960 to 1360 by 505 to 555. The press at (1000, 520) lies inside and focuses
    // the box before each test.
    void SetUp() override {
        UIFixture::SetUp();
        box.SetPosition({960, 505});
        box.SetSize({400, 50});
        ClickAt({1000, 520});
        box.Update(0.0f);
    }
    void TypeFrame(const std::string& text) {
        // Releasing first keeps the focusing press from being held, and the text is then typed in
        // a fresh frame.
        Release();
        NewFrame();
        Type(text);
        box.Update(0.016f);
    }
    UITextBox box;
};

TEST_F(TextBoxTest, TakesEveryCharacterOfAFrameAndBackspace) {
    ASSERT_TRUE(box.IsActive());
    TypeFrame("abc");
    EXPECT_EQ(box.GetText(), "abc");
    NewFrame();
    // Backspace and a character arrive in the same frame. Backspace is applied before the typed
    // "d", turning "abc" into "abd".
    Key(GLFW_KEY_BACKSPACE);
    Type("d");
    box.Update(0.016f);
    EXPECT_EQ(box.GetText(), "abd");
    // The control bytes 0x01 and 0x7f, and code points beyond ASCII, are all dropped.
    TypeFrame("\x01\x7f");
    Input::CharInputCallback(nullptr, 0xE9);    // beyond ASCII
    Input::CharInputCallback(nullptr, 0x263A);  // and far beyond
    box.Update(0.016f);
    EXPECT_EQ(box.GetText(), "abd");
    // Five backspaces on three characters: the extra ones on an empty box do nothing.
    for (int i = 0; i < 5; ++i) {
        NewFrame();
        Key(GLFW_KEY_BACKSPACE);
        box.Update(0.016f);
    }
    EXPECT_EQ(box.GetText(), "");
}

TEST_F(TextBoxTest, StopsAtNinetyPercentOfItsWidth) {
    // The limit is 90% of 400, which is 360, at font size 0.4. The box takes characters while the
    // text is narrower, so the last one accepted brings the width to 360 or more. Without its
    // first character the text is below 360.
    TypeFrame(std::string(200, 'W'));
    const std::string text = box.GetText();
    ASSERT_FALSE(text.empty());
    EXPECT_LT(text.size(), 200u);
    EXPECT_GE(UITextWidth(text, 0.4f), 360.0f);
    EXPECT_LT(UITextWidth(text.substr(1), 0.4f), 360.0f);
}

TEST_F(TextBoxTest, NeverGrowsPastItsCharacterCap) {
    // A box 100000 wide makes the width limit unreachable, so only TEXT_BOX_MAX_CHARS stops the
    // 500 characters.
    box.SetSize({100000, 50});
    TypeFrame(std::string(500, 'i'));
    EXPECT_EQ(box.GetText().size(), TEXT_BOX_MAX_CHARS);
}

TEST_F(TextBoxTest, FocusFollowsClicksAndTheCursorBlinks) {
    // The cursor blinks with a 0.8 s period and shows during the first 0.4 s of each. It is
    // visible at 0 and hidden at 0.5, then visible again at 0.9, which is 0.1 s into the next
    // period.
    EXPECT_TRUE(box.IsCursorVisible());
    NewFrame();
    box.Update(0.5f);
    EXPECT_FALSE(box.IsCursorVisible());  // second half of the period
    NewFrame();
    box.Update(0.4f);                     // past 0.8 s: a new period
    EXPECT_TRUE(box.IsCursorVisible());
    // A press outside the box removes focus, so later typing is ignored.
    ClickAt({100, 100});
    box.Update(0.0f);
    EXPECT_FALSE(box.IsActive());
    TypeFrame("x");
    EXPECT_EQ(box.GetText(), "");
}

// -------------------------------------------------------------------- text ---

TEST_F(UIFixture, FontAtlasHoldsEveryPrintableCharacter) {
    const FontAtlasData& font = UIText::Font();
    ASSERT_TRUE(font.font_loaded);
    EXPECT_TRUE(font.all_glyphs_fit);
    // Index 0 is the space, which advances but has no bitmap box. Every other glyph needs a box
    // that is not empty and lies within the square atlas.
    for (int i = 0; i < FONT_CHAR_COUNT; ++i) {
        const stbtt_packedchar& p = font.packed_chars[i];
        SCOPED_TRACE(static_cast<char>(FONT_FIRST_CHAR + i));
        EXPECT_GT(p.xadvance, 0.0f);
        if (i == 0) continue;  // the space has no pixels
        EXPECT_GT(p.x1, p.x0);
        EXPECT_GT(p.y1, p.y0);
        EXPECT_LE(p.x1, FONT_ATLAS_SIZE);
        EXPECT_LE(p.y1, FONT_ATLAS_SIZE);
    }
}

TEST_F(UIFixture, UnreadableFontIsReportedAndMeasuresNothing) {
    const std::filesystem::path garbage = root_.Path() / "garbage.ttf";
    WriteAllBytes(garbage, std::vector<uint8_t>(4096, 0xAB));
    ::testing::internal::CaptureStderr();
    const FontAtlasData broken = PackFontAtlas(garbage);
    const FontAtlasData missing = PackFontAtlas(root_.Path() / "missing.ttf");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("stbtt_InitFont() Failed!"), std::string::npos) << err;
    // Even when loading fails, the atlas bitmap keeps its full size and every advance is zero, so
    // text measures nothing.
    for (const FontAtlasData* font : {&broken, &missing}) {
        EXPECT_FALSE(font->font_loaded);
        EXPECT_EQ(font->bitmap.size(), static_cast<size_t>(FONT_ATLAS_SIZE * FONT_ATLAS_SIZE));
        for (const stbtt_packedchar& p : font->packed_chars) EXPECT_EQ(p.xadvance, 0.0f);
    }
}

TEST_F(UIFixture, TextLaysOutLinesAndSkipsUnprintableBytes) {
    UIText text;
    text.SetFontSize(0.5f);
    text.SetPosition({100, 500});
    text.SetText("AB\nC");
    // Three printable glyphs at six vertices each make 18; the newline adds none.
    ASSERT_EQ(text.GetVertexCount(), 18u);
    const FontAtlasData& font = UIText::Font();
    const stbtt_packedchar& c = font.packed_chars['C' - FONT_FIRST_CHAR];
    const std::vector<float>& v = text.GetVertices();
    // Each vertex is 8 floats, with x and y first and colour at 4 to 7. C is the third glyph, so
    // its first vertex is 12 and its second corner is vertex 13.
    const size_t c_left_top = 12 * 8 + 8;  // second corner of C's first triangle
    EXPECT_FLOAT_EQ(v[c_left_top], 100 + c.xoff * 0.5f);
    // At size 0.5 the second line starts 64 below the first. The glyph's own y offset, scaled by
    // the same size, is subtracted on top of that.
    EXPECT_FLOAT_EQ(v[c_left_top + 1], 500 - 64 - c.yoff * 0.5f);

    const glm::vec2 size = UIText::GetTextSizeInPixels("AB\nC", 0.5f);
    const float ab = (font.packed_chars['A' - 32].xadvance + font.packed_chars['B' - 32].xadvance) * 0.5f;
    // Width comes from the widest line, the two advances of "AB" at half size; C's line is
    // narrower.
    EXPECT_FLOAT_EQ(size.x, ab);
    EXPECT_FLOAT_EQ(size.y, 64.0f);

    // Only a, b and c give glyphs. Newline, tab, 0x7f and bytes from 0x80 up are skipped, so the
    // count stays 18.
    text.SetText("abc\n\t\x7f\x80\xff");
    EXPECT_EQ(text.GetVertexCount(), 18u);
    EXPECT_EQ(UIText::GetTextSizeInPixels("A\n", 1.0f).y, 64.0f);
    EXPECT_EQ(UIText::GetTextSizeInPixels("\n", 1.0f), glm::vec2(0.0f, 64.0f));
    EXPECT_EQ(UIText::GetTextSizeInPixels("", 1.0f), glm::vec2(0.0f));
    text.SetText("");
    EXPECT_EQ(text.GetVertexCount(), 0u);
}

TEST_F(UIFixture, SettersRebuildAroundTheSameStart) {
    UIText text("Hi", 1.0f, {10, 10}, UI_BLACK);
    const std::vector<float> before = text.GetVertices();
    text.SetColor({1, 0, 0, 1});
    ASSERT_EQ(text.GetVertices().size(), before.size());
    // Stepping by 8 floats visits each vertex. A colour change leaves x as it was and sets the red
    // and green channels to 1 and 0.
    for (size_t i = 0; i < before.size(); i += 8) {
        EXPECT_EQ(text.GetVertices()[i], before[i]);
        EXPECT_EQ(text.GetVertices()[i + 4], 1.0f);
        EXPECT_EQ(text.GetVertices()[i + 5], 0.0f);
    }
    text.SetFontSize(0.5f);
    // Halving the font size halves each vertex's x distance from the start x of 10, so the text
    // stays anchored at its start.
    for (size_t i = 0; i < before.size(); i += 8)
        EXPECT_FLOAT_EQ(text.GetVertices()[i] - 10, (before[i] - 10) * 0.5f);
}

}  // namespace
