// Mip levels of interface pictures: each level is the area average of the
// one below as it looks drawn, so a clear texel lends no colour to its
// neighbours and odd sizes halve as OpenGL halves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image.h"

namespace {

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

TEST(MipLevels, OddSizesRoundDown) {
    // 3 x 1 grey ramp: one texel from the first two columns (the row repeats).
    const std::vector<uint8_t> ramp = {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255};
    EXPECT_EQ(HalveMipLevel(ramp.data(), 3, 1, 4), (std::vector<uint8_t>{50, 50, 50, 255}));
    const std::vector<uint8_t> one = {7, 8, 9, 10};
    EXPECT_EQ(HalveMipLevel(one.data(), 1, 1, 4), one);
}

}  // namespace
