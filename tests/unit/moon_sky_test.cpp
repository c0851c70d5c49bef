// The sky cube's rotation, the sky faces' failure message and the player's
// walking rules that run every physics step.
#include <cmath>

#include <gtest/gtest.h>

#include "player.h"
#include "skybox.h"

namespace {

TEST(MoonSky, RotationAboutX) {
    const glm::mat3 identity = SkyRotation(0.0f);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-6f);
    const glm::vec3 up_turned = SkyRotation(1.5707964f) * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up_turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up_turned.y, 0.0f, 1e-6f);
    EXPECT_NEAR(up_turned.z, 1.0f, 1e-6f);
}

TEST(MoonSky, FailedFaceMessageQuotesThePath) {
    EXPECT_EQ(SkyFaceFailureMessage("/a b/skybox_top.png"),
              "Cubemap tex failed to load at path: \"/a b/skybox_top.png\"\n");
    EXPECT_EQ(SkyFaceFailureMessage("C:\\sky\\x.png"), "Cubemap tex failed to load at path: \"C:\\\\sky\\\\x.png\"\n");
}

// Steps of walking: holding a direction approaches the speed limit, letting
// go stops the player, on ice both go slower.
TEST(MoonPlayerWalk, ApproachesTheLimitAndStops) {
    struct Case {
        bool ice;
        float limit;
    };
    for (const Case c : {Case{false, 3.5f}, Case{true, 5.25f}}) {
        Player player;
        player.GetInventory().spacesuit[1] = ItemStack{};  // no power source
        player.SetIsOnIce(c.ice);
        player.SetInputDirection({1.0f, 0.0f, 0.0f});
        for (int step = 0; step < 600; ++step) player.FixedUpdate();
        EXPECT_NEAR(player.GetVelocity().x, c.limit, 1e-3f);
        EXPECT_LE(player.GetVelocity().x, c.limit + 1e-4f);
        EXPECT_FLOAT_EQ(player.GetVelocity().z, 0.0f);
        player.SetInputDirection({0.0f, 0.0f, 0.0f});
        for (int step = 0; step < 600; ++step) player.FixedUpdate();
        EXPECT_EQ(player.GetVelocity().x, 0.0f);
    }
}

TEST(MoonPlayerWalk, JumpWaitsForTheGroundAndTheJetpackHoldsItsLift) {
    Player player;
    player.SetJumping(true);
    player.FixedUpdate();
    EXPECT_FLOAT_EQ(player.GetVelocity().y, 0.0f);
    EXPECT_TRUE(player.IsJumping());
    player.SetGrounded(true);
    player.FixedUpdate();
    EXPECT_FLOAT_EQ(player.GetVelocity().y, 3.5f);
    EXPECT_FALSE(player.IsJumping());
    player.SetFlying(true);
    player.FixedUpdate();
    EXPECT_FLOAT_EQ(player.GetVelocity().y, 6.0666666f);
}

}  // namespace
