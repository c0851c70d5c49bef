// entity_mesh.cpp: see entity_mesh.h. Main thread only for the OpenGL parts.
#include "entity_mesh.h"

#include <glad/gl.h>

#include <string>
#include <unordered_map>

#include "image.h"
#include "shader.h"

void AppendQuad(std::vector<float>& vertices, glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 uv_low,
                glm::vec2 uv_high) {
    // Each corner's signs pick the texture coordinate on each axis: -1 takes `uv_low` and +1 takes
    // `uv_high`, so corner (-1, 1) gets (uv_low.x, uv_high.y). The two triangles share the +r+u to
    // -r-u diagonal.
    const struct {
        float r, u;
    } corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (const auto& c : corners) {
        const glm::vec3 p = centre + right * c.r + up * c.u;
        const float s = c.r < 0 ? uv_low.x : uv_high.x;
        const float t = c.u < 0 ? uv_low.y : uv_high.y;
        // Each corner adds five floats in `UNLIT_VERTEX_FLOATS` order, so one quad appends 30
        // floats.
        vertices.insert(vertices.end(), {p.x, p.y, p.z, s, t});
    }
}

std::shared_ptr<SharedTexture> SharedTexture::Acquire(const std::filesystem::path& file) {
    // The weak pointers keep no texture alive. A path's slot stays in the map after its texture is
    // freed and is refilled by the next Acquire of that path string.
    static std::unordered_map<std::string, std::weak_ptr<SharedTexture>> live;
    std::weak_ptr<SharedTexture>& slot = live[file.string()];
    if (std::shared_ptr<SharedTexture> texture = slot.lock()) return texture;
    auto texture = std::make_shared<SharedTexture>(file);
    // The slot is filled before returning, so a later Acquire of the same path shares this upload.
    slot = texture;
    return texture;
}

SharedTexture::SharedTexture(const std::filesystem::path& file)
    : name_(UploadTexture2D(LoadImageRGBA(file), TextureFilter::NEAREST)) {}

// Runs when the last shared holder lets go, so that must happen where the OpenGL context is
// current.
SharedTexture::~SharedTexture() { glDeleteTextures(1, &name_); }

std::unique_ptr<Mesh> MakeUnlitMesh(const std::vector<float>& vertices) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetShader(ShaderManager::SIMPLE_UNLIT_SHADER);
    // The vertex count is floats divided by five: one quad's 30 floats give 6 vertices.
    mesh->SetVertexData(vertices.data(), vertices.size() / UNLIT_VERTEX_FLOATS, GL_STATIC_DRAW);
    return mesh;
}

void RenderUnlit(Mesh& mesh, const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection) {
    mesh.Render([&](Shader* shader) {
        shader->SetMat4("u_model", model);
        shader->SetMat4("u_view", view);
        shader->SetMat4("u_proj", projection);
    });
}

glm::mat4 FacingBasis(glm::vec3 forward) {
    forward = glm::normalize(forward);
    // For forward (0,0,1) this gives right (1,0,0), and then up (0,1,0).
    const glm::vec3 across = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    const float across_length = glm::length(across);
    // A forward along world up makes the cross product about zero, so right falls back to +x.
    const glm::vec3 right = across_length > 1e-6f ? across / across_length : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(forward, right);
    // The fourth column is (0,0,0,1), so the basis rotates without translating.
    return glm::mat4(glm::vec4(right, 0.0f), glm::vec4(up, 0.0f), glm::vec4(forward, 0.0f), glm::vec4(0, 0, 0, 1));
}
