// minilight.cpp: see minilight.h. Main thread only.
#include "minilight.h"

#include <glm/gtc/matrix_transform.hpp>

#include "block.h"
#include "storage.h"

namespace {

// The plate spans 1/3 of a block; the box's back, at z = -PLATE_HALF_THICKNESS, is left without a
// quad.
constexpr float PLATE_HALF_WIDTH = 1.0f / 6.0f;
constexpr float PLATE_HALF_THICKNESS = 1.0f / 64.0f;
constexpr float ATLAS_TILE_SIZE = 1.0f / 14.0f;
// From the voxel's centre back to the plate's centre: the back lies on the
// face shared with the supporting block.
constexpr float PLATE_SET_BACK = 0.5f - PLATE_HALF_THICKNESS;
constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;

// Turns the plate's local +z into the face normal.
glm::mat4 FaceRotation(glm::vec3 normal) {
    // The tests run +x, -x, -z, +y, -y in turn and the first that holds wins; +z or a zero normal
    // keeps the identity.
    const glm::mat4 identity(1.0f);
    const glm::vec3 y_axis(0, 1, 0), x_axis(1, 0, 0);
    // Rotating local +z by +90 degrees about y gives +x; each other case picks its angle and axis
    // the same way.
    if (normal.x > 0.0f) return glm::rotate(identity, HALF_PI, y_axis);
    if (normal.x < 0.0f) return glm::rotate(identity, -HALF_PI, y_axis);
    if (normal.z < 0.0f) return glm::rotate(identity, PI, y_axis);
    if (normal.y > 0.0f) return glm::rotate(identity, -HALF_PI, x_axis);
    if (normal.y < 0.0f) return glm::rotate(identity, HALF_PI, x_axis);
    return identity;
}

}  // namespace

std::vector<float> MinilightPlateVertices(glm::ivec3 voxel, glm::vec3 normal) {
    // Looked up once, on the first call, and reused by every later plate.
    static const glm::vec2 tile = GetAtlasTileOrigins().at(BlockID::light)[0];
    const glm::vec2 tile_end = tile + glm::vec2(ATLAS_TILE_SIZE);
    const float w = PLATE_HALF_WIDTH, t = PLATE_HALF_THICKNESS;
    std::vector<float> local;
    AppendQuad(local, {0, 0, t}, {w, 0, 0}, {0, w, 0}, tile, tile_end);
    AppendQuad(local, {-w, 0, 0}, {0, 0, t}, {0, w, 0}, tile, tile_end);
    AppendQuad(local, {w, 0, 0}, {0, 0, -t}, {0, w, 0}, tile, tile_end);
    AppendQuad(local, {0, w, 0}, {w, 0, 0}, {0, 0, -t}, tile, tile_end);
    AppendQuad(local, {0, -w, 0}, {w, 0, 0}, {0, 0, t}, tile, tile_end);

    // Rotation comes first, then the move: voxel (3,5,7) with normal (0,1,0) puts the plate's
    // centre at (3, 4.515625, 7), so its back lies at y = 4.5, on the block below.
    const glm::mat4 model =
        glm::translate(glm::mat4(1.0f), glm::vec3(voxel) - normal * PLATE_SET_BACK) * FaceRotation(normal);
    // Only the first three floats of each vertex are positions; the floats after them stay as
    // AppendQuad wrote them.
    for (size_t i = 0; i < local.size(); i += UNLIT_VERTEX_FLOATS) {
        const glm::vec4 world = model * glm::vec4(local[i], local[i + 1], local[i + 2], 1.0f);
        local[i] = world.x;
        local[i + 1] = world.y;
        local[i + 2] = world.z;
    }
    return local;
}

Minilight::Minilight(const MinilightData& data) : voxel_(data.voxel), normal_(data.normal) {
    type_ = EntityType::MINILIGHT;
    id_ = data.id;
    PlaceAt(glm::vec3(data.voxel));
    can_be_damaged_ = false;
}

Minilight::~Minilight() = default;

void Minilight::Render(const glm::mat4& view, const glm::mat4& projection) {
    // Mesh and texture are built on the first draw and never rebuilt, since voxel_ and normal_ are
    // set only in the constructor.
    if (!mesh_) {
        atlas_ = SharedTexture::Acquire(Storage::IMAGES / "texture_atlas.png");
        mesh_ = MakeUnlitMesh(MinilightPlateVertices(voxel_, normal_));
        mesh_->SetSharedTexture(atlas_->Name());
    }
    // The vertices are already in world space, so the model matrix is the identity.
    RenderUnlit(*mesh_, glm::mat4(1.0f), view, projection);
}
