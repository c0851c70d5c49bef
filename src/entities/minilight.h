// minilight.h: Minilight, the glowing plate drawn on a block face over a
// minilight block, and MinilightData, its constructor argument and stored
// record (32 bytes in entity files). It never moves, acts or takes damage;
// the moon removes it with its block. Main thread only.
// Invariant: all three positions stay on the voxel's coordinates, so the
// entity is always filed under the chunk of its voxel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "entity.h"
#include "entity_mesh.h"

struct MinilightData {
    uint64_t id = 0;
    glm::ivec3 voxel{0};
    glm::vec3 normal{0.0f};  // out of the supporting block into `voxel`
};
static_assert(sizeof(MinilightData) == 32);
static_assert(offsetof(MinilightData, voxel) == 8 && offsetof(MinilightData, normal) == 20);

class Minilight : public Entity {
public:
    explicit Minilight(const MinilightData& data);
    ~Minilight() override;

    void Update(float) override {}
    void FixedUpdate() override {}
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    glm::ivec3 GetVoxel() const { return voxel_; }
    MinilightData GetMinilightData() const { return {id_, voxel_, normal_}; }

private:
    std::shared_ptr<SharedTexture> atlas_;  // both made at the first draw
    std::unique_ptr<Mesh> mesh_;
    glm::ivec3 voxel_;
    glm::vec3 normal_;
};

// The plate on the face of `voxel` whose normal is `normal`, in world
// coordinates: 30 unlit vertices (the box of 1/3 by 1/3 by 1/32 blocks
// without its back), every face showing the light block's top tile.
std::vector<float> MinilightPlateVertices(glm::ivec3 voxel, glm::vec3 normal);
