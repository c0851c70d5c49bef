// blue_mob.h: BlueMob, the tall two-legged thief: it runs at a player within
// reach of its level, snatches a hotbar stack, teleports away and gives the
// stack back only when killed; and its 40-byte stored record. Main thread
// only; the entity manager owns it.
// Invariant: a stolen stack is carried until death and then dropped exactly
// once; the thief never lands outside the loaded chunks, where it and the
// stack would be lost; a dead mob never chases or steals.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "creature.h"
#include "inventory.h"

class Player;

struct BlueMobData {
    uint64_t id;
    glm::vec3 position;
    ItemStack stolen_item;
    float yaw;  // radians
    int32_t health;
    int32_t level;
};
static_assert(sizeof(BlueMobData) == 40);

// The blue mob's meshes in the order they are made: leg, then body.
enum BlueMobMesh { BLUE_MOB_LEG, BLUE_MOB_BODY, BLUE_MOB_MESH_COUNT };
std::vector<float> BlueMobMeshVertices(BlueMobMesh mesh);

class BlueMob : public Creature {
public:
    enum BlueMobAction : int32_t { WALK = 0, ROTATE_LEFT, ROTATE_RIGHT, CHASE, NONE };

    static constexpr float TURN_PER_STEP = 0.007272206f;  // radians, 25 degrees a second
    static constexpr float CHASE_SPEED = 4.0f;
    static constexpr float STEAL_REACH = 0.8f;
    static constexpr float TELEPORT_RISE = 40.0f;
    static constexpr float TELEPORT_MIN_RANGE = 48.0f;
    static constexpr float TELEPORT_MAX_RANGE = 80.0f;

    explicit BlueMob(const BlueMobData& data);

    void Update(float delta_time) override;
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    BlueMobData GetBlueMobData() const;
    // A dead thief's loot that has not come out yet (once only).
    DroppedItem* TakePendingDrop() override;
    void NotifyOfAttacker(uint64_t attacker_id) override;

    // How close the player must be for a walk to turn into a chase.
    static float ChaseReach(int level) { return 12.0f * static_cast<float>(level) + 25.0f; }

    BlueMobAction GetAction() const { return action_; }
    ItemStack GetStolenItem() const { return stolen_item_; }
    float GetWalkSpread() const { return walk_spread_; }
    // Advances the leg swing by one drawn frame.
    void Animate();

private:
    void EndAction();
    void ChooseAction();
    void StartWalk(float min_seconds, float max_seconds);
    void ChaseStep();
    void StealAndTeleport(Player& player);
    glm::vec3 TeleportTarget() const;
    void DieStep();

    BlueMobAction action_ = NONE;
    glm::vec3 walk_velocity_{0.0f};
    ItemStack stolen_item_;
    int32_t level_ = 0;
    float time_walking_ = 0.0f;
    float walk_spread_ = 0.0f;
};
