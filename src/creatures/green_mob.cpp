// green_mob.cpp: see green_mob.h. Main thread only.
#include "green_mob.h"

#include <glm/gtc/matrix_transform.hpp>

#include "dropped_item.h"
#include "sound_system.h"

namespace {

// These are half extents: scaling the -1..1 template by them gives a one-block cube.
constexpr glm::vec3 HALF_SIZE{0.5f, 0.5f, 0.5f};
// The cube at any heading: half its side's diagonal across, half its side up
// and down; tilting about its centre, at most half its diagonal each way.
constexpr DrawReaches DRAW_REACHES{{0.75f, 0.55f, 0.55f}, {0.9f, 0.75f, 0.75f}};
// The rate is in degrees because this mob's yaw is kept in degrees.
constexpr float TURN_DEGREES_PER_SECOND = 175.0f;
constexpr float LONG_HOP_SPEED = 5.0f;
constexpr float SHORT_HOP_SPEED = 0.5f;

}  // namespace

GreenMob::GreenMob(const GreenMobData& data)
    : Creature(EntityType::GREEN_MOB, data.id, data.position, HALF_SIZE, DRAW_REACHES, data.health, data.yaw) {}

GreenMobData GreenMob::GetGreenMobData() const { return {id_, position_, yaw_, health_, {}}; }

void GreenMob::Update(float delta_time) {
    StartFrame(delta_time, YawUnit::DEGREES);
    if (ActionTimeUp()) {
        // The hop's horizontal push is cleared before each new decision, so a finished hop does
        // not keep carrying the mob.
        move_velocity_ = glm::vec3(0.0f);
        DecideWandering(action_, [this] { ChooseAction(); });
    }
    if (is_dead_) {
        StopHorizontally();
        FallOver(delta_time);
        // TakePendingDrop sets its flag on the first success, so the biogel appears at most once,
        // whether this call or the free TakePendingDrop gets it first.
        if (DroppedItem* drop = TakePendingDrop()) AddToWorld(drop);
        EndDeathAnimationWhenDue();
    } else {
        ApplyWanderAction(action_, move_velocity_, TURN_DEGREES_PER_SECOND, delta_time);
    }
}

DroppedItem* GreenMob::TakePendingDrop() {
    if (!is_dead_ || dropped_biogel_) return nullptr;
    dropped_biogel_ = true;
    // Each mob draws 1 to 3 biogel.
    return MakeDrop(ItemID::biogel, Uniform(1, 3));
}

void GreenMob::ChooseAction() {
    // Below 0.3 a long hop; 0.3 to 0.7 a turn (left under 0.5); 0.7 to 0.9 a short hop; above
    // that, no new action is set.
    const float chance = Uniform(0.0f, 1.0f);
    if (chance < 0.3f) {
        Hop(LONG_HOP_SPEED);
    } else if (chance < 0.7f) {
        StartTurn(action_, chance < 0.5f ? ROTATE_LEFT : ROTATE_RIGHT, 0.5f);
    } else if (chance < 0.9f) {
        Hop(SHORT_HOP_SPEED);
    }
}

void GreenMob::Hop(float speed) {
    action_ = MOVE;
    next_action_time_ += Uniform(1.0f, 4.0f);
    // An upward kick of 4 to 10 is added to the current vertical speed.
    velocity_.y = static_cast<float>(static_cast<double>(velocity_.y) + Uniform(4.0, 10.0));
    // yaw_ is in degrees, hence the conversion before taking the heading; the speed of 5 or 0.5
    // then scales it.
    move_velocity_ = speed * HeadingForward(glm::radians(yaw_));
    SoundSystem::PlayAt(SoundSystem::ALIEN_JUMP, position_, false);
}

void GreenMob::FixedUpdate() {
    // Damping runs only while the mob is idle, so hops and turns are left alone.
    if (action_ == NONE) DampOnGround();
}

void GreenMob::Render(const glm::mat4& view, const glm::mat4& projection) {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), position_);
    model = glm::rotate(model, glm::radians(yaw_), {0.0f, 1.0f, 0.0f});
    // The roll about z comes after the yaw, so any tilt is about the mob's own forward-facing
    // frame.
    model = glm::rotate(model, glm::radians(roll_), {0.0f, 0.0f, 1.0f});
    model = glm::scale(model, HALF_SIZE);
    DrawSingleMesh(Model("green_mob.png", BandedCubeParts).Part(0), model, view, projection, PainColor());
}
