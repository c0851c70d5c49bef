// The creatures' figures on screen: each kind drawn from its own skin (no
// stand-in magenta), standing where its box stands, and a fallen astronaut
// lying on its side.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

#include "astronaut.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "giraffe.h"
#include "shader_suite.h"

namespace {

class CreatureFiguresTest : public ShaderSuite {
protected:
    // Draws the creature seen from 6 blocks in front and returns the pixels.
    std::vector<uint8_t> Snapshot(Entity& creature) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ShaderManager::MOB_SHADER.Use();
        ShaderManager::MOB_SHADER.SetFloat("u_lighting", 1.0f);
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f, 0.5f, 6.0f), glm::vec3(0.0f, 0.5f, 0.0f), {0, 1, 0});
        const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.1f, 100.0f);
        creature.Render(view, projection);
        std::vector<uint8_t> pixels(WIDTH * HEIGHT * 4);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    struct Coverage {
        int covered = 0, magenta = 0, top_row = -1, bottom_row = HEIGHT;
    };
    static Coverage Measure(const std::vector<uint8_t>& pixels) {
        Coverage c;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const uint8_t* p = &pixels[(y * WIDTH + x) * 4];
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                ++c.covered;
                if (p[0] > 240 && p[1] < 20 && p[2] > 240) ++c.magenta;
                c.top_row = std::max(c.top_row, y);
                c.bottom_row = std::min(c.bottom_row, y);
            }
        return c;
    }
};

TEST_F(CreatureFiguresTest, EveryKindIsDrawnFromItsOwnSkin) {
    BrownMobData brown{};
    brown.health = 280;
    BlueMobData blue{};
    blue.health = 30;
    GiraffeData giraffe{};
    giraffe.health = 100;
    AstronautData spacer{};
    spacer.health = 100;
    std::vector<std::unique_ptr<Entity>> kinds;
    kinds.emplace_back(new BrownMob(brown));
    kinds.emplace_back(new BlueMob(blue));
    kinds.emplace_back(new Giraffe(giraffe));
    kinds.emplace_back(new Astronaut(spacer));
    for (const auto& creature : kinds) {
        const Coverage c = Measure(Snapshot(*creature));
        EXPECT_GT(c.covered, 500) << static_cast<int>(creature->GetType());
        EXPECT_LT(c.magenta, c.covered / 50) << "the skin loaded for kind " << static_cast<int>(creature->GetType());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CreatureFiguresTest, AFallenAstronautLiesLow) {
    AstronautData data{};
    data.health = 100;
    Astronaut standing(data);
    const Coverage up = Measure(Snapshot(standing));
    Astronaut fallen(data);
    fallen.Damage(500);
    for (int frame = 0; frame < 40; ++frame) fallen.Update(0.1f);  // 90 degrees after 1.8 s
    ASSERT_FLOAT_EQ(fallen.GetRoll(), 90.0f);
    const Coverage down = Measure(Snapshot(fallen));
    EXPECT_LT(down.top_row, (up.top_row + up.bottom_row) / 2) << "its top lies below the standing figure's middle";
    EXPECT_GT(down.covered, 500);
}

}  // namespace
