// art_files_test: the generated block atlas, sky faces and crack stages are
// where the game looks for them, with the sizes and transparency it relies on.
// Reads the files the build's asset generators wrote (this binary depends on
// the assets target); needs no OpenGL context. Main thread only.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cmath>
#include <string>

#include "../../tools/atlas_layout.h"
#include "image.h"
#include "sky_faces.h"
#include "storage.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct ArtFiles : ::testing::Test {
    void SetUp() override { data_root.InitStorage(); }
    TempDataRoot data_root;
};

// Channels stored in the file itself (the loader always hands out RGBA).
int FileChannels(const fs::path& path) {
    int w = 0, h = 0, channels = 0;
    return stbi_info(path.c_str(), &w, &h, &channels) ? channels : 0;
}

// Alpha of pixel (x, y) counted from the top-left of the file; the loader
// stores rows bottom first.
uint8_t AlphaFromTop(const Image& image, int x, int y) {
    return image.pixels[(size_t(image.height - 1 - y) * image.width + x) * 4 + 3];
}

TEST_F(ArtFiles, AtlasIsFourteenSquareTilesASide) {
    const fs::path path = Storage::IMAGES / "texture_atlas.png";
    const Image atlas = LoadImageRGBA(path);
    ASSERT_TRUE(atlas.loaded) << path;
    EXPECT_EQ(FileChannels(path), 4);
    EXPECT_EQ(atlas.width, atlas.height);
    EXPECT_EQ(atlas.width % atlas::TILES_PER_SIDE, 0);
    EXPECT_GE(atlas.width / atlas::TILES_PER_SIDE, 16);
}

// See-through tiles must blend (most of their pixels partly transparent);
// every other tile, unused ones included, must be fully opaque, or the
// opaque pass would show holes.
TEST_F(ArtFiles, OnlySeeThroughTilesCarryAlpha) {
    const Image atlas = LoadImageRGBA(Storage::IMAGES / "texture_atlas.png");
    ASSERT_TRUE(atlas.loaded);
    const int tile = atlas.width / atlas::TILES_PER_SIDE;
    std::array<bool, atlas::TILES_PER_SIDE * atlas::TILES_PER_SIDE> see_through{};
    for (const atlas::Tile& t : atlas::TILES) see_through[atlas::TileNumber(t)] = atlas::IsSeeThrough(t.art);

    for (int n = 0; n < int(see_through.size()); ++n) {
        int translucent = 0;
        for (int y = 0; y < tile; ++y)
            for (int x = 0; x < tile; ++x)
                if (AlphaFromTop(atlas, (n % 14) * tile + x, (n / 14) * tile + y) < 255) ++translucent;
        if (see_through[n])
            EXPECT_GT(translucent, tile * tile / 2) << "tile " << n << " should be see-through";
        else
            EXPECT_EQ(translucent, 0) << "tile " << n << " should be opaque";
    }
}


TEST_F(ArtFiles, SkyFacesAreEqualRgbaSquares) {
    const Image first = LoadImageRGBA(Storage::IMAGES / "skybox" / SKY_FACE_FILES[0]);
    ASSERT_TRUE(first.loaded);
    EXPECT_EQ(first.width, first.height);
    for (const char* name : SKY_FACE_FILES) {
        const fs::path path = Storage::IMAGES / "skybox" / name;
        const Image face = LoadImageRGBA(path);
        ASSERT_TRUE(face.loaded) << path;
        EXPECT_EQ(FileChannels(path), 4) << name;
        EXPECT_EQ(face.width, first.width) << name;
        EXPECT_EQ(face.height, first.height) << name;
    }
}

// Looks a direction up in the six faces the way an OpenGL cube map does with
// faces loaded bottom row first, as the game loads them.
struct SkyCube {
    std::array<Image, 6> faces;

    std::array<int, 3> Sample(double x, double y, double z) const {
        const double ax = std::abs(x), ay = std::abs(y), az = std::abs(z);
        int f;
        double sc, tc, ma;
        if (ax >= ay && ax >= az) {
            f = x > 0 ? 0 : 1, sc = x > 0 ? -z : z, tc = -y, ma = ax;
        } else if (ay >= az) {
            f = y > 0 ? 2 : 3, sc = x, tc = y > 0 ? z : -z, ma = ay;
        } else {
            f = z > 0 ? 4 : 5, sc = z > 0 ? x : -x, tc = -y, ma = az;
        }
        const Image& img = faces[f];
        const int px = std::min(img.width - 1, int((sc / ma + 1.0) / 2.0 * img.width));
        const int py = std::min(img.height - 1, int((tc / ma + 1.0) / 2.0 * img.height));
        const uint8_t* p = &img.pixels[(size_t(py) * img.width + px) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Directions a hair to either side of each of the twelve cube edges land on
// two different faces. Neighbouring pixels inside one face match about 97%
// of the time at this tolerance; one face stored turned or mirrored drops the
// whole sky to about 80%, since stars and nebula no longer continue.
TEST_F(ArtFiles, SkyFacesMeetWithoutSeams) {
    SkyCube cube;
    for (int i = 0; i < 6; ++i) {
        cube.faces[i] = LoadImageRGBA(Storage::IMAGES / "skybox" / SKY_FACE_FILES[i]);
        ASSERT_TRUE(cube.faces[i].loaded);
    }
    const double eps = 0.002;
    int pairs = 0, matching = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            for (int sa : {-1, 1})
                for (int sb : {-1, 1})
                    for (int k = 0; k < 200; ++k) {
                        const double u = -0.95 + 1.9 * k / 199.0;
                        std::array<double, 3> one{}, two{};
                        const int c = 3 - a - b;
                        one[a] = sa * (1.0 + eps), one[b] = sb, one[c] = u;
                        two[a] = sa, two[b] = sb * (1.0 + eps), two[c] = u;
                        const auto p = cube.Sample(one[0], one[1], one[2]);
                        const auto q = cube.Sample(two[0], two[1], two[2]);
                        int diff = 0;
                        for (int ch = 0; ch < 3; ++ch) diff = std::max(diff, std::abs(p[ch] - q[ch]));
                        ++pairs;
                        if (diff <= 20) ++matching;
                    }
    EXPECT_GT(matching, pairs * 90 / 100) << matching << " of " << pairs << " edge pairs match";
}

// Stage 0 only outlines the face; each later stage keeps every crack pixel
// of the stage before and adds more.
TEST_F(ArtFiles, CrackStagesOnlyGrow) {
    Image previous;
    int previous_dark = -1;
    for (int stage = 0; stage < 5; ++stage) {
        const fs::path path = Storage::IMAGES / ("selection_" + std::to_string(stage) + ".png");
        const Image image = LoadImageRGBA(path);
        ASSERT_TRUE(image.loaded) << path;
        EXPECT_EQ(FileChannels(path), 4);
        int dark = 0, see_through = 0;
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            const bool crack = image.pixels[i + 3] > 200;
            dark += crack;
            see_through += image.pixels[i + 3] < 128;
            const bool was_crack = stage > 0 && previous.pixels[i + 3] > 200;
            EXPECT_TRUE(crack || !was_crack) << "stage " << stage << " lost a crack pixel";
        }
        EXPECT_GT(see_through, int(image.pixels.size() / 4) / 2) << "stage " << stage << " hides too much of the block";
        if (stage == 0) {
            EXPECT_EQ(dark, 0);
        } else {
            EXPECT_GT(dark, previous_dark) << "stage " << stage;
        }
        previous = image;
        previous_dark = dark;
    }
}

}  // namespace
