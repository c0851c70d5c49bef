// Creatures drawn with their skins: a green mob and a turret show their own
// faces (not the stand-in), every creature of a kind draws with one shared
// skin, and a creature far beyond the fog's end takes the fog's colour.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <array>
#include <cstdlib>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "green_mob.h"
#include "moon.h"
#include "options.h"
#include "shader_suite.h"
#include "turret.h"

namespace {

class CreatureDraw : public ShaderSuite {
protected:
    void SetUp() override {
        ShaderSuite::SetUp();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ShaderManager::MOB_SHADER.Use();
        ShaderManager::MOB_SHADER.SetFloat("u_lighting", 1.0f);
    }

    // Looks at the origin from `distance` blocks along +z.
    static void Draw(Entity& entity, float distance, float fov_degrees = 30.0f) {
        const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, distance), glm::vec3(0), glm::vec3(0, 1, 0));
        const glm::mat4 projection = glm::perspective(glm::radians(fov_degrees), 4.0f / 3.0f, 0.1f, 1000.0f);
        entity.Render(view, projection);
    }

    static std::array<int, 4> CentrePixel() {
        std::array<uint8_t, 4> p{};
        glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2], p[3]};
    }
};

bool IsStandIn(const std::array<int, 4>& p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }

TEST_F(CreatureDraw, GreenMobsAndTurretsWearTheirOwnSkins) {
    GreenMob mob({1, {0, 0, 0}, 0.0f, 30, {}});
    Draw(mob, 4.0f);
    const auto mob_face = CentrePixel();
    EXPECT_FALSE(IsStandIn(mob_face));
    EXPECT_GT(mob_face[0] + mob_face[1] + mob_face[2], 0) << "something was drawn";

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Turret turret(Turret::Placed({0, 0, 0}, 0));
    Draw(turret, 4.0f);
    const auto turret_face = CentrePixel();
    EXPECT_FALSE(IsStandIn(turret_face));
    EXPECT_NE(turret_face, mob_face) << "two kinds, two skins";

    GreenMob second({2, {0, 0, 0}, 0.0f, 30, {}});
    Draw(second, 4.0f);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    Draw(mob, 4.0f);
    GLint bound_again = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_again);
    EXPECT_EQ(bound, bound_again) << "one skin for every green mob";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CreatureDraw, AFarCreatureFadesIntoTheFog) {
    auto moon = std::make_unique<Moon>(0, MoonSettings{});
    const glm::vec4 fog = moon->GetFogColor();
    ASSERT_GT(fog.a, 0.99f) << "fog shown";
    const float fog_end = 0.85f * static_cast<float>(OptionsManager::GetOptions().render_distance) * CHUNK_SIZE;
    GreenMob mob({1, {0, 0, 0}, 0.0f, 30, {}});
    Draw(mob, fog_end + 20.0f, 2.0f);  // a narrow view: the mob still fills the centre
    const auto far = CentrePixel();
    EXPECT_NEAR(far[0], fog.r * 255.0f, 2.0f);
    EXPECT_NEAR(far[1], fog.g * 255.0f, 2.0f);
    EXPECT_NEAR(far[2], fog.b * 255.0f, 2.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(mob, 4.0f);
    const auto near = CentrePixel();
    EXPECT_GT(std::abs(near[0] - far[0]) + std::abs(near[1] - far[1]) + std::abs(near[2] - far[2]), 30)
        << "near the mob shows its skin, not the fog";
    moon.reset();
}

}  // namespace
