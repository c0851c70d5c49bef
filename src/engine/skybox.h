// skybox.h: Skybox, the sky cube drawn around the camera with a six-face
// cube map, turned about the world x axis by the sky angle. Owned by the
// Moon; main thread only (needs the OpenGL context and compiled shaders).
// Invariant: owns its vertex array, buffer and texture; never copied.
#pragma once

#include <filesystem>
#include <string>

#include <glm/glm.hpp>

// Rotation about the x axis by `angle` radians.
glm::mat3 SkyRotation(float angle);
// The message printed when a sky face cannot be read.
std::string SkyFaceFailureMessage(const std::filesystem::path& path);

class Skybox {
public:
    Skybox();
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // `view_projection` is the projection times the view without translation.
    void Update(const glm::mat4& view_projection, float angle);
    // Draws the cube at the far plane with depth test less-or-equal.
    void Render();

private:
    void BuildCube();
    void LoadFaces();

    unsigned int vao_ = 0;
    unsigned int vbo_ = 0;
    unsigned int texture_ = 0;
};
