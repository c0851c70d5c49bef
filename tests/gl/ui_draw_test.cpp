// Interface drawing: the in-game interface covers geometry right at the eye,
// a hovered button draws darker, text puts glyph coverage on the screen in
// its colour, and the canvas is centred inside a window of another aspect.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "shader_suite.h"
#include "ui.h"
#include "ui_game.h"
#include "ui_input.h"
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

// A fresh frame: black, depth cleared to `depth`, blending as the game sets it.
void ClearFrame(float depth = 1.0f) {
    Viewport::SetDimensions(WIDTH, HEIGHT);
    UIRescale();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    ShaderManager::UI_IMAGE_SHADER.Use();
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_darkness", 0.0f);
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_opacity", 1.0f);
}

int Brightness(const std::array<uint8_t, 4>& p) { return p[0] + p[1] + p[2]; }

TEST_F(UIDrawTest, InterfaceCoversGeometryAtTheEye) {
    ClearFrame(0.0f);  // as if a block filled the view right in front of the camera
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
    std::vector<uint8_t> pixels(WIDTH * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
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
    std::vector<uint8_t> frame(WIDTH * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());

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
                const glm::vec2 high = low + texel;
                for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y)
                    for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
                        const double w = std::max(0.0f, std::min(high.x, x + 1.0f) - std::max(low.x, float(x)));
                        const double h = std::max(0.0f, std::min(high.y, y + 1.0f) - std::max(low.y, float(y)));
                        expected[static_cast<size_t>(y) * WIDTH + x] += coverage * w * h;
                    }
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
    std::vector<uint8_t> frame(WIDTH * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

TEST_F(UIDrawTest, TrimmedPictureDrawsTheSamePixels) {
    const std::vector<uint8_t> whole = DrawnFrame(false);
    EXPECT_EQ(DrawnFrame(true), whole);
    EXPECT_NE(std::count(whole.begin(), whole.end(), 255), 0);
}

}  // namespace
