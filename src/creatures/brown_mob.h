// brown_mob.h: BrownMob, the flat hopper that charges the player (or whoever
// shoots it), explodes next to its target and leaves a crater, and its
// 48-byte stored record. Main thread only; the entity manager owns it.
// Invariant: a mob that has exploded is dead for good: it never acts again,
// and its stored record (health 0) reads back as a dead mob that is removed
// at once.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "creature.h"

struct BrownMobData {
    uint64_t id;
    glm::vec3 position;
    float yaw;  // degrees
    int32_t health;
    uint8_t padding0[4];
    uint64_t target_entity_id;
    uint8_t action;  // a BrownMob::BrownMobAction value
    uint8_t padding1[7];
};
static_assert(sizeof(BrownMobData) == 48);

// The body slab's box, textured from "brown_mob.png".
std::vector<float> BrownMobBodyVertices();

class BrownMob : public Creature {
public:
    enum BrownMobAction : uint8_t { NONE = 0, MOVE, ROTATE_LEFT, ROTATE_RIGHT, CHASE };

    static constexpr float CHASE_START_DISTANCE = 15.0f;
    static constexpr float EXPLODE_DISTANCE = 5.0f;
    static constexpr float GIVE_UP_DISTANCE = 50.0f;
    static constexpr float CHARGE_SPEED = 10.0f;
    static constexpr float KNOCK_BACK_SPEED = 5.0f;
    static constexpr int EXPLOSION_DAMAGE = 25;

    explicit BrownMob(const BrownMobData& data);

    void Update(float delta_time) override;
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    BrownMobData GetBrownMobData() const;
    void NotifyOfAttacker(uint64_t attacker_id) override;

    BrownMobAction GetAction() const { return action_; }
    uint64_t GetTargetID() const { return target_entity_id_; }
    glm::vec3 GetMoveVelocity() const { return move_velocity_; }

private:
    void ChooseAction();
    void Hop(float speed);
    // Returns false when the mob gave up its target or exploded.
    bool ReconsiderChase();
    void Explode(Entity& target);
    void ApplyAction(float delta_time);

    glm::vec3 move_velocity_{0.0f};
    BrownMobAction action_ = NONE;
    uint64_t target_entity_id_ = 0;
};
