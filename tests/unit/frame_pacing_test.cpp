// Menu frame pacing without vsync: the wait fills the rest of one refresh
// interval and never goes negative.
#include <gtest/gtest.h>

#include "window.h"

namespace {

TEST(FramePacing, WaitFillsOneRefreshInterval) {
    struct Case {
        double elapsed;
        int refresh_rate;
        double wait;
    };
    const Case cases[] = {
        {0.0, 60, 1.0 / 60}, {0.010, 100, 0.0}, {0.004, 100, 0.006}, {0.030, 60, 0.0},
        {0.0, 0, 1.0 / 60},  // a monitor that reports no rate
        {0.001, 144, 1.0 / 144 - 0.001},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FrameWaitSeconds(c.elapsed, c.refresh_rate), c.wait, 1e-12)
            << c.elapsed << " s at " << c.refresh_rate << " Hz";
    }
}

}  // namespace
