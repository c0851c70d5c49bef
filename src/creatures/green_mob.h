// green_mob.h: GreenMob, the one-block cube that turns and hops about at
// random, never attacks and leaves one to three biogel when killed, and its
// 32-byte stored record. Main thread only; the entity manager owns it.
// Invariant: a dead mob throws out its biogel exactly once, whether it lies
// there until removed or its chunk is stored first.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "creature.h"

struct GreenMobData {
    uint64_t id;
    glm::vec3 position;
    float yaw;  // degrees
    int32_t health;
    uint8_t padding[4];
};
static_assert(sizeof(GreenMobData) == 32);

class GreenMob : public Creature {
public:
    enum GreenMobAction : int32_t { NONE = 0, MOVE, ROTATE_LEFT, ROTATE_RIGHT };

    explicit GreenMob(const GreenMobData& data);

    void Update(float delta_time) override;
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    GreenMobData GetGreenMobData() const;
    // The biogel of a dead mob that has not thrown it out yet (once only).
    DroppedItem* TakePendingDrop() override;

    GreenMobAction GetAction() const { return action_; }
    glm::vec3 GetMoveVelocity() const { return move_velocity_; }

private:
    void ChooseAction();
    void Hop(float speed);

    glm::vec3 move_velocity_{0.0f};
    GreenMobAction action_ = NONE;
    bool dropped_biogel_ = false;
};
