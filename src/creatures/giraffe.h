// giraffe.h: Giraffe, the passive long-necked walker on four swinging legs,
// and its 32-byte stored record. Main thread only; the entity manager owns it.
// Invariant: a dead giraffe chooses no action and never walks again.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "creature.h"

struct GiraffeData {
    uint64_t id;
    glm::vec3 position;
    float yaw;  // radians
    int32_t health;
    uint8_t padding[4];
};
static_assert(sizeof(GiraffeData) == 32);

// The giraffe's meshes in the order they are made: leg, neck, body.
enum GiraffeMesh { GIRAFFE_LEG, GIRAFFE_NECK, GIRAFFE_BODY, GIRAFFE_MESH_COUNT };
std::vector<float> GiraffeMeshVertices(GiraffeMesh mesh);

class Giraffe : public Creature {
public:
    enum GiraffeAction : int32_t { WALK = 0, ROTATE_LEFT, ROTATE_RIGHT, NONE };

    // Radians per physics step of a turn (25 degrees per second).
    static constexpr float TURN_PER_STEP = 0.007272206f;
    static constexpr float WALK_SPEED = 1.0f;
    static constexpr float HOP_SPEED = 4.0f;

    explicit Giraffe(const GiraffeData& data);

    void Update(float delta_time) override;
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    GiraffeData GetGiraffeData() const;

    GiraffeAction GetAction() const { return action_; }
    float GetWalkSpread() const { return walk_spread_; }
    float GetNeckBob() const { return neck_bob_; }
    // Advances the leg swing and neck nod by one drawn frame.
    void Animate();

private:
    void EndAction();
    void ChooseAction();

    GiraffeAction action_ = NONE;
    glm::vec3 walk_velocity_{0.0f};
    float time_walking_ = 0.0f;
    float walk_spread_ = 0.0f;
    float neck_bob_ = 0.0f;
};
