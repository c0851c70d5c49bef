// entity_mesh.h: what the small entities (dropped items, minilights, slugs)
// share for drawing: textured quads of unlit vertices, the unlit mesh built
// from them, and image textures shared by every entity drawing the same
// file. Building vertices is pure; meshes and textures need the main
// thread's OpenGL context and are made at an entity's first draw.
// Invariant: a shared texture lives while any holder keeps it and is freed
// with the last one, so entities that never draw never touch OpenGL.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "mesh.h"

// Floats per vertex of the unlit shader: position x, y, z, then u, v.
constexpr int UNLIT_VERTEX_FLOATS = 5;

// Appends the two counter-clockwise triangles of the rectangle around
// `centre` with half sides `right` and `up` (its front faces along
// right x up): corners -r-u, +r-u, +r+u, +r+u, -r+u, -r-u, texture
// coordinates running from `uv_low` to `uv_high` along right and up.
void AppendQuad(std::vector<float>& vertices, glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 uv_low,
                glm::vec2 uv_high);

// An image file uploaded once (nearest filtering) for every entity that
// draws with it; a file that cannot be read gives the 1x1 stand-in.
class SharedTexture {
public:
    static std::shared_ptr<SharedTexture> Acquire(const std::filesystem::path& file);

    explicit SharedTexture(const std::filesystem::path& file);
    ~SharedTexture();
    SharedTexture(const SharedTexture&) = delete;
    SharedTexture& operator=(const SharedTexture&) = delete;

    unsigned int Name() const { return name_; }

private:
    unsigned int name_ = 0;
};

// A mesh of the unlit shader holding `vertices` (static), without texture.
std::unique_ptr<Mesh> MakeUnlitMesh(const std::vector<float>& vertices);

// Draws through the unlit shader with the given model, view and projection.
void RenderUnlit(Mesh& mesh, const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection);

// The columns right, up, forward of a frame turned so that its +z looks
// along `forward` (which must not be zero), with +y kept as close to the
// world's up as `forward` allows; straight up or down takes +x as right.
glm::mat4 FacingBasis(glm::vec3 forward);
