// Interface drawing: the in-game interface covers geometry right at the eye,
// a hovered button draws darker, text puts glyph coverage on the screen in
// its colour, the canvas is centred inside a window of another aspect, art
// drawn smaller than it is painted stays legible, and the main menu's line
// of a refused save is legible and clear of every button.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "shader_suite.h"
#include "ui.h"
#include "ui_game.h"
#include "ui_input.h"
#include "ui_main_menu.h"
#include "viewport.h"

namespace {

using UIDrawTest = ShaderSuite;
constexpr int WIDTH = ShaderSuite::WIDTH;
constexpr int HEIGHT = ShaderSuite::HEIGHT;

std::array<uint8_t, 4> PixelAt(int x, int y) {
    std::array<uint8_t, 4> rgba{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// What a fresh frame starts from: the window's size in pixels, the colour
// behind the interface and the depth cleared to.
struct Frame {
    glm::ivec2 size{WIDTH, HEIGHT};
    glm::vec3 ground{0.0f};
    float depth = 1.0f;
};

// A fresh frame, the canvas fitted to its size, blending as the game sets it.
void ClearFrame(const Frame& frame = {}) {
    Viewport::SetDimensions(frame.size.x, frame.size.y);
    UIRescale();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glClearColor(frame.ground.r, frame.ground.g, frame.ground.b, 1);
    glClearDepth(frame.depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    ShaderManager::UI_IMAGE_SHADER.Use();
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_darkness", 0.0f);
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_opacity", 1.0f);
}

int Brightness(const std::array<uint8_t, 4>& p) { return p[0] + p[1] + p[2]; }

// The whole window, RGBA, bottom row first.
std::vector<uint8_t> ReadFrame() {
    std::vector<uint8_t> frame(WIDTH * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

// Adds `value` over the window pixels that the window rectangle (lower-left
// corner `low`, `size`) covers, in proportion to the area covered.
void SpreadOverPixels(double value, glm::vec2 low, glm::vec2 size, std::vector<double>& pixels) {
    const glm::vec2 high = low + size;
    for (int y = std::max(static_cast<int>(low.y), 0); y <= std::min(static_cast<int>(high.y), HEIGHT - 1); ++y)
        for (int x = std::max(static_cast<int>(low.x), 0); x <= std::min(static_cast<int>(high.x), WIDTH - 1); ++x) {
            const double w = std::max(0.0f, std::min(high.x, x + 1.0f) - std::max(low.x, float(x)));
            const double h = std::max(0.0f, std::min(high.y, y + 1.0f) - std::max(low.y, float(y)));
            pixels[static_cast<size_t>(y) * WIDTH + x] += value * w * h;
        }
}

TEST_F(UIDrawTest, InterfaceCoversGeometryAtTheEye) {
    ClearFrame({.depth = 0.0f});  // as if a block filled the view right in front of the camera
    UIGame ui;
    ui.GetPauseMenu().SetActive(true);  // the whole canvas darkened, buttons on top
    ui.Render();
    // The Resume button's face at canvas (960, 780).
    const glm::vec4 window = UIGetVirtualToWindow() * glm::vec4(960, 780, 0, 1);
    EXPECT_GT(Brightness(PixelAt(static_cast<int>(window.x), static_cast<int>(window.y))), 150);
}

TEST_F(UIDrawTest, HoveredButtonDrawsDarker) {
    UIButton button;
    UISetupButton(button, "ui_button_3.png", {700, 400}, {520, 200}, "", 0.5f);
    const glm::vec4 window = UIGetVirtualToWindow() * glm::vec4(960, 520, 0, 1);
    const auto draw = [&] {
        ClearFrame();
        button.Update();
        button.Render();
        return Brightness(PixelAt(static_cast<int>(window.x), static_cast<int>(window.y)));
    };
    ui_input::Reset();
    ui_input::MoveTo({100, 100});
    const int idle = draw();
    ui_input::MoveTo({960, 500});
    const int hovered = draw();
    ui_input::Press();
    const int pressed = draw();
    ui_input::Release();
    EXPECT_GT(idle, 0);
    EXPECT_LT(hovered, idle);
    EXPECT_LT(pressed, hovered);
}

TEST_F(UIDrawTest, TextDrawsItsGlyphsInItsColour) {
    ClearFrame();
    UIText text;
    UISetupText(text, "MMMM", 2.0f, {700, 450}, {1, 0, 0, 1});
    text.Render();
    const std::vector<uint8_t> pixels = ReadFrame();
    int red = 0, other = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] > 200) ++red;
        if (pixels[i + 1] > 20 || pixels[i + 2] > 20) ++other;
    }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
}

TEST_F(UIDrawTest, CanvasCentreIsTheWindowCentre) {
    ClearFrame();
    UIImage dot;
    const uint8_t white[4] = {255, 255, 255, 255};
    dot.LoadImage(white, 1, 1, 4, TextureFilter::NEAREST);
    dot.SetPosition({950, 530});
    dot.SetSize({20, 20});
    dot.Render();
    EXPECT_EQ(Brightness(PixelAt(WIDTH / 2, HEIGHT / 2)), 765);
    EXPECT_EQ(Brightness(PixelAt(WIDTH / 2 + 10, HEIGHT / 2)), 0);
}

// This 4:3 context shows the 16:9 canvas at one sixth, from window row 30 to
// row 210: a mark on the canvas's lower-left corner is inside the window, and
// a backdrop laid over the canvas spreads over the margins as well.
TEST_F(UIDrawTest, CanvasFitsTheWindowAndABackdropCoversIt) {
    const uint8_t white[4] = {255, 255, 255, 255};
    ClearFrame();
    UIImage corner;
    corner.LoadImage(white, 1, 1, 4, TextureFilter::NEAREST);
    corner.SetPosition({0, 0});
    corner.SetSize({12, 12});
    corner.Render();
    EXPECT_EQ(Brightness(PixelAt(0, 30)), 765);
    EXPECT_EQ(Brightness(PixelAt(0, 29)), 0);

    ClearFrame();
    UIImage backdrop;
    backdrop.LoadImage(white, 1, 1, 4, TextureFilter::NEAREST);
    backdrop.SetPosition({0, 0});
    backdrop.SetSize({1920, 1080});
    backdrop.SetFillsWindow(true);
    backdrop.Render();
    for (const glm::ivec2& p : {glm::ivec2(0, 0), glm::ivec2(WIDTH - 1, 0), glm::ivec2(0, HEIGHT - 1),
                               glm::ivec2(WIDTH - 1, HEIGHT - 1)})
        EXPECT_EQ(Brightness(PixelAt(p.x, p.y)), 765) << p.x << ", " << p.y;
}

// Small text is what its glyphs look like averaged over each window pixel:
// the scanner's prompt at the size it takes in a 640x360 window (each window
// pixel spans 15 atlas pixels) is drawn close to the area average of the
// atlas, not as a few texels picked from the full-size glyphs.
TEST_F(UIDrawTest, SmallTextIsTheAreaAverageOfItsGlyphs) {
    ClearFrame();
    UIText text;
    UISetupText(text, "INSERT ITEM TO", 0.4f, {100, 500}, {1, 1, 1, 1});
    text.Render();
    const std::vector<uint8_t> frame = ReadFrame();

    // Every atlas texel of every glyph spread over the window pixels it covers.
    const glm::mat4 to_window = UIGetVirtualToWindow();
    const std::vector<uint8_t>& atlas = UIText::Font().bitmap;
    const std::vector<float>& v = text.GetVertices();
    std::vector<double> expected(WIDTH * HEIGHT, 0.0);
    for (size_t quad = 0; quad + 48 <= v.size(); quad += 48) {
        // Corner 1 is the top left, corner 5 the bottom right (x, y, s, t).
        const glm::vec2 top_left(to_window * glm::vec4(v[quad + 8], v[quad + 9], 0, 1));
        const glm::vec2 bottom_right(to_window * glm::vec4(v[quad + 40], v[quad + 41], 0, 1));
        const int s0 = static_cast<int>(std::lround(v[quad + 10] * FONT_ATLAS_SIZE));
        const int t0 = static_cast<int>(std::lround(v[quad + 11] * FONT_ATLAS_SIZE));
        const int s1 = static_cast<int>(std::lround(v[quad + 42] * FONT_ATLAS_SIZE));
        const int t1 = static_cast<int>(std::lround(v[quad + 43] * FONT_ATLAS_SIZE));
        const glm::vec2 texel((bottom_right.x - top_left.x) / (s1 - s0), (top_left.y - bottom_right.y) / (t1 - t0));
        for (int t = t0; t < t1; ++t)
            for (int s = s0; s < s1; ++s) {
                const double coverage = atlas[static_cast<size_t>(t) * FONT_ATLAS_SIZE + s] / 255.0;
                if (coverage == 0.0) continue;
                const glm::vec2 low(top_left.x + (s - s0) * texel.x, top_left.y - (t - t0 + 1) * texel.y);
                SpreadOverPixels(coverage, low, texel, expected);
            }
    }
    double error = 0.0, ink = 0.0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const double drawn = frame[i * 4] / 255.0;
        error += std::abs(drawn - std::min(expected[i], 1.0));
        ink += std::min(expected[i], 1.0);
    }
    ASSERT_GT(ink, 20.0) << "the text has no pixels to compare";
    EXPECT_LT(error / ink, 0.4) << "drawn coverage strays from the glyphs' average";
}

// An interface picture placed on the canvas rectangle (corner, size) and
// drawn over black, averaged over each window pixel: every texel's
// brightness (the mean of its colour times its alpha, 0 to 1) spread over
// the window pixels it covers.
std::vector<double> AreaAverageOverBlack(const Image& art, glm::vec2 corner, glm::vec2 size) {
    const glm::mat4 to_window = UIGetVirtualToWindow();
    const glm::vec2 origin(to_window * glm::vec4(corner, 0, 1));
    const glm::vec2 texel = glm::vec2(to_window * glm::vec4(size, 0, 0)) / glm::vec2(art.width, art.height);
    std::vector<double> average(WIDTH * HEIGHT, 0.0);
    for (int t = 0; t < art.height; ++t)
        for (int s = 0; s < art.width; ++s) {
            const uint8_t* p = &art.pixels[(static_cast<size_t>(t) * art.width + s) * 4];
            const double value = (p[0] + p[1] + p[2]) / 3.0 * p[3] / (255.0 * 255.0);
            if (value > 0.0) SpreadOverPixels(value, origin + texel * glm::vec2(s, t), texel, average);
        }
    return average;
}

// The window pixels that show the canvas rectangle (corner, size): from the
// first corner up to, not including, the second.
std::pair<glm::ivec2, glm::ivec2> WindowPixelsOf(glm::vec2 corner, glm::vec2 size) {
    const glm::mat4 to_window = UIGetVirtualToWindow();
    return {glm::ivec2(glm::floor(glm::vec2(to_window * glm::vec4(corner, 0, 1)))),
            glm::ivec2(glm::ceil(glm::vec2(to_window * glm::vec4(corner + size, 0, 1))))};
}

// How far the drawn brightness strays from `expected` over the window pixels
// that show the canvas rectangle (corner, size), as a share of the detail
// expected there (the summed difference of `expected` from its mean).
double StrayFromAverage(const std::vector<uint8_t>& frame, const std::vector<double>& expected, glm::vec2 corner,
                        glm::vec2 size) {
    const auto [low, high] = WindowPixelsOf(corner, size);
    std::vector<size_t> box;
    for (int y = low.y; y < high.y; ++y)
        for (int x = low.x; x < high.x; ++x) box.push_back(static_cast<size_t>(y) * WIDTH + x);
    double mean = 0.0;
    for (const size_t i : box) mean += expected[i] / static_cast<double>(box.size());
    double error = 0.0, detail = 0.0;
    for (const size_t i : box) {
        const double drawn = (frame[i * 4] + frame[i * 4 + 1] + frame[i * 4 + 2]) / (3.0 * 255.0);
        error += std::abs(drawn - expected[i]);
        detail += std::abs(expected[i] - mean);
    }
    return detail > 0.0 ? error / detail : 1.0;
}

// Interface art drawn smaller than it is painted shows its area average, as
// small text does: in this small window the crosshair keeps its white core
// and the ASSEMBLER label painted into the inventory screen stays readable,
// rather than being a few texels picked from the full-size art.
TEST_F(UIDrawTest, SmallArtIsTheAreaAverageOfItsPixels) {
    struct Case {
        const char* what;
        const char* file;
        glm::vec2 art_corner, art_size;  // where the game lays the art out
        glm::vec2 corner, size;          // the part of it compared
        bool inventory_open;
    };
    const Case cases[] = {
        {"the crosshair", "crosshair.png", {935, 515}, {50, 50}, {935, 515}, {50, 50}, false},
        {"the ASSEMBLER label", "inventory_base.png", {0, 0}, {1920, 1080}, {1180, 940}, {140, 30}, true},
    };
    for (const Case& c : cases) {
        ClearFrame();
        UIGame ui;
        ui.GetInventoryUI().SetActive(c.inventory_open);
        ui.Render();
        const std::vector<double> expected =
            AreaAverageOverBlack(LoadImageRGBA(UIImagePath(c.file)), c.art_corner, c.art_size);
        EXPECT_LT(StrayFromAverage(ReadFrame(), expected, c.corner, c.size), 0.5) << c.what;
    }
}

// A window of another size drawn offscreen: while it lives, drawing and
// reading go to its own colour and depth buffers.
class OffscreenWindow {
public:
    explicit OffscreenWindow(glm::ivec2 size) {
        const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
        const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(2, buffers_);
        for (int i = 0; i < 2; ++i) {
            glBindRenderbuffer(GL_RENDERBUFFER, buffers_[i]);
            glRenderbufferStorage(GL_RENDERBUFFER, formats[i], size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, buffers_[i]);
        }
        glViewport(0, 0, size.x, size.y);
    }
    ~OffscreenWindow() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(2, buffers_);
        glViewport(0, 0, WIDTH, HEIGHT);
    }
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    bool Ok() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

private:
    GLuint framebuffer_ = 0;
    GLuint buffers_[2] = {0, 0};
};

// How white the whitest window pixel showing the canvas rectangle (corner,
// size) is: the dimmest of its three channels, so a bright but coloured
// ground does not count as white.
int WhitestPixel(glm::vec2 corner, glm::vec2 size) {
    const auto [low, high] = WindowPixelsOf(corner, size);
    const glm::ivec2 extent = high - low;
    std::vector<uint8_t> pixels(static_cast<size_t>(extent.x) * extent.y * 4);
    glReadPixels(low.x, low.y, extent.x, extent.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int whitest = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        whitest = std::max(whitest, static_cast<int>(std::min({pixels[i], pixels[i + 1], pixels[i + 2]})));
    return whitest;
}

// The crosshair stays a white mark on windows smaller than the canvas (at
// 800x600 a window pixel spans 2.4 of its texels, at 1366x768 1.4): each arm
// still shows a pixel of almost pure white, over pale sky and dark ground
// alike.
TEST_F(UIDrawTest, CrosshairArmsStayWhiteOnSmallWindows) {
    constexpr int WHITE_ENOUGH = 200;
    const glm::vec3 sky(0.55f, 0.68f, 0.82f), ground(0.16f, 0.14f, 0.12f);
    struct Case {
        glm::ivec2 window;
        const char* behind;
        glm::vec3 colour;
    };
    const Case cases[] = {{{800, 600}, "sky", sky},
                          {{800, 600}, "ground", ground},
                          {{1366, 768}, "sky", sky},
                          {{1366, 768}, "ground", ground}};
    // Each arm's stretch of the canvas, clear of the dot at the centre (960, 540).
    struct Arm {
        const char* name;
        glm::vec2 corner, size;
    };
    const Arm arms[] = {{"right", {967, 534}, {18, 12}},
                        {"left", {935, 534}, {18, 12}},
                        {"top", {954, 547}, {12, 18}},
                        {"bottom", {954, 515}, {12, 18}}};
    for (const Case& c : cases) {
        OffscreenWindow window(c.window);
        ASSERT_TRUE(window.Ok());
        ClearFrame({c.window, c.colour});
        UIGame ui;
        ui.Render();
        for (const Arm& arm : arms)
            EXPECT_GE(WhitestPixel(arm.corner, arm.size), WHITE_ENOUGH)
                << "the " << arm.name << " arm at " << c.window.x << "x" << c.window.y << " over " << c.behind;
    }
}

// The main menu with the line of a refused save, at window shapes from
// 800x600 up: the line's white glyphs stand on a dark strip inside the
// window, tall enough to read, and no pixel of any button changes for it.
TEST_F(UIDrawTest, ARefusedSaveLineIsReadableAndCoversNoButton) {
    struct Rect {
        glm::vec2 corner, size;
    };
    std::vector<Rect> buttons = {{{785, 175}, {390, 105}}, {{1195, 175}, {220, 105}}};  // Options, Quit
    for (int i = 0; i < 4; ++i) {
        buttons.push_back({{595.0f, 705.0f - 130.0f * i}, {820, 105}});   // moon slot
        buttons.push_back({{1475.0f, 715.0f - 130.0f * i}, {210, 80}});  // its Reset
    }
    const glm::ivec2 windows[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1366, 768}, {1920, 1080}, {2560, 1080}};
    UIMainMenu menu;
    for (const glm::ivec2& size : windows) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        OffscreenWindow window(size);
        ASSERT_TRUE(window.Ok());
        const auto draw = [&] {
            ClearFrame({size});
            glDepthFunc(GL_LEQUAL);  // as the frame draws the menu
            menu.Render(0.0f);
            std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4);
            glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        };
        ASSERT_FALSE(menu.GetSaveRefusedLine().IsActive());
        const std::vector<uint8_t> plain = draw();
        menu.TellSaveRefused(0);
        const std::vector<uint8_t> told = draw();
        menu.Update(ALERT_DURATION + 1.0f);  // hidden again for the next shape

        const auto changed = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * size.x + x) * 4;
            return !std::equal(plain.begin() + i, plain.begin() + i + 3, told.begin() + i);
        };
        for (const Rect& button : buttons) {
            const auto [low, high] = WindowPixelsOf(button.corner, button.size);
            for (int y = std::max(low.y, 0); y < std::min(high.y, size.y); ++y)
                for (int x = std::max(low.x, 0); x < std::min(high.x, size.x); ++x)
                    ASSERT_FALSE(changed(x, y)) << "the button at " << button.corner.x << ", " << button.corner.y;
        }
        // Rows of the window that hold near-white glyph pixels of the line.
        std::set<int> rows_with_glyphs;
        int glyph_pixels = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const size_t i = (static_cast<size_t>(y) * size.x + x) * 4;
                if (changed(x, y) && std::min({told[i], told[i + 1], told[i + 2]}) >= 200) {
                    rows_with_glyphs.insert(y);
                    ++glyph_pixels;
                }
            }
        EXPECT_GE(rows_with_glyphs.size(), 14u) << "the line's letters are too small to read";
        EXPECT_GE(glyph_pixels, 600);
    }
}

}  // namespace

namespace {

std::vector<uint8_t> DrawnFrame(bool trimmed) {
    ClearFrame();
    std::vector<uint8_t> pixels(16 * 16 * 4, 0);
    for (int y = 4; y < 7; ++y)
        for (int x = 2; x < 5; ++x)
            for (int c = 0; c < 4; ++c) pixels[(y * 16 + x) * 4 + c] = 255;
    UIImage picture;
    picture.LoadImage(pixels.data(), 16, 16, 4, TextureFilter::NEAREST);
    if (trimmed) picture.TrimTransparentBorder();
    picture.SetPosition({0, 0});
    picture.SetSize({1920, 1080});
    picture.Render();
    return ReadFrame();
}

TEST_F(UIDrawTest, TrimmedPictureDrawsTheSamePixels) {
    const std::vector<uint8_t> whole = DrawnFrame(false);
    EXPECT_EQ(DrawnFrame(true), whole);
    EXPECT_NE(std::count(whole.begin(), whole.end(), 255), 0);
}

}  // namespace
