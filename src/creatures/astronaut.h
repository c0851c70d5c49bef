// astronaut.h: Astronaut, the armed humanoid: it wanders, picks fights with
// the creatures around it, keeps its distance while it shoots, turns on
// whoever shoots it, is befriended by gold or a beacon and turned hostile by
// the player's shots, and drops a data disk when killed; and its 72-byte
// stored record. Main thread only; the entity manager owns it.
// Invariant: a dead astronaut drops exactly one disk and acts no more; a walk
// is judged blocked only once it has had a physics step to move.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "astronaut_model.h"
#include "creature.h"

struct AstronautData {
    uint64_t id;
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec3 move_velocity;
    uint8_t padding0[4];
    uint64_t target_entity_id;
    float yaw;  // degrees
    int32_t health;
    int32_t level;
    uint8_t action;  // an Astronaut::AstronautAction value
    bool friendly;
    uint8_t padding1[2];
};
static_assert(sizeof(AstronautData) == 72);

class Astronaut : public Creature {
public:
    enum AstronautAction : uint8_t { NONE = 0, MOVE, ROTATE_LEFT, ROTATE_RIGHT, ATTACK };

    static constexpr float GOLD_REACH = 7.5f;
    static constexpr float GIVE_UP_DISTANCE = 50.0f;
    static constexpr float KEEP_AWAY_DISTANCE = 15.0f;
    static constexpr float TURN_DEGREES_PER_SECOND = 100.0f;

    explicit Astronaut(const AstronautData& data);

    void Update(float delta_time) override;
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    AstronautData GetAstronautData() const;
    // A dead astronaut's data disk that has not come out yet (once only).
    DroppedItem* TakePendingDrop() override;
    void NotifyOfAttacker(uint64_t attacker_id) override;

    // How far an idle astronaut looks for a creature to fight.
    static float FightReach(int level) { return (15.0f * static_cast<float>(level) + 30.0f) * 0.5f; }
    static float ShotSpeedHigh(int level) { return 20.0f + 6.0f * static_cast<float>(level); }
    static int ShotDamage(int level) { return 20 + 8 * level; }
    static float ReloadSeconds(int level) { return 3.0f / static_cast<float>(level + 1); }

    AstronautAction GetAction() const { return action_; }
    bool IsFriendly() const { return friendly_; }
    uint64_t GetTargetID() const { return target_entity_id_; }
    glm::vec3 GetMoveVelocity() const { return move_velocity_; }
    float GetWalkPhase() const { return walk_phase_; }
    void SetWalkPhase(float phase) { walk_phase_ = phase; }

private:
    void DecideWhenIdle();
    void StartMove(float speed);
    void LookForAFight();
    // Returns false when the attack is given up.
    bool DecideAttack();
    void Act(float delta_time);
    void TestBlockedWalk();
    void DieStep(float delta_time);

    glm::vec3 move_velocity_{0.0f};
    glm::vec3 body_last_frame_{0.0f};  // the body at the end of the last Update
    AstronautAction action_ = NONE;
    int32_t level_ = 0;
    uint64_t target_entity_id_ = 0;
    float walk_phase_ = 0.0f;
    int walk_steps_ = 0;  // physics steps of the walk since the last Update
    bool friendly_ = false;
    bool dropped_disk_ = false;
};
