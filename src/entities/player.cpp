// player.cpp: see player.h. Main thread only.
#include "player.h"

#include <algorithm>
#include <cmath>

#include "input.h"
#include "sound_system.h"

namespace {

constexpr float MAX_PITCH = 89.8f;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float STEP = 1.0f / 60.0f;
constexpr float JUMP_SPEED = 3.5f;
constexpr float JETPACK_LIFT_SPEED = 6.0666666f;
constexpr float STOP_SPEED = 0.01f;
constexpr float LANDING_SOUND_FALL_TIME = 2.0f;

}  // namespace

float WalkSpeedLimit(ItemID power_source) {
    switch (power_source) {
        case ItemID::battery: return 4.6654997f;
        case ItemID::energy_orb: return 9.3339157f;
        case ItemID::power_crystal: return 6.4150620f;
        default: return 3.5f;
    }
}

int JetpackCapacity(ItemID jetpack) {
    switch (jetpack) {
        case ItemID::jetpack_t1: return 20;
        case ItemID::jetpack_t2: return 40;
        case ItemID::jetpack_t3: return 75;
        default: return 0;
    }
}

Player::Player() {
    type_ = EntityType::PLAYER;
    position_ = prev_position_ = next_position_ = PLAYER_SPAWN_POSITION;
    aabb_.center = PLAYER_SPAWN_POSITION;
    aabb_.extents = {0.4f, 0.9f, 0.4f};
    health_ = 100;
    camera_.position = PLAYER_SPAWN_POSITION + glm::vec3(0.0f, PLAYER_EYE_HEIGHT, 0.0f);
}

void Player::Update(float) { camera_.position = position_ + glm::vec3(0.0f, PLAYER_EYE_HEIGHT, 0.0f); }

void Player::Render(const glm::mat4&, const glm::mat4&) {}

void Player::UpdateCamera() {
    if (!in_control_) return;
    Look(Input::GetMouseDelta());
}

void Player::Look(glm::dvec2 delta) {
    camera_.yaw = static_cast<float>(camera_.yaw + delta.x * camera_.sensitivity);
    camera_.pitch = static_cast<float>(camera_.pitch + delta.y * camera_.sensitivity);
    camera_.pitch = std::clamp(camera_.pitch, -MAX_PITCH, MAX_PITCH);
    AimCamera();
}

void Player::AimCamera() {
    const float yaw = camera_.yaw * DEG_TO_RAD;
    const float pitch = (camera_.pitch + camera_.shake) * DEG_TO_RAD;
    camera_.forward = glm::normalize(
        glm::vec3(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)));
    camera_.right = glm::normalize(glm::cross(camera_.forward, camera_.up));
}

void Player::SetCameraRotation(glm::vec2 pitch_yaw) {
    camera_.pitch = pitch_yaw.x;
    camera_.yaw = pitch_yaw.y;
    AimCamera();
}

glm::vec3 Player::GetForward() const {
    const float yaw = camera_.yaw * DEG_TO_RAD;
    return {std::cos(yaw), 0.0f, std::sin(yaw)};
}

glm::vec3 Player::GetRight() const {
    const float yaw = camera_.yaw * DEG_TO_RAD;
    return {-std::sin(yaw), 0.0f, std::cos(yaw)};
}

float Player::GetMaxMoveSpeed() const { return WalkSpeedLimit(power_source_) * (is_on_ice_ ? 1.5f : 1.0f); }

void Player::FixedUpdate() {
    ApplyWalking();
    if (is_jumping_ && is_grounded_) {
        SoundSystem::Play(SoundSystem::JUMP, false);
        velocity_.y = JUMP_SPEED;
        is_jumping_ = false;
    }
    if (is_flying_) velocity_.y = JETPACK_LIFT_SPEED;
    TrackLanding();
}

void Player::ApplyWalking() {
    const float accel = is_on_ice_ ? 32.0f : 80.0f;
    const float drag = accel / GetMaxMoveSpeed();
    for (int axis : {0, 2}) {
        float v = velocity_[axis];
        v += (input_direction_[axis] * accel - v * drag) * STEP;
        velocity_[axis] = std::fabs(v) < STOP_SPEED ? 0.0f : v;
    }
}

void Player::TrackLanding() {
    if (was_grounded_) {
        was_grounded_ = is_grounded_;
    } else if (is_grounded_) {
        if (fall_time_ >= LANDING_SOUND_FALL_TIME) SoundSystem::Play(SoundSystem::LAND, false);
        fall_time_ = 0.0f;
        was_grounded_ = true;
    } else {
        fall_time_ += STEP;
    }
}

void Player::Damage(int amount) {
    pain_time_ = 0.5f;
    const int half = amount / 2;
    const int absorbed = std::min(half, suit_status_);
    suit_status_ -= absorbed;
    health_ -= 2 * half - absorbed;
    SoundSystem::Play(SoundSystem::HURT, false);
    if (health_ <= 0) {
        health_ = 0;
        is_dead_ = true;
    }
}
