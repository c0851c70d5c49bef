// creature_model.cpp: see creature_model.h. Main thread only.
#include "creature_model.h"

#include <glad/gl.h>

#include <unordered_map>

#include "shader.h"
#include "storage.h"

namespace {

// One template corner: position and the face coordinates (s, t) it maps
// onto its face's rectangle.
struct Corner {
    float x, y, z, s, t;
};

// Six corners (two triangles) per face, faces in BoxFaces order.
constexpr Corner CUBE_CORNERS[6][6] = {
    {{-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}, {-1, -1, -1, 0, 0}, {-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}},
    {{-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {-1, -1, 1, 0, 0}, {-1, -1, 1, 0, 0}, {-1, 1, 1, 0, 1}, {-1, 1, -1, 1, 1}},
    {{1, -1, 1, 0, 0}, {1, -1, -1, 1, 0}, {1, 1, -1, 1, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 0, 1}, {1, -1, 1, 0, 0}},
    {{1, 1, 1, 1, 1}, {1, 1, -1, 1, 0}, {-1, 1, -1, 0, 0}, {-1, 1, -1, 0, 0}, {-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}},
    {{-1, -1, -1, 0, 0}, {1, -1, -1, 1, 0}, {1, -1, 1, 1, 1}, {1, -1, 1, 1, 1}, {-1, -1, 1, 0, 1}, {-1, -1, -1, 0, 0}},
};

// Live models by skin file; an expired entry is rebuilt on the next draw.
std::unordered_map<std::string, std::weak_ptr<CreatureModel>>& LiveModels() {
    // A function-local static, built on first use. Because it holds weak pointers, the map never
    // keeps a model alive: a model dies with its last holder, and its slot stays behind as an
    // expired entry.
    static std::unordered_map<std::string, std::weak_ptr<CreatureModel>> models;
    return models;
}

}  // namespace

// Each face's six template corners are copied, and their (s, t) are mapped into the face's rect as
// u = left + s*(right-left). For example, s=1 on a rect from 0.5 to 0.625 gives u=0.625. The
// result is 36 vertices of 5 floats each, 180 floats.
std::vector<float> CubeTemplateVertices(const BoxFaces& faces, bool leg) {
    // Shifting y by -1 moves the -1..1 box to -2..0, so a leg placed at its hip hangs down from
    // it.
    const float lift = leg ? -1.0f : 0.0f;
    std::vector<float> vertices;
    vertices.reserve(BOX_VERTEX_COUNT * MOB_VERTEX_FLOATS);
    for (int face = 0; face < 6; ++face) {
        const FaceRect& r = faces[face];
        for (const Corner& c : CUBE_CORNERS[face]) {
            vertices.insert(vertices.end(), {c.x, c.y + lift, c.z, r.left + c.s * (r.right - r.left),
                                             r.bottom + c.t * (r.top - r.bottom)});
        }
    }
    return vertices;
}

std::vector<float> BandedCubeVertices() {
    BoxFaces faces;
    // Every face first gets the bottom third (v from 0 to 1/3); the front and back then take their
    // own bands.
    faces.fill({0.0f, 1.0f, 0.0f, 1.0f / 3.0f});
    faces[0] = {0.0f, 1.0f, 2.0f / 3.0f, 1.0f};
    faces[1] = {0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    return CubeTemplateVertices(faces);
}

CreatureModel::PartVertices BandedCubeParts() { return {BandedCubeVertices()}; }

std::shared_ptr<CreatureModel> CreatureModel::Acquire(const std::string& skin_file,
                                                      const std::function<PartVertices()>& build_parts) {
    // operator[] adds an empty slot the first time a skin file is seen, and lock on an empty or
    // expired slot yields null.
    std::weak_ptr<CreatureModel>& slot = LiveModels()[skin_file];
    if (std::shared_ptr<CreatureModel> live = slot.lock()) return live;
    // build_parts runs only here, when no live model exists, so a kind's boxes are built once per
    // live model.
    auto model = std::make_shared<CreatureModel>(skin_file, build_parts());
    slot = model;
    return model;
}

CreatureModel::CreatureModel(const std::string& skin_file, const PartVertices& parts)
    : skin_(SharedTexture::Acquire(Storage::IMAGES / "entities" / skin_file)) {
    for (const std::vector<float>& vertices : parts) {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetShader(ShaderManager::MOB_SHADER);
        mesh->SetSharedTexture(skin_->Name());
        // The vertex count is the float count divided by five; for example, 180 floats give 36
        // vertices.
        mesh->SetVertexData(vertices.data(), vertices.size() / MOB_VERTEX_FLOATS, GL_STATIC_DRAW);
        parts_.push_back(std::move(mesh));
    }
}
