// Viewport: the projection terms at a real window size, and a minimised window
// (zero width or height) that must never make the projection non-finite.
#include <gtest/gtest.h>

#include <cmath>

#include "viewport.h"

namespace {

void ExpectFinite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r])) << "column " << c << " row " << r;
}

TEST(ViewportProjection, TermsAt1920x1080) {
    Viewport::SetDimensions(1920, 1080);
    EXPECT_EQ(Viewport::GetDimensions(), glm::ivec2(1920, 1080));
    const glm::mat4 p = Viewport::GetProjectionMatrix();
    EXPECT_FLOAT_EQ(p[0][0], static_cast<float>(2.4142135623730951 * 1080.0 / 1920.0));
    EXPECT_EQ(p[1][1], static_cast<float>(2.4142135623730951)) << "correctly rounded 1 / tan(22.5 degrees)";
    EXPECT_FLOAT_EQ(p[2][2], -1.0004001f);
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_FLOAT_EQ(p[3][2], -0.20004001f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            const bool term = (c == r && c < 3) || (c == 2 && r == 3) || (c == 3 && r == 2);
            if (!term) {
                EXPECT_EQ(p[c][r], 0.0f) << "column " << c << " row " << r;
            }
        }
    }
}

TEST(ViewportProjection, MinimisedWindowKeepsTheLastProjection) {
    Viewport::SetDimensions(1280, 720);
    const glm::mat4 before = Viewport::GetProjectionMatrix();
    const glm::ivec2 sizes[] = {{0, 0}, {1280, 0}, {0, 720}};
    for (const glm::ivec2& size : sizes) {
        Viewport::SetDimensions(size.x, size.y);
        ExpectFinite(Viewport::GetProjectionMatrix());
        EXPECT_EQ(Viewport::GetProjectionMatrix(), before);
        EXPECT_EQ(Viewport::GetDimensions(), glm::ivec2(1280, 720));
    }
    Viewport::SetDimensions(640, 480);
    EXPECT_FLOAT_EQ(Viewport::GetProjectionMatrix()[0][0], static_cast<float>(2.4142135623730951 * 480.0 / 640.0));
}

}  // namespace
