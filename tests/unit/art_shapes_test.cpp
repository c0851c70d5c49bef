// art_shapes_test: the drawing pieces the interface and skin generators stand
// on: straight-alpha compositing, shape distances, the job runner that hands
// out every index once, and text distance fields. Pure functions (the font is
// read from the system's DejaVu files), no display.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "../../tools/art_common.h"
#include "../../tools/text_field.h"

namespace {

using glm::vec2;
using glm::vec3;

TEST(ArtShapes, BlendComposesStraightAlpha) {
    struct Case {
        art::Colour under;
        vec3 colour;
        float alpha;
        art::Colour expected;
    };
    const Case cases[] = {
        {art::Colour(0.0f), vec3(0.2f, 0.4f, 0.6f), 0.5f, art::Colour(0.2f, 0.4f, 0.6f, 0.5f)},  // clear ground keeps the colour
        {art::Colour(1.0f), vec3(0.0f), 0.5f, art::Colour(0.5f, 0.5f, 0.5f, 1.0f)},                  // half over opaque white
        {art::Colour(1.0f, 0.0f, 0.0f, 0.5f), vec3(0.0f, 0.0f, 1.0f), 0.5f, art::Colour(1 / 3.0f, 0.0f, 2 / 3.0f, 0.75f)},
        {art::Colour(0.3f, 0.3f, 0.3f, 1.0f), vec3(1.0f), 0.0f, art::Colour(0.3f, 0.3f, 0.3f, 1.0f)},  // nothing drawn
        {art::Colour(0.3f, 0.3f, 0.3f, 1.0f), vec3(1.0f), 2.0f, art::Colour(1.0f)},                     // coverage clamps
    };
    for (const Case& c : cases) {
        art::Colour pixel = c.under;
        art::Blend(pixel, c.colour, c.alpha);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[i], c.expected[i], 1e-5f) << "channel " << i;
    }
}

TEST(ArtShapes, ChamferedCornersAreCutOnlyWhereAsked) {
    const vec2 centre(50.0f, 20.0f), half(40.0f, 10.0f);
    EXPECT_LT(art::ChamferBoxDistance(centre, centre, half, 6.0f, 6.0f), -9.0f);
    EXPECT_NEAR(art::ChamferBoxDistance({50.0f, 10.0f}, centre, half, 6.0f, 6.0f), 0.0f, 1e-4f);  // middle of the top edge
    const vec2 top_left(11.0f, 11.0f), top_right(89.0f, 11.0f);
    EXPECT_GT(art::ChamferBoxDistance(top_left, centre, half, 6.0f, 0.0f), 0.0f) << "left corners cut";
    EXPECT_LT(art::ChamferBoxDistance(top_right, centre, half, 6.0f, 0.0f), 0.0f) << "right corners kept";
    EXPECT_NEAR(art::RoundBoxDistance({90.0f, 20.0f}, centre, half, 5.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(art::SegmentDistance({5.0f, 3.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}), 3.0f, 1e-5f);
    EXPECT_NEAR(art::SegmentDistance({-4.0f, 3.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}), 5.0f, 1e-5f);
}

TEST(ArtShapes, ParallelForRunsEveryIndexOnce) {
    for (int count : {0, 1, 7, 1000}) {
        std::vector<std::atomic<int>> runs(count);
        art::ParallelFor(count, [&](int i) { runs[i]++; });
        for (int i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i << " of " << count;
    }
}

TEST(ArtShapes, TextFieldIsInsideTheLettersAndOutsideAround) {
    const art::Font font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ASSERT_TRUE(font.Ok());
    const art::TextField one(font, "I", 40.0f, 0.0f, 6.0f);
    const art::TextField two(font, "II", 40.0f, 0.0f, 6.0f);
    EXPECT_GT(one.Advance(), 5.0f);
    EXPECT_NEAR(two.Advance(), 2.0f * one.Advance(), 1.0f);
    // The stem of the I: inside at half the cap height, outside above it and
    // below the baseline, and far outside at the field's reach.
    const float stem_x = one.Advance() * 0.5f;
    EXPECT_GT(one.At({stem_x, -20.0f}), 2.0f);
    EXPECT_LT(one.At({stem_x, -46.0f}), -2.0f);
    EXPECT_LT(one.At({stem_x, 4.0f}), -2.0f);
    EXPECT_NEAR(one.At({stem_x, -200.0f}), -6.0f, 1e-4f);

    const art::Font missing("/nonexistent/font.ttf");
    EXPECT_FALSE(missing.Ok());
    const art::TextField empty(missing, "DUST", 40.0f, 0.0f, 6.0f);
    EXPECT_EQ(empty.Advance(), 0.0f);
    EXPECT_LT(empty.At({0.0f, 0.0f}), 0.0f);
}

}  // namespace
