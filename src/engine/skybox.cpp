// skybox.cpp: see skybox.h. Main thread only.
#include "skybox.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include <glad/gl.h>

#include "image.h"
#include "shader.h"
#include "sky_faces.h"
#include "storage.h"

namespace {

// 36 corners, two triangles per face in the order -z, -x, +x, +z, +y, -y,
// each wound counter-clockwise as seen from the centre.
constexpr std::array<float, 108> CUBE_POSITIONS = {
    -1, 1, -1, -1, -1, -1, 1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
    -1, -1, 1, -1, -1, -1, -1, 1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1,
    1, -1, -1, 1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, -1, -1,
    -1, -1, 1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, -1, -1, 1,
    -1, 1, -1, 1, 1, -1, 1, 1, 1, 1, 1, 1, -1, 1, 1, -1, 1, -1,
    -1, -1, -1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, -1, 1, 1, -1, 1,
};


}  // namespace

// The columns are the images of the x, y and z axes: x stays put, and for angle = π/2 (c = 0, s =
// 1) y goes to (0, 0, 1) and z goes to (0, -1, 0).
glm::mat3 SkyRotation(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, c, s), glm::vec3(0, -s, c));
}

std::string SkyFaceFailureMessage(const std::filesystem::path& path) {
    std::ostringstream out;
    // std::quoted wraps the path in double quotes and puts a backslash before any quote or
    // backslash inside it, so a path a"b prints as "a\"b".
    out << "Cubemap tex failed to load at path: " << std::quoted(path.string(), '"', '\\') << "\n";
    return out.str();
}

Skybox::Skybox() = default;

// The three objects are made together on the first Render, so a zero vao_ means none of them
// exists.
Skybox::~Skybox() {
    if (vao_ == 0) return;  // never drawn: nothing was made
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteTextures(1, &texture_);
}

// Uploads the 36 corners (108 floats, three per corner) into one buffer and records in vao_ that
// attribute 0 reads them as packed vec3s; unbinding the array at the end keeps later buffer and
// attribute calls from changing it.
void Skybox::BuildCube() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(CUBE_POSITIONS), CUBE_POSITIONS.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
}

void Skybox::LoadFaces() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Face i goes to GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, which works because OpenGL numbers the
    // six face targets one after another in the same +x, -x, +y, -y, +z, -z order as
    // SKY_FACE_FILES; a face that fails to load is reported and left without an image while the
    // others still load.
    for (size_t i = 0; i < SKY_FACE_FILES.size(); ++i) {
        const std::filesystem::path path = Storage::IMAGES / "skybox" / SKY_FACE_FILES[i];
        const Image image = LoadImageRGBA(path);
        if (!image.loaded) {
            std::fputs(SkyFaceFailureMessage(path).c_str(), stdout);
            std::fflush(stdout);
            continue;
        }
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGBA, image.width, image.height, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void Skybox::Update(const glm::mat4& view_projection, float angle) {
    // Use comes first because uniforms are set on the current program; Update does not need the
    // cube or its faces to exist yet.
    ShaderManager::SKYBOX_SHADER.Use();
    ShaderManager::SKYBOX_SHADER.SetMat4("u_view_projection", view_projection);
    ShaderManager::SKYBOX_SHADER.SetMat3("u_rotation", SkyRotation(angle));
}

void Skybox::Render() {
    // Built lazily on the first draw, once the OpenGL context and the sky shader are ready; from
    // then on a nonzero vao_ stands for both the cube and its texture.
    if (vao_ == 0) {
        BuildCube();
        LoadFaces();
    }
    ShaderManager::SKYBOX_SHADER.Use();
    // Fragments at the far plane then pass against a stored depth equal to theirs, which a
    // less-than test would reject.
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture_);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
}
