// skin_art_test: the generated creature skins and first-person textures are
// where the meshes look for them, 8-bit RGBA and fully opaque, with every
// texture rectangle their meshes sample starting and ending on texel edges,
// and creatures whose front face can be told from their back.
// Reads the files the build's generators wrote; needs no OpenGL context.
// Main thread only.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../../tools/skin_layout.h"
#include "storage.h"
#include "test_support.h"

namespace {

namespace layout = skin_layout;

struct SkinArt : ::testing::Test {
    void SetUp() override { data_root.InitStorage(); }
    TempDataRoot data_root;
};

struct SkinFile {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> rgba;  // rows from the top of the file

    explicit SkinFile(const char* name) {
        const std::filesystem::path path = Storage::IMAGES / "entities" / name;
        if (uint8_t* data = stbi_load(path.c_str(), &width, &height, &channels, 4)) {
            rgba.assign(data, data + size_t(width) * height * 4);
            stbi_image_free(data);
        }
    }

    // Mean colour of a texture rectangle (v counted from the bottom).
    std::array<double, 3> Mean(const layout::UvRect& r) const {
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = int(std::lround((1 - r.top) * height)); y < int(std::lround((1 - r.bottom) * height)); ++y)
            for (int x = int(std::lround(r.left * width)); x < int(std::lround(r.right * width)); ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += rgba[(size_t(y) * width + x) * 4 + c];
        for (double& s : sum) s /= std::max(n, 1);
        return sum;
    }
};

bool OnTexelEdge(float fraction, int texels) { return std::abs(fraction * texels - std::round(fraction * texels)) < 1e-3f; }

TEST_F(SkinArt, EverySkinIsOpaqueRgbaOfItsSize) {
    for (const layout::Skin& skin : layout::Skins()) {
        const SkinFile file(skin.file);
        ASSERT_FALSE(file.rgba.empty()) << skin.file;
        EXPECT_EQ(file.width, skin.width) << skin.file;
        EXPECT_EQ(file.height, skin.height) << skin.file;
        EXPECT_EQ(file.channels, 4) << skin.file;
        for (size_t i = 3; i < file.rgba.size(); i += 4) ASSERT_EQ(file.rgba[i], 255) << skin.file << " texel " << i / 4;
    }
}

TEST_F(SkinArt, EveryFaceRectangleEndsOnTexelEdges) {
    for (const layout::Skin& skin : layout::Skins())
        for (const layout::UvRect& r : skin.rects) {
            EXPECT_TRUE(OnTexelEdge(r.left, skin.width) && OnTexelEdge(r.right, skin.width)) << skin.file << " u " << r.left << " to " << r.right;
            EXPECT_TRUE(OnTexelEdge(r.bottom, skin.height) && OnTexelEdge(r.top, skin.height)) << skin.file << " v " << r.bottom << " to " << r.top;
        }
}

// A face a player can read: the front of each box creature differs clearly
// from its back (eyes, lens, visor), not just a copy of the body.
TEST_F(SkinArt, FrontsDifferFromBacks) {
    struct Pair {
        const char* file;
        layout::UvRect front, back;
    };
    const Pair pairs[] = {{"green_mob.png", layout::CUBE_FRONT, layout::CUBE_BACK},
                          {"turret.png", layout::CUBE_FRONT, layout::CUBE_BACK},
                          {"brown_mob.png", layout::BROWN_FRONT, layout::BROWN_SIDES},
                          {"blue_mob.png", layout::BLUE_FRONT, layout::BLUE_BACK},
                          {"astronaut.png", layout::ASTRONAUT_VISOR, layout::ASTRONAUT_HEAD_TOP}};
    for (const Pair& p : pairs) {
        const SkinFile file(p.file);
        ASSERT_FALSE(file.rgba.empty()) << p.file;
        const auto front = file.Mean(p.front), back = file.Mean(p.back);
        double diff = 0;
        for (int c = 0; c < 3; ++c) diff += std::abs(front[c] - back[c]);
        EXPECT_GT(diff, 12.0) << p.file;
    }
}

}  // namespace
