// brown_mob.cpp: see brown_mob.h. Main thread only.
#include "brown_mob.h"

#include <glm/gtc/matrix_transform.hpp>

#include "moon.h"
#include "sound_system.h"

namespace {

// The flat box at any heading; it vanishes when it dies, so it never tilts.
constexpr DrawReaches DRAW_REACHES{{0.75f, 0.3f, 0.3f}, {0.75f, 0.3f, 0.3f}};
// This is in degrees per second; a turn lasts up to 0.5 s, so it covers at most 75 degrees.
constexpr float TURN_DEGREES_PER_SECOND = 150.0f;
constexpr float HOP_SPEED = 6.0f;
// This is the horizontal hop speed when the 0.7 to 0.9 roll finds no player to chase; Hop draws
// the upward part separately.
constexpr float SHORT_HOP_SPEED = 0.6f;

glm::vec3 ForwardOf(float yaw_degrees) { return HeadingForward(glm::radians(yaw_degrees)); }

}  // namespace

std::vector<float> BrownMobBodyVertices() {
    BoxFaces faces;
    faces.fill({0.0f, 1.0f, 1.0f / 2.0f, 2.0f / 3.0f});
    faces[0] = {0.0f, 1.0f, 1.0f / 3.0f, 1.0f / 2.0f};  // front
    faces[4] = {0.0f, 1.0f, 2.0f / 3.0f, 1.0f};         // top
    faces[5] = {0.0f, 1.0f, 0.0f, 1.0f / 3.0f};         // bottom
    return CubeTemplateVertices(faces);
}

// A stored action byte above CHASE reads back as NONE.
BrownMob::BrownMob(const BrownMobData& data)
    : Creature(EntityType::BROWN_MOB, data.id, data.position, {0.5f, 0.25f, 0.5f}, DRAW_REACHES, data.health, data.yaw),
      action_(data.action <= CHASE ? static_cast<BrownMobAction>(data.action) : NONE),
      target_entity_id_(data.target_entity_id) {
    death_animation_done_ = true;  // it vanishes, nothing falls over
    is_dead_ = health_ <= 0;       // stored after exploding: gone at once
}

BrownMobData BrownMob::GetBrownMobData() const {
    BrownMobData data{};
    data.id = id_;
    data.position = position_;
    data.yaw = yaw_;
    data.health = health_;
    data.target_entity_id = target_entity_id_;
    data.action = action_;
    return data;
}

// Unlike the thief, actions are applied here every drawn frame; move_velocity_ is cleared at each
// decision, so it holds only what the new action sets.
void BrownMob::Update(float delta_time) {
    StartFrame(delta_time, YawUnit::DEGREES);
    if (ActionTimeUp()) {
        move_velocity_ = glm::vec3(0.0f);
        if (action_ == CHASE) {
            // A chase that was given up or ended in an explosion skips this frame's action.
            if (!ReconsiderChase()) return;
        } else {
            DecideWandering(action_, [this] { ChooseAction(); });
        }
    }
    if (!is_dead_) ApplyAction(delta_time);
}

// Below 0.3 a full hop; 0.3 to 0.5 a left turn and 0.5 to 0.7 a right turn of up to 0.5 s; 0.7 to
// 0.9 a chase when a player is within 15 outside creative, else a short hop; above that nothing is
// set, so the next frame decides again.
void BrownMob::ChooseAction() {
    const float c = Uniform(0.0f, 1.0f);
    if (c < 0.3f) {
        action_ = MOVE;
        Hop(HOP_SPEED);
    } else if (c < 0.7f) {
        StartTurn(action_, c < 0.5f ? ROTATE_LEFT : ROTATE_RIGHT, 0.5f);
    } else if (c < 0.9f) {
        Moon* moon = Moon::GetCurrentMoon();
        Player* player = moon ? moon->GetPlayer() : nullptr;
        if (player && !moon->GetSettings().is_creative &&
            glm::distance(player->GetBodyPosition(), next_position_) < CHASE_START_DISTANCE) {
            action_ = CHASE;
            next_action_time_ += Uniform(0.0f, 0.5f);
            target_entity_id_ = player->GetID();
        } else {
            action_ = MOVE;
            Hop(SHORT_HOP_SPEED);
        }
    }
}

void BrownMob::Hop(float speed) {
    next_action_time_ += Uniform(1.0f, 4.0f);
    // The upward kick is drawn separately from `speed`, which sets only the horizontal velocity
    // along the heading.
    velocity_.y += Uniform(4.0f, 8.0f);
    move_velocity_ = speed * ForwardOf(yaw_);
    SoundSystem::PlayAt(SoundSystem::ALIEN_JUMP, position_, false);
}

// The chase is re-checked every 1 to 1.5 s: a target 30 away is charged at 10 along the current
// yaw, which TrackTarget keeps turning; at 4 the mob explodes; past 50, or when the target is gone
// or dead, it gives up.
bool BrownMob::ReconsiderChase() {
    Entity* target = FindEntity(target_entity_id_);
    const float distance = target ? glm::distance(target->GetBodyPosition(), next_position_) : 0.0f;
    if (!target || target->IsDead() || distance > GIVE_UP_DISTANCE) {
        GiveUpTarget(action_);
        return false;
    }
    if (distance < EXPLODE_DISTANCE) {
        Explode(*target);
        return false;
    }
    move_velocity_ = CHARGE_SPEED * ForwardOf(yaw_);
    next_action_time_ += Uniform(1.0f, 1.5f);
    return true;
}

void BrownMob::Explode(Entity& target) {
    SoundSystem::PlayAt(SoundSystem::BLOCK_BREAK, position_, false);
    target.Damage(EXPLOSION_DAMAGE);
    if (Moon* moon = Moon::GetCurrentMoon()) moon->BrownMobExplode(next_position_);
    action_ = NONE;
    is_dead_ = true;
    health_ = 0;  // a copy stored before it is removed must not come back
}

void BrownMob::ApplyAction(float delta_time) {
    ApplyWanderAction(action_, move_velocity_, TURN_DEGREES_PER_SECOND, delta_time);
    if (action_ == CHASE) {
        HoldHorizontalVelocity(move_velocity_);
        TrackTarget(action_, target_entity_id_, delta_time);
    }
}

// A mob already chasing keeps its target; otherwise it targets the attacker and, because
// ApplyAction holds move_velocity_ during a chase, is pushed away from it at 5 until the next
// decision.
void BrownMob::NotifyOfAttacker(uint64_t attacker_id) {
    if (is_dead_ || action_ == CHASE) return;
    next_action_time_ += 1.0;
    target_entity_id_ = attacker_id;
    action_ = CHASE;
    Entity* attacker = FindEntity(attacker_id);
    if (!attacker) return;
    const glm::vec3 away(next_position_.x - attacker->GetBodyPosition().x, 0.0f, next_position_.z - attacker->GetBodyPosition().z);
    // An attacker straight above or below has no direction to push from.
    if (glm::length(away) > 0.0f) move_velocity_ = KNOCK_BACK_SPEED * glm::normalize(away);
}

void BrownMob::FixedUpdate() {
    // Only an idle mob is damped; moving and chasing ones have their x and z velocity set every
    // frame.
    if (action_ == NONE) DampOnGround();
}

void BrownMob::Render(const glm::mat4& view, const glm::mat4& projection) {
    CreatureModel& model = Model("brown_mob.png", [] { return CreatureModel::PartVertices{BrownMobBodyVertices()}; });
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), position_);
    matrix = glm::rotate(matrix, glm::radians(yaw_), glm::vec3(0.0f, 1.0f, 0.0f));
    // The box is scaled by the same numbers as the collision half extents.
    DrawSingleMesh(model.Part(0), glm::scale(matrix, glm::vec3(0.5f, 0.25f, 0.5f)), view, projection, PainColor());
}
