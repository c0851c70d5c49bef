// Creature models: one skin and one set of meshes per kind, shared by every
// creature of the kind and rebuilt only after the last one is gone; a missing
// skin draws as the stand-in; a drawn mesh is tinted by the pain colour.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <array>

#include "creature.h"
#include "shader_suite.h"

namespace {

class CreatureModelTest : public ShaderSuite {};

CreatureModel::PartVertices OneCube() {
    BoxFaces faces;
    faces.fill(FaceRect{});
    return {CubeTemplateVertices(faces)};
}

int TextureWidth(unsigned int texture) {
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

TEST_F(CreatureModelTest, OneModelPerKindWhileAnyCreatureHoldsIt) {
    int builds = 0;
    const auto build = [&] {
        ++builds;
        return OneCube();
    };
    auto first = CreatureModel::Acquire("no_such_skin.png", build);
    auto second = CreatureModel::Acquire("no_such_skin.png", build);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(TextureWidth(first->Texture()), 1) << "a missing skin is the 1x1 stand-in";
    auto other_kind = CreatureModel::Acquire("other_missing_skin.png", build);
    EXPECT_NE(other_kind.get(), first.get());
    EXPECT_EQ(builds, 2);
    first.reset();
    second.reset();
    auto again = CreatureModel::Acquire("no_such_skin.png", build);
    EXPECT_EQ(builds, 3) << "the last holder freed the model";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Exposes the single-mesh draw for a full-screen cube.
class Painted : public Creature {
public:
    Painted() : Creature(EntityType::GREEN_MOB, 1, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {{1, 1, 1}, {1, 1, 1}}, 10, 0.0f) {
        pain_time_ = 0.5f;
    }
    void Update(float) override {}
    void FixedUpdate() override {}
    void Render(const glm::mat4& view, const glm::mat4& projection) override {
        Mesh& mesh = Model("no_such_skin.png", OneCube).Part(0);
        DrawSingleMesh(mesh, glm::mat4(1.0f), view, projection, PainColor());
    }
};

TEST_F(CreatureModelTest, SingleMeshDrawIsTintedByThePainColour) {
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ShaderManager::MOB_SHADER.Use();
    ShaderManager::MOB_SHADER.SetFloat("u_lighting", 1.0f);
    Painted painted;
    painted.Render(glm::mat4(1.0f), glm::mat4(1.0f));
    std::array<uint8_t, 4> pixel{};
    glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 255);  // the magenta stand-in at half green and blue
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NEAR(pixel[2], 128, 1);
}

}  // namespace
