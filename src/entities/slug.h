// slug.h: Slug, the projectile of pistols, turrets and astronauts, and
// SlugData, its constructor argument and stored record (56 bytes in entity
// files). The slug keeps its clock and ballistic velocity; the entity
// manager moves it, tests its hits and sticks it in blocks. Main thread only.
// Invariant: a slug never takes the manager's gravity step; a flying slug's
// velocity is its launch velocity minus 5 blocks/s^2 times its flight time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "entity.h"
#include "entity_mesh.h"

struct SlugData {
    uint64_t id = 0;
    glm::vec3 initial_position{0.0f};
    glm::vec3 initial_velocity{0.0f};
    uint64_t source_id = 0;
    float time_flying = 0.0f;
    float time_stuck = 0.0f;
    int32_t damage = 20;
    bool is_flying = true;
};
static_assert(sizeof(SlugData) == 56);
static_assert(offsetof(SlugData, initial_velocity) == 20 && offsetof(SlugData, source_id) == 32);
static_assert(offsetof(SlugData, time_flying) == 40 && offsetof(SlugData, damage) == 48);
static_assert(offsetof(SlugData, is_flying) == 52);

class Slug : public Entity {
public:
    explicit Slug(const SlugData& data);
    ~Slug() override;

    void Update(float delta_time) override;
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    bool IsFlying() const { return is_flying_; }
    void SetIsFlying(bool flying) { is_flying_ = flying; }
    uint64_t GetSourceID() const { return source_id_; }
    int GetDamage() const { return damage_; }
    // A flying slug keeps its launch velocity (with its flight time it puts
    // the slug back on its arc); a stuck one keeps the velocity it struck
    // with, which turns its drawing.
    SlugData GetSlugData() const;

private:
    std::shared_ptr<SharedTexture> texture_;  // both made at the first draw
    std::unique_ptr<Mesh> mesh_;
    glm::vec3 initial_position_;
    glm::vec3 initial_velocity_;
    uint64_t source_id_;
    float time_flying_;
    float time_stuck_;
    int32_t damage_;
    bool is_flying_;
};

// The slug's box from (-1, -1, -3) to (1, 1, 3): 36 unlit vertices, u across
// the short side, v along the length (0 to 0.3 on the two ends).
std::vector<float> SlugVertices();
