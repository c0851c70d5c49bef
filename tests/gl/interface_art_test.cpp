// interface_art_test: the generated interface images and the title logo are
// where the screens look for them, with their sizes and channels, see-through
// where the world or the menu must show, opaque and light under black
// labels, dark under white texts, and with slot frames exactly under the slot
// rectangles the inventory screen draws its icons into.
// Reads the files the build's generators wrote (this binary depends on the
// assets target); needs no OpenGL context. Main thread only.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "interface_layout.h"
#include "storage.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
namespace layout = interface_layout;

// A PNG as stored: rows from the top, RGBA after loading, plus its own
// channel count.
struct FileImage {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> rgba;

    explicit FileImage(const fs::path& path) {
        if (uint8_t* data = stbi_load(path.c_str(), &width, &height, &channels, 4)) {
            rgba.assign(data, data + size_t(width) * height * 4);
            stbi_image_free(data);
        }
    }
    bool Loaded() const { return !rgba.empty(); }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    uint8_t Alpha(int x, int y) const { return At(x, y)[3]; }
    float Luminance(int x, int y) const {
        const uint8_t* p = At(x, y);
        return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
    }
    // A canvas point (y up) of a full-canvas image.
    const uint8_t* AtCanvas(float x, float y) const { return At(int(x), layout::CANVAS_HEIGHT - 1 - int(y)); }
};

struct ArtFile {
    const char* name;  // below the images folder
    int width, height;
};

const ArtFile FILES[] = {
    {"dustreach.png", 1718, 260},
    {"ui/ui_button_1.png", 820, 105},
    {"ui/ui_button_2.png", 210, 80},
    {"ui/ui_button_3.png", 440, 120},
    {"ui/ui_button_4.png", 220, 105},
    {"ui/ui_menu_bg.png", 1200, 700},
    {"ui/ui_toggle_unchecked.png", 40, 40},
    {"ui/ui_toggle_checked.png", 40, 40},
    {"ui/ui_slider_bg.png", 400, 20},
    {"ui/ui_slider_level.png", 400, 20},
    {"ui/ui_slider_bg_middle.png", 8, 20},
    {"ui/ui_slider_level_middle.png", 8, 20},
    {"ui/ui_slider_bg_right.png", 10, 20},
    {"ui/ui_slider_level_left.png", 10, 20},
    {"ui/ui_slider_handle.png", 50, 50},
    {"ui/ui_slider_handle_held.png", 50, 50},
    {"ui/ui_textbox.png", 460, 50},
    {"ui/creative_toggled.png", 200, 60},
    {"ui/creative_untoggled.png", 200, 60},
    {"ui/explore_toggled.png", 200, 60},
    {"ui/explore_untoggled.png", 200, 60},
    {"ui/crosshair.png", 50, 50},
    {"ui/hotbar_base.png", 1920, 1080},
    {"ui/inventory_base.png", 1920, 1080},
    {"ui/inventory_select.png", 88, 88},
    {"ui/health_bar.png", 186, 18},
    {"ui/jetpack_bar_bg.png", 24, 100},
    {"ui/jetpack_bar.png", 24, 100},
    {"ui/ui_black.png", 16, 16},
};

struct InterfaceArt : ::testing::Test {
    void SetUp() override { data_root.InitStorage(); }
    static FileImage Load(const char* name) { return FileImage(Storage::IMAGES / name); }
    TempDataRoot data_root;
};

TEST_F(InterfaceArt, EveryFileHasItsSizeAndAlpha) {
    for (const ArtFile& file : FILES) {
        const FileImage image = Load(file.name);
        ASSERT_TRUE(image.Loaded()) << file.name;
        EXPECT_EQ(image.width, file.width) << file.name;
        EXPECT_EQ(image.height, file.height) << file.name;
        EXPECT_EQ(image.channels, 4) << file.name;
    }
}

// Buttons, the menu panel and the text box carry black labels: an opaque,
// light face at their centre. The mode buttons carry their own words.
TEST_F(InterfaceArt, LabelFacesAreOpaqueAndLight) {
    for (const char* name : {"ui/ui_button_1.png", "ui/ui_button_2.png", "ui/ui_button_3.png", "ui/ui_button_4.png",
                             "ui/ui_menu_bg.png", "ui/ui_textbox.png"}) {
        const FileImage image = Load(name);
        ASSERT_TRUE(image.Loaded()) << name;
        const int x = image.width / 3, y = image.height / 2;
        EXPECT_EQ(image.Alpha(x, y), 255) << name;
        EXPECT_GT(image.Luminance(x, y), 0.6f) << name;
    }
    const FileImage black = Load("ui/ui_black.png");
    ASSERT_TRUE(black.Loaded());
    for (int i = 0; i < black.width * black.height; ++i) {
        EXPECT_EQ(black.rgba[i * 4 + 3], 255);
        EXPECT_EQ(black.rgba[i * 4], 0);
    }
}

// The full-canvas bases must leave the world visible: the crosshair region and
// everything above the hotbar are clear in the HUD; the inventory screen never
// covers the hotbar row, its highlight or the jetpack bar drawn before it.
TEST_F(InterfaceArt, FullCanvasBasesLeaveTheWorldAndTheHudVisible) {
    const FileImage hud = Load("ui/hotbar_base.png");
    const FileImage inventory = Load("ui/inventory_base.png");
    ASSERT_TRUE(hud.Loaded() && inventory.Loaded());
    for (float x = 600.0f; x < 1320.0f; x += 7.0f)
        for (float y = 300.0f; y < 1080.0f; y += 7.0f) ASSERT_EQ(hud.AtCanvas(x, y)[3], 0) << x << ", " << y;
    for (float x = 0.0f; x < 1920.0f; x += 3.0f)
        for (float y = 0.0f; y < 143.0f; y += 3.0f) ASSERT_EQ(inventory.AtCanvas(x, y)[3], 0) << x << ", " << y;
    const layout::Rect jet = layout::JETPACK_BAR;
    for (float y = jet.y; y < jet.y + jet.h; y += 1.0f) EXPECT_EQ(inventory.AtCanvas(jet.x + 12.0f, y)[3], 0) << y;
    EXPECT_EQ(inventory.AtCanvas(960.0f, 590.0f)[3], 0) << "between the two panels";
}

// White texts sit on dark ground: the two HUD captions, the amount labels in
// the slots and the scanner's reading.
TEST_F(InterfaceArt, WhiteTextsSitOnDarkGround) {
    const FileImage hud = Load("ui/hotbar_base.png");
    const FileImage inventory = Load("ui/inventory_base.png");
    ASSERT_TRUE(hud.Loaded() && inventory.Loaded());
    struct Spot {
        const FileImage* image;
        float x, y;
    };
    const Spot spots[] = {{&hud, 500, 28}, {&hud, 700, 28}, {&hud, 1010, 28}, {&hud, 1130, 28}, {&hud, 545, 70},
                          {&inventory, 550, 910}, {&inventory, 800, 700}, {&inventory, 545, 170}, {&inventory, 1190, 700}};
    for (const Spot& s : spots) {
        const uint8_t* p = s.image->AtCanvas(s.x, s.y);
        EXPECT_GT(p[3], 150) << s.x << ", " << s.y;
        EXPECT_LT((0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f, 0.25f) << s.x << ", " << s.y;
    }
}

// Each slot's frame is a lighter rim just inside the slot rectangle: the
// pixel two inside each edge is brighter than the slot's middle and the one
// three outside the edge.
void ExpectFrameUnder(const FileImage& image, const layout::Rect& slot) {
    const float mid_x = slot.x + slot.w * 0.5f, mid_y = slot.y + slot.h * 0.5f;
    auto lum = [&](float x, float y) {
        const uint8_t* p = image.AtCanvas(x, y);
        return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f * p[3] / 255.0f;
    };
    const float centre = lum(mid_x, mid_y);
    const std::array<std::array<float, 4>, 4> edges = {{{slot.x + 1.0f, mid_y, slot.x - 3.0f, mid_y},
                                                        {slot.x + slot.w - 2.0f, mid_y, slot.x + slot.w + 2.0f, mid_y},
                                                        {mid_x, slot.y + 1.0f, mid_x, slot.y - 3.0f},
                                                        {mid_x, slot.y + slot.h - 2.0f, mid_x, slot.y + slot.h + 2.0f}}};
    for (const auto& e : edges) {
        EXPECT_GT(lum(e[0], e[1]), centre + 0.1f) << "slot at " << slot.x << ", " << slot.y;
        EXPECT_GT(lum(e[0], e[1]), lum(e[2], e[3]) + 0.1f) << "slot at " << slot.x << ", " << slot.y;
    }
}

TEST_F(InterfaceArt, SlotFramesLieUnderTheSlots) {
    const FileImage hud = Load("ui/hotbar_base.png");
    const FileImage inventory = Load("ui/inventory_base.png");
    ASSERT_TRUE(hud.Loaded() && inventory.Loaded());
    for (int c = 0; c < 10; ++c) ExpectFrameUnder(hud, layout::GridSlot(0, c));
    for (const layout::Rect& slot : layout::InventoryScreenSlots()) ExpectFrameUnder(inventory, slot);
}

// Transparent grounds where the picture is a shape: the crosshair and the
// highlight are clear at their middle, the logo around its letters.
TEST_F(InterfaceArt, ShapesHaveClearGrounds) {
    const FileImage crosshair = Load("ui/crosshair.png");
    const FileImage select = Load("ui/inventory_select.png");
    const FileImage logo = Load("dustreach.png");
    ASSERT_TRUE(crosshair.Loaded() && select.Loaded() && logo.Loaded());
    EXPECT_EQ(crosshair.Alpha(0, 0), 0);
    EXPECT_EQ(crosshair.Alpha(35, 35), 0);
    EXPECT_EQ(crosshair.Alpha(25, 10), 255);
    EXPECT_EQ(select.Alpha(47, 47), 0);
    EXPECT_GT(select.Alpha(47, 86), 200);
    for (int x = 0; x < logo.width; ++x) {
        EXPECT_EQ(logo.Alpha(x, 0), 0);
        EXPECT_EQ(logo.Alpha(x, logo.height - 1), 0);
    }
    int solid = 0;
    for (int i = 0; i < logo.width * logo.height; ++i) solid += logo.rgba[i * 4 + 3] == 255;
    EXPECT_GT(solid, logo.width * logo.height / 5) << "the letters fill a good part of the logo";
}

// The five menu pictures: full canvas RGB, each a real scene (sky above,
// ground below, plenty of detail) and no two alike.
TEST_F(InterfaceArt, MenuScenesAreFiveDifferentPictures) {
    std::vector<FileImage> scenes;
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "main_menu_" + std::to_string(k) + ".png";
        scenes.emplace_back(Storage::IMAGES / name);
        const FileImage& scene = scenes.back();
        ASSERT_TRUE(scene.Loaded()) << name;
        EXPECT_EQ(scene.width, 1920) << name;
        EXPECT_EQ(scene.height, 1080) << name;
        EXPECT_EQ(scene.channels, 3) << name;
        double sum = 0, squares = 0;
        int n = 0;
        for (int y = 0; y < scene.height; y += 4)
            for (int x = 0; x < scene.width; x += 4, ++n) {
                const double l = scene.Luminance(x, y);
                sum += l, squares += l * l;
            }
        const double mean = sum / n;
        EXPECT_GT(std::sqrt(squares / n - mean * mean), 0.05) << name << " is nearly flat";
    }
    for (size_t a = 0; a < scenes.size(); ++a)
        for (size_t b = a + 1; b < scenes.size(); ++b) {
            double diff = 0;
            int n = 0;
            for (int y = 0; y < 1080; y += 8)
                for (int x = 0; x < 1920; x += 8, ++n)
                    for (int c = 0; c < 3; ++c) diff += std::abs(int(scenes[a].At(x, y)[c]) - int(scenes[b].At(x, y)[c]));
            EXPECT_GT(diff / (3.0 * n), 20.0) << "pictures " << a + 1 << " and " << b + 1 << " look alike";
        }
}

}  // namespace
