// The small entities drawn with the game's shaders: a dropped block, a
// dropped sprite, minilight plates (seen only from the side they face) and a
// slug, each seen from a camera on +z; the slug's skin falls back to the
// stand-in when its file is missing.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <array>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "dropped_item.h"
#include "minilight.h"
#include "shader_suite.h"
#include "slug.h"
#include "storage.h"

namespace {

using Pixel = std::array<int, 4>;

class EntityDrawing : public ShaderSuite {
protected:
    void SetUp() override {
        ShaderSuite::SetUp();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
    }

    // Clears to black, draws the entity seen from `eye` toward `target`,
    // and reads the centre pixel.
    static Pixel DrawAndReadCentre(Entity& entity, glm::vec3 eye, glm::vec3 target) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 projection =
            glm::perspective(glm::radians(45.0f), static_cast<float>(WIDTH) / HEIGHT, 0.05f, 100.0f);
        entity.Render(view, projection);
        std::array<uint8_t, 4> p{};
        glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2], p[3]};
    }
};

bool IsBlack(const Pixel& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

TEST_F(EntityDrawing, DroppedStacksShowTheirBlockOrTheirIcon) {
    for (ItemID item : {ItemID::rock, ItemID::gold_ore, ItemID::medkit, ItemID::minilight}) {
        DroppedItem stack({0, {0.0f, -0.1f, 0.0f}, item, 1, 0.0f});
        EXPECT_FALSE(IsBlack(DrawAndReadCentre(stack, {0.0f, 0.0f, 0.6f}, glm::vec3(0.0f))))
            << static_cast<int>(item);
    }
}

TEST_F(EntityDrawing, APlateShowsOnlyOnTheSideItFaces) {
    Minilight facing({0, {0, 0, 0}, {0, 0, 1}});
    Minilight turned_away({0, {0, 0, 0}, {0, 0, -1}});
    const glm::vec3 eye(0.0f, 0.0f, 3.0f);
    const glm::vec3 plate_centre(0.0f, 0.0f, -0.48f);
    EXPECT_FALSE(IsBlack(DrawAndReadCentre(facing, eye, plate_centre)));
    EXPECT_TRUE(IsBlack(DrawAndReadCentre(turned_away, eye, glm::vec3(0.0f, 0.0f, 0.48f))));

    // After a dropped item left its own model matrix in the shader, the
    // plate still lands on its face.
    DroppedItem stack({0, {5.0f, 5.0f, 5.0f}, ItemID::rock, 1, 0.0f});
    DrawAndReadCentre(stack, eye, plate_centre);
    EXPECT_FALSE(IsBlack(DrawAndReadCentre(facing, eye, plate_centre)));
}

TEST_F(EntityDrawing, ASlugPointsAlongItsFlightAndFallsBackToTheStandIn) {
    SlugData data;
    data.initial_velocity = {0.0f, 0.0f, 20.0f};  // toward the camera
    Slug slug(data);
    EXPECT_FALSE(IsBlack(DrawAndReadCentre(slug, {0.0f, 0.0f, 1.0f}, glm::vec3(0.0f))));

    const std::filesystem::path images = Storage::IMAGES;
    Storage::IMAGES = root_->Path() / "no_images";
    Slug bare(data);
    const Pixel stand_in = DrawAndReadCentre(bare, {0.0f, 0.0f, 1.0f}, glm::vec3(0.0f));
    Storage::IMAGES = images;
    EXPECT_EQ(stand_in, (Pixel{255, 0, 255, 255})) << "a missing skin draws the magenta stand-in";
}

}  // namespace
