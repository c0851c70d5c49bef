// turret.cpp: see turret.h. Main thread only.
#include "turret.h"

#include <glm/gtc/matrix_transform.hpp>

#include "entity_manager.h"
#include "moon.h"

namespace {

// These are half extents: scaling the -1..1 template by them gives a one-block cube.
constexpr glm::vec3 HALF_SIZE{0.5f, 0.5f, 0.5f};
// The cube at any heading: half its side's diagonal across, half its side up
// and down. It vanishes when it dies, so it never tilts.
constexpr DrawReaches DRAW_REACHES{{0.75f, 0.55f, 0.55f}, {0.75f, 0.55f, 0.55f}};
constexpr float TURN_DEGREES_PER_SECOND = 100.0f;
constexpr float MIN_SHOT_SPEED = 10.0f;
constexpr int PLACED_HEALTH = 100;

}  // namespace

TurretData Turret::Placed(glm::ivec3 cell, int level) {
    // The placed turret gets id 0, yaw 0, no target and the idle action; the cell's integer corner
    // becomes its position.
    return {0, glm::vec3(cell), 0.0f, PLACED_HEALTH, level, 0, NONE, {}};
}

int Turret::LevelOfItem(ItemID item) {
    switch (item) {
        case ItemID::turret_t1: return 0;
        case ItemID::turret_t2: return 2;
        case ItemID::turret_t3: return 4;
        // -1 marks any item that does not place a turret.
        default: return -1;
    }
}

Turret::Turret(const TurretData& data)
    : Creature(EntityType::TURRET, data.id, data.position, HALF_SIZE, DRAW_REACHES, data.health, data.yaw),
      action_(data.action <= ATTACK ? static_cast<TurretAction>(data.action) : NONE),
      level_(data.level),
      target_entity_id_(data.target_entity_id) {
    death_animation_done_ = true;  // a destroyed turret vanishes at once
}

TurretData Turret::GetTurretData() const {
    return {id_, position_, yaw_, health_, level_, target_entity_id_, action_, {}};
}

// Levels 0, 2 and 4 give reaches of 15, 45 and 75 blocks.
float Turret::ScanReach() const { return 15.0f * static_cast<float>(level_ + 1); }
// Level 2 gives a maximum slug speed of 16 and level 4 gives 22.
float Turret::MaxShotSpeed() const { return MIN_SHOT_SPEED + 3.0f * static_cast<float>(level_); }
// Level 2 deals 36 damage and level 4 deals 52.
int Turret::ShotDamage() const { return 20 + 8 * level_; }
// Level 0 reloads in 3 s, level 2 in 3/1.6 = 1.875 s, and level 4 in about 1.36 s.
float Turret::ReloadSeconds() const { return 3.0f / (0.3f * static_cast<float>(level_) + 1.0f); }

glm::vec4 Turret::Color() const {
    // p falls as pain_time_ rises, dimming the scaled channels during the pain flash.
    const float p = 1.0f - pain_time_;
    if (level_ == 0) return {1.0f, p, p, 1.0f};
    if (level_ == 2) return {0.85f, 0.85f * p, p, 1.0f};
    // Any level other than 0 and 2 takes this tint.
    return {1.0f, p, 0.6f * p, 1.0f};
}

void Turret::NotifyOfAttacker(uint64_t attacker_id) {
    // A turret that is already attacking keeps its current target.
    if (action_ == ATTACK) return;
    target_entity_id_ = attacker_id;
    action_ = ATTACK;
    // There is a 0 to 0.5 s delay before the first shot.
    next_action_time_ += Uniform(0.0f, 0.5f);
}

void Turret::Update(float delta_time) {
    StartFrame(delta_time, YawUnit::DEGREES);
    if (ActionTimeUp()) {
        if (action_ == ATTACK) {
            Attack();
            // When Attack has given up the target, the rest of this frame (the stop or the action
            // step) is skipped.
            if (action_ == NONE) return;
        } else {
            // Random decisions happen only when not attacking; an attack lasts until Attack gives
            // up the target.
            DecideWandering(action_, [this] { ChooseAction(); });
        }
    }
    if (is_dead_) {
        StopHorizontally();
    } else {
        ApplyAction(delta_time);
    }
}

void Turret::ChooseAction() {
    const float chance = Uniform(0.0f, 1.0f);
    // Below 0.3 a scan for the nearest mob within ScanReach; 0.3 to 0.7 a turn (left under 0.5);
    // 0.7 to 0.9 a 1 to 4 s pause.
    if (chance < 0.3f) {
        Moon* moon = Moon::GetCurrentMoon();
        // With no current moon, nothing is found and the turret waits 1 to 4 s, just as after an
        // empty scan.
        Entity* nearest = moon ? moon->GetEntityManager().GetNearestMob(id_, ScanReach()) : nullptr;
        if (nearest) {
            action_ = ATTACK;
            target_entity_id_ = nearest->GetID();
            next_action_time_ += Uniform(0.0f, 0.5f);
        } else {
            next_action_time_ += Uniform(1.0f, 4.0f);
        }
    } else if (chance < 0.7f) {
        StartTurn(action_, chance < 0.5f ? ROTATE_LEFT : ROTATE_RIGHT, 0.5f);
    } else if (chance < 0.9f) {
        next_action_time_ += Uniform(1.0f, 4.0f);
    }
}

// One shot at the target, or giving up when it is gone, dead or too far.
void Turret::Attack() {
    const Entity* target = FindEntity(target_entity_id_);
    // The distance is measured from the turret's next position to the target's body and compared
    // against the 50-block limit.
    if (!target || target->IsDead() || glm::distance(target->GetBodyPosition(), next_position_) > GIVE_UP_DISTANCE) {
        GiveUpTarget(action_);
        return;
    }
    // The slug's speed range runs from 10 up to the level's maximum, and its damage and reload
    // come from the level.
    FireSlug(target->GetBodyPosition(), MIN_SHOT_SPEED, MaxShotSpeed(), ShotDamage(), ReloadSeconds());
}

void Turret::ApplyAction(float delta_time) {
    switch (action_) {
        case ROTATE_LEFT: yaw_ -= TURN_DEGREES_PER_SECOND * delta_time; break;
        case ROTATE_RIGHT: yaw_ += TURN_DEGREES_PER_SECOND * delta_time; break;
        // While attacking, the turret turns toward its target every frame, between shots too.
        case ATTACK: TrackTarget(action_, target_entity_id_, delta_time); break;
        case NONE: break;
    }
}

void Turret::Render(const glm::mat4& view, const glm::mat4& projection) {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), position_);
    model = glm::rotate(model, glm::radians(yaw_), {0.0f, 1.0f, 0.0f});
    // There is no roll: a dead turret vanishes at once, so it is never drawn tilted.
    model = glm::scale(model, HALF_SIZE);
    DrawSingleMesh(Model("turret.png", BandedCubeParts).Part(0), model, view, projection, Color());
}
