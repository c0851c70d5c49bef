// astronaut.cpp: see astronaut.h. Main thread only.
#include "astronaut.h"

#include <cmath>

#include "constants.h"
#include "dropped_item.h"
#include "moon.h"

namespace {

// The figure at any heading and leg swing (1.63 across, 1.67 down, 1.6 up),
// and lying on its side (2.81 across, 2.34 down).
constexpr DrawReaches DRAW_REACHES{{1.7f, 1.72f, 1.65f}, {2.87f, 2.4f, 1.66f}};
constexpr float RUN_SPEED = 10.0f;
constexpr float STROLL_SPEED = 1.0f;
constexpr float MIN_SHOT_SPEED = 20.0f;
constexpr int DISK_KINDS = 19;

bool IsFriendlyAstronaut(const Entity& entity) {
    return entity.GetType() == EntityType::ASTRONAUT && static_cast<const Astronaut&>(entity).IsFriendly();
}

glm::vec3 ForwardOf(float yaw_degrees) { return HeadingForward(glm::radians(yaw_degrees)); }

}  // namespace

Astronaut::Astronaut(const AstronautData& data)
    : Creature(EntityType::ASTRONAUT, data.id, data.position, {0.5f, 1.64f, 0.5f}, DRAW_REACHES, data.health, data.yaw),
      move_velocity_(data.move_velocity),
      body_last_frame_(data.position),
      action_(data.action <= ATTACK ? static_cast<AstronautAction>(data.action) : NONE),
      level_(data.level),
      target_entity_id_(data.target_entity_id),
      friendly_(data.friendly) {
    velocity_ = data.velocity;
    // Stored while falling: it already dropped its disk when it died.
    is_dead_ = dropped_disk_ = health_ <= 0;
}

AstronautData Astronaut::GetAstronautData() const {
    AstronautData data{};
    data.id = id_;
    data.position = position_;
    data.velocity = velocity_;
    data.move_velocity = move_velocity_;
    data.target_entity_id = target_entity_id_;
    data.yaw = yaw_;
    data.health = health_;
    data.level = level_;
    data.action = action_;
    data.friendly = friendly_;
    return data;
}

void Astronaut::Update(float delta_time) {
    StartFrame(delta_time, YawUnit::DEGREES);
    if (ActionTimeUp()) {
        move_velocity_ = glm::vec3(0.0f);
        if (action_ == NONE) {
            DecideWhenIdle();
        } else if (action_ == ATTACK) {
            if (!DecideAttack()) return;
        } else {
            PauseAfterAction(action_);
        }
    }
    if (is_dead_)
        DieStep(delta_time);
    else
        Act(delta_time);
    body_last_frame_ = next_position_;
    walk_steps_ = 0;
}

void Astronaut::DecideWhenIdle() {
    // Gold is taken before the roll, whatever it gives.
    if (Moon* moon = Moon::GetCurrentMoon(); moon && moon->GetEntityManager().DestroyItemNear(ItemID::gold, next_position_, GOLD_REACH))
        friendly_ = true;
    const float c = Uniform(0.0f, 1.0f);
    if (c < 0.33f) {
        StartMove(RUN_SPEED);
        LookForAFight();
    } else if (c < 0.7f) {
        StartTurn(action_, c < 0.5f ? ROTATE_LEFT : ROTATE_RIGHT, 1.0f);
    } else if (c < 0.9f) {
        StartMove(STROLL_SPEED);
        velocity_.y += Uniform(4.0f, 10.0f);
    }
}

void Astronaut::StartMove(float speed) {
    action_ = MOVE;
    next_action_time_ += Uniform(1.0f, 4.0f);
    move_velocity_ = speed * ForwardOf(yaw_);
}

void Astronaut::LookForAFight() {
    Moon* moon = Moon::GetCurrentMoon();
    Entity* nearest = moon ? moon->GetEntityManager().GetNearestMob(id_, FightReach(level_)) : nullptr;
    if (!nearest) return;
    bool attack = false;
    if (friendly_)
        attack = Uniform(0.0f, 1.0f) < 0.85f && !IsFriendlyAstronaut(*nearest);
    else if (nearest->GetType() != EntityType::ASTRONAUT)
        attack = Uniform(0.0f, 1.0f) < 0.5f;
    if (!attack) return;
    action_ = ATTACK;
    target_entity_id_ = nearest->GetID();
}

bool Astronaut::DecideAttack() {
    const Entity* target = FindEntity(target_entity_id_);
    if (!target || target->IsDead()) {
        GiveUpTarget(action_);
        return false;
    }
    if (Uniform(0.0f, 1.0f) < 0.1f) velocity_.y += Uniform(2.0f, 8.0f) + 0.5f * static_cast<float>(level_);
    const float distance = glm::distance(target->GetBodyPosition(), next_position_);
    if (distance > GIVE_UP_DISTANCE) {
        GiveUpTarget(action_);
        return false;
    }
    const float move_speed = static_cast<float>(level_) + 10.0f;
    if (distance > KEEP_AWAY_DISTANCE) {
        move_velocity_ = move_speed * ForwardOf(yaw_);
    } else {
        const float move_angle = yaw_ + 180.0f + (90.0f * Uniform(0.0f, 1.0f) - 45.0f);
        move_velocity_ = move_speed * ForwardOf(move_angle);
    }
    FireSlug(target->GetBodyPosition(), MIN_SHOT_SPEED, ShotSpeedHigh(level_), ShotDamage(level_), ReloadSeconds(level_));
    return true;
}

void Astronaut::Act(float delta_time) {
    switch (action_) {
        case NONE:
            walk_phase_ *= 0.999f;
            move_velocity_ = glm::vec3(0.0f);
            break;
        case MOVE:
            TestBlockedWalk();
            walk_phase_ += 2.0f * delta_time;
            break;
        case ROTATE_LEFT:
            yaw_ -= TURN_DEGREES_PER_SECOND * delta_time;
            walk_phase_ += 0.5f * delta_time;
            break;
        case ROTATE_RIGHT:
            yaw_ += TURN_DEGREES_PER_SECOND * delta_time;
            walk_phase_ += 0.5f * delta_time;
            break;
        case ATTACK:
            walk_phase_ += 2.0f * delta_time;
            TrackTarget(action_, target_entity_id_, delta_time);
            break;
    }
    HoldHorizontalVelocity(move_velocity_);
}

// A walk whose body covers less than half its way over the physics steps
// run since the last frame runs into something: the astronaut backs off
// slowly while it turns away until the timer ends. A frame without a step of
// the walk judges nothing.
void Astronaut::TestBlockedWalk() {
    if (walk_steps_ < 1) return;
    const float should_cover = 0.5f * glm::length(move_velocity_) * static_cast<float>(walk_steps_) * FIXED_DELTA_TIME;
    const glm::vec3 moved = next_position_ - body_last_frame_;
    const float covered = glm::length(glm::vec2(moved.x, moved.z));
    if (should_cover <= covered || walk_phase_ <= 0.1f) return;
    move_velocity_ *= -0.3f;
    action_ = Uniform(2, 3) == 2 ? ROTATE_LEFT : ROTATE_RIGHT;
}

DroppedItem* Astronaut::TakePendingDrop() {
    if (!is_dead_ || dropped_disk_) return nullptr;
    dropped_disk_ = true;
    return MakeDrop(static_cast<ItemID>(static_cast<int>(ItemID::disk) + Uniform(0, DISK_KINDS - 1)), 1);
}

void Astronaut::DieStep(float delta_time) {
    walk_phase_ = 0.0f;
    FallOver(delta_time);
    if (DroppedItem* drop = TakePendingDrop()) AddToWorld(drop);
    EndDeathAnimationWhenDue();
    StopHorizontally();
}

void Astronaut::FixedUpdate() {
    if (action_ == MOVE) ++walk_steps_;
}

void Astronaut::NotifyOfAttacker(uint64_t attacker_id) {
    Moon* moon = Moon::GetCurrentMoon();
    if (moon && attacker_id == moon->GetPlayer()->GetID()) friendly_ = false;
    if (health_ <= 0 || attacker_id == id_) return;
    target_entity_id_ = attacker_id;
    action_ = ATTACK;
    next_action_time_ = internal_time_;
}

void Astronaut::Render(const glm::mat4& view, const glm::mat4& projection) {
    CreatureModel& model = Model("astronaut.png", [] {
        CreatureModel::PartVertices meshes;
        for (int mesh = 0; mesh < ASTRONAUT_MESH_COUNT; ++mesh)
            meshes.push_back(AstronautMeshVertices(static_cast<AstronautMesh>(mesh)));
        return meshes;
    });
    BeginPartsDraw(view, projection, AstronautColor(level_, friendly_, pain_time_));
    for (const AstronautPartDraw& part : AstronautParts({position_, yaw_, roll_, walk_phase_}))
        DrawPart(model.Part(part.mesh), part.matrix);
}
