// creature_model.h: CreatureModel, the meshes and the skin of one creature
// kind, shared by every creature of that kind: the skin file is decoded and
// uploaded once and each part's box is built once, however many creatures a
// streamed patch brings. Main thread only (OpenGL).
// Invariant: a model is made at the first draw of a creature of its kind and
// freed with the last creature that drew it, so creatures that never draw
// (headless tests, creatures out of sight) never touch OpenGL.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entity_mesh.h"
#include "mesh.h"

// One face's rectangle of a skin in texture coordinates: u runs from left to
// right, v from bottom to top.
struct FaceRect {
    float left = 0.0f;
    float right = 1.0f;
    float bottom = 0.0f;
    float top = 1.0f;
};

// The rectangles of a box's six faces in the template's order: +Z (front),
// -Z, -X, +X, +Y, -Y.
using BoxFaces = std::array<FaceRect, 6>;

// Floats per vertex of the mob shader: position x, y, z, then u, v.
constexpr int MOB_VERTEX_FLOATS = 5;
constexpr int BOX_VERTEX_COUNT = 36;

// The cube template: 36 counter-clockwise vertices over the corners -1..1;
// a leg hangs below its origin (y from -2 to 0).
std::vector<float> CubeTemplateVertices(const BoxFaces& faces, bool leg = false);
// The single cube of the green mob and the turret: the front face on the top
// third of the skin, the back on the middle third, the other four on the
// bottom third.
std::vector<float> BandedCubeVertices();

class CreatureModel {
public:
    // Mob-shader vertices of each part, in the kind's part order.
    using PartVertices = std::vector<std::vector<float>>;

    // The live model of the skin file under images/entities, or a new one
    // built from `build_parts` when no creature of the kind holds one. A skin
    // that cannot be read draws as the 1x1 stand-in.
    static std::shared_ptr<CreatureModel> Acquire(const std::string& skin_file,
                                                  const std::function<PartVertices()>& build_parts);

    CreatureModel(const std::string& skin_file, const PartVertices& parts);
    CreatureModel(const CreatureModel&) = delete;
    CreatureModel& operator=(const CreatureModel&) = delete;

    Mesh& Part(size_t index) { return *parts_[index]; }
    size_t PartCount() const { return parts_.size(); }
    unsigned int Texture() const { return skin_->Name(); }

private:
    std::shared_ptr<SharedTexture> skin_;  // outlives the parts drawing with it
    std::vector<std::unique_ptr<Mesh>> parts_;
};

// The banded cube as a kind's only part.
CreatureModel::PartVertices BandedCubeParts();
