// turret.h: Turret, the stationary robot cube placed from the turret items:
// it turns at random, scans for the nearest creature within a reach that
// grows with its level, turns toward it and fires slugs, and turns on
// whoever shoots it; and its 48-byte stored record. Main thread only; the
// entity manager owns it.
// Invariant: a turret only ever attacks a target it has an id for, and gives
// up once that target is gone, dead or more than 50 blocks away.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "creature.h"

struct TurretData {
    uint64_t id;
    glm::vec3 position;
    float yaw;  // degrees
    int32_t health;
    int32_t level;
    uint64_t target_entity_id;
    uint8_t action;  // a Turret::TurretAction value
    uint8_t padding[7];
};
static_assert(sizeof(TurretData) == 48);

class Turret : public Creature {
public:
    enum TurretAction : uint8_t { NONE = 0, ROTATE_LEFT, ROTATE_RIGHT, ATTACK };

    static constexpr float GIVE_UP_DISTANCE = 50.0f;

    // A freshly placed turret of `level` standing in `cell`.
    static TurretData Placed(glm::ivec3 cell, int level);
    // The level a turret item places (0, 2 or 4), -1 for other items.
    static int LevelOfItem(ItemID item);

    explicit Turret(const TurretData& data);

    void Update(float delta_time) override;
    void FixedUpdate() override {}
    void Render(const glm::mat4& view, const glm::mat4& projection) override;

    TurretData GetTurretData() const;
    // Whoever shot the turret becomes its target, unless it is attacking.
    void NotifyOfAttacker(uint64_t attacker_id) override;

    TurretAction GetAction() const { return action_; }
    uint64_t GetTargetID() const { return target_entity_id_; }
    int GetLevel() const { return level_; }

    // The numbers of a level: scan reach, slug speed range, damage, reload.
    float ScanReach() const;
    float MaxShotSpeed() const;
    int ShotDamage() const;
    float ReloadSeconds() const;
    // Skin colour: the pain flash, tinted bluish at level 2, yellowish above.
    glm::vec4 Color() const;

private:
    void ChooseAction();
    void Attack();
    void ApplyAction(float delta_time);

    TurretAction action_ = NONE;
    int32_t level_ = 0;
    uint64_t target_entity_id_ = 0;
};
