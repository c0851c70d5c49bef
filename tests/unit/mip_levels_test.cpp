// Mip levels of interface pictures: each level is the area average of the
// one below as it looks drawn, so a clear texel lends no colour to its
// neighbours, and an odd size, rounded down to OpenGL's level size, spreads
// every texel of the level below over the texels it falls under.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image.h"

namespace {

std::vector<uint8_t> OpaqueBlack(size_t texels) {
    std::vector<uint8_t> pixels(texels * 4, 0);
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
    return pixels;
}

TEST(MipLevels, ColoursAreWeightedByTheirAlpha) {
    // White and red opaque beside two clear black texels: the clear ones add
    // coverage, not black.
    const std::vector<uint8_t> block = {255, 255, 255, 255, 255, 0, 0, 255,  // bottom row
                                        0,   0,   0,   0,   0,   0, 0, 0};
    EXPECT_EQ(HalveMipLevel(block.data(), 2, 2, 4), (std::vector<uint8_t>{255, 128, 128, 128}));

    const std::vector<uint8_t> clear = {10, 20, 30, 0, 30, 40, 50, 0, 10, 20, 30, 0, 30, 40, 50, 0};
    EXPECT_EQ(HalveMipLevel(clear.data(), 2, 2, 4), (std::vector<uint8_t>{20, 30, 40, 0}));

    const std::vector<uint8_t> opaque = {0, 0, 0, 100, 100, 100, 0, 0, 0, 100, 100, 100};
    EXPECT_EQ(HalveMipLevel(opaque.data(), 2, 2, 3), (std::vector<uint8_t>{50, 50, 50}));
}

TEST(MipLevels, OddSizesAverageAllTheTexelsTheyCover) {
    // 3 x 1 grey ramp: one texel covering all three columns alike.
    const std::vector<uint8_t> ramp = {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255};
    EXPECT_EQ(HalveMipLevel(ramp.data(), 3, 1, 4), (std::vector<uint8_t>{100, 100, 100, 255}));

    // 5 x 1 halves to two texels of 2.5 columns each, which share the middle one.
    const std::vector<uint8_t> step = {0, 0, 0, 0, 0, 0, 100, 100, 100, 200, 200, 200, 200, 200, 200};
    EXPECT_EQ(HalveMipLevel(step.data(), 5, 1, 3), (std::vector<uint8_t>{20, 20, 20, 180, 180, 180}));
    // The same step up a 2 x 5 picture: the rows split as the columns do.
    std::vector<uint8_t> upright;
    for (size_t row = 0; row < step.size(); row += 3)
        for (int column = 0; column < 2; ++column) upright.insert(upright.end(), &step[row], &step[row] + 3);
    EXPECT_EQ(HalveMipLevel(upright.data(), 2, 5, 3), (std::vector<uint8_t>{20, 20, 20, 180, 180, 180}));

    // 3 x 3 clear but for an opaque red middle: a ninth of the cover, all of its colour.
    std::vector<uint8_t> dot(3 * 3 * 4, 0);
    dot[4 * 4] = dot[4 * 4 + 3] = 255;
    EXPECT_EQ(HalveMipLevel(dot.data(), 3, 3, 4), (std::vector<uint8_t>{255, 0, 0, 28}));

    const std::vector<uint8_t> one = {7, 8, 9, 10};
    EXPECT_EQ(HalveMipLevel(one.data(), 1, 1, 4), one);
}

TEST(MipLevels, LargeOddSizesKeepTheirColour) {
    // Odd sizes weigh each texel in parts of the whole picture, so the
    // weights under one texel of an opaque picture add up to 255 x width x
    // height; this is the smallest picture where they pass 32 bits, though
    // the colour sums of black stay 0.
    const int width = 3, height = 5614337;
    const std::vector<uint8_t> half = HalveMipLevel(OpaqueBlack(size_t{width} * height).data(), width, height, 4);
    ASSERT_EQ(half.size(), size_t{height / 2} * 4);
    EXPECT_EQ(std::vector<uint8_t>(half.begin(), half.begin() + 4), OpaqueBlack(1));
    EXPECT_TRUE(half == OpaqueBlack(height / 2)) << "an opaque black picture halves to opaque black";
}

}  // namespace
