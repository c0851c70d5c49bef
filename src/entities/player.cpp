// player.cpp: see player.h. Main thread only.
#include "player.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "constants.h"
#include "dropped_item.h"
#include "input.h"
#include "moon.h"
#include "rng.h"
#include "slug.h"
#include "sound_system.h"
#include "step_clock.h"

namespace {

// Keeps pitch short of 90 degrees so forward never lines up with a vertical up vector, where the
// cross product that gives right would be zero.
constexpr float MAX_PITCH = 89.8f;
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float STEP = FIXED_DELTA_TIME;
constexpr float JUMP_SPEED = 3.5f;
constexpr float JETPACK_LIFT_SPEED = 6.0666666f;
// ApplyWalking snaps horizontal speeds below this to zero, so the ever smaller steps of drag end
// in a stop.
constexpr float STOP_SPEED = 0.01f;
constexpr float LANDING_SOUND_FALL_TIME = 2.0f;
constexpr float PAIN_TIME = 0.5f;

constexpr float JETPACK_START_DELAY = 0.5f;   // Space held this long before lifting
constexpr float JETPACK_DRAIN_INTERVAL = 0.055f;
constexpr float JETPACK_REFILL_INTERVAL = 1.0f;
constexpr float HEALTH_REGEN_INTERVAL = 5.0f;
constexpr float DROP_THROW_SPEED = 4.0f;
constexpr float PISTOL_CHARGE_SPEED = 10.0f;  // slug speed gained per second of charge
constexpr float PISTOL_MAX_SPEED = 40.0f;
constexpr int MEDKIT_HEAL = 25;
constexpr int MEDKIT_BONUS_MAX = 9;

constexpr int LEFT_BUTTON = GLFW_MOUSE_BUTTON_LEFT;
constexpr int RIGHT_BUTTON = GLFW_MOUSE_BUTTON_RIGHT;

// The arm punches with anything that is not a tool with its own motion.
bool IsPunching(ItemID selected) {
    // Drills and pistols have their own left-button motion; a right-button punch comes only with a
    // block selected.
    const bool left_swing = Input::IsMouseButtonHeld(LEFT_BUTTON) && !ItemIsDrill(selected) && !ItemIsPistol(selected);
    return left_swing || (Input::IsMouseButtonHeld(RIGHT_BUTTON) && ItemIsBlock(selected));
}

int PistolDamage(ItemID pistol) {
    switch (pistol) {
        case ItemID::slug_pistol_t3: return 52;
        case ItemID::slug_pistol_t2: return 36;
        default: return 20;
    }
}

// The moon's entity manager, when there is a moon to throw things into.
EntityManager* WorldEntities() {
    Moon* moon = Moon::GetCurrentMoon();
    return moon != nullptr ? &moon->GetEntityManager() : nullptr;
}

// Scales how fast a pistol charges: a tier-3 pistol reaches full slug speed in a quarter of tier
// 1's time.
int PistolTierFactor(ItemID pistol) {
    switch (pistol) {
        case ItemID::slug_pistol_t3: return 4;
        case ItemID::slug_pistol_t2: return 2;
        default: return 1;
    }
}

void StopSound(ActiveSound*& sound) {
    if (sound == nullptr) return;
    SoundSystem::Stop(sound);
    sound = nullptr;
}

bool MoonIsCreative() {
    const Moon* moon = Moon::GetCurrentMoon();
    return moon != nullptr && moon->GetSettings().is_creative;
}

}  // namespace

// Without a power source the limit is 3.5; ApplyWalking's drag makes this the speed the player
// settles at.
float WalkSpeedLimit(ItemID power_source) {
    switch (power_source) {
        case ItemID::battery: return 4.6654997f;
        case ItemID::energy_orb: return 9.3339157f;
        case ItemID::power_crystal: return 6.4150620f;
        default: return 3.5f;
    }
}

int JetpackCapacity(ItemID jetpack) {
    for (const JetpackTier& tier : JETPACK_TIERS)
        if (tier.jetpack == jetpack) return tier.capacity;
    return 0;
}

float SuitRegenInterval(ItemID power_source) {
    switch (power_source) {
        case ItemID::battery: return 3.3f;
        case ItemID::energy_orb: return 0.65f;
        case ItemID::power_crystal: return 1.35f;
        // The largest float stands for no regeneration; CanRegenSuit tests against it.
        default: return std::numeric_limits<float>::max();
    }
}

Player::Player() {
    type_ = EntityType::PLAYER;
    PlaceAt(PLAYER_SPAWN_POSITION);
    aabb_.extents = PLAYER_BOX_EXTENTS;
    health_ = PLAYER_MAX_HEALTH;
    // The eye is placed here directly, so it already sits above the body before any Update runs.
    camera_.position = PLAYER_SPAWN_POSITION + glm::vec3(0.0f, PLAYER_EYE_HEIGHT, 0.0f);
}

// A looping sound outlives nobody: the moon is gone once its player is.
Player::~Player() {
    StopSound(drill_sound_);
    StopSound(jetpack_sound_);
}

void Player::DisableControl() {
    in_control_ = false;
    EndFlight();
    StopDrillSound();
}

PlayerData Player::GetPlayerData() const {
    PlayerData data;
    data.health = health_;
    data.suit_status = suit_status_;
    data.jetpack_energy = jetpack_energy_;
    data.position = position_;
    data.camera_rotation = GetCameraRotation();
    data.inventory = inventory_;
    return data;
}

int Player::GetMaxJetpackEnergy() const { return JetpackCapacity(inventory_.spacesuit[0].item); }
bool Player::CanRegenSuit() const { return SuitRegenInterval(inventory_.spacesuit[1].item) < std::numeric_limits<float>::max(); }
float Player::GetSuitRegenInterval() const { return SuitRegenInterval(inventory_.spacesuit[1].item); }

// ---- mouse look -----------------------------------------------------------

void Player::UpdateCamera() {
    if (!in_control_) return;
    Look(Input::GetMouseDelta());
}

void Player::Look(glm::dvec2 delta) {
    // Yaw is never bounded and wraps through cos and sin; only pitch is clamped.
    camera_.yaw = static_cast<float>(camera_.yaw + delta.x * camera_.sensitivity);
    camera_.pitch = static_cast<float>(camera_.pitch + delta.y * camera_.sensitivity);
    camera_.pitch = std::clamp(camera_.pitch, -MAX_PITCH, MAX_PITCH);
    AimCamera();
}

void Player::AimCamera() {
    const float yaw = camera_.yaw * DEG_TO_RAD;
    // Shake tilts only this aiming; the stored pitch, which GetCameraRotation saves, never
    // includes it. Yaw 0 faces +x, and yaw -90 faces -z.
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

// ---- fixed-step movement --------------------------------------------------

float Player::GetMaxMoveSpeed() const {
    // On ice the limit rises by half while ApplyWalking cuts acceleration to 32, so drag falls
    // from about 22.9 to about 6.1 and the player is slower both to speed up and to stop.
    return WalkSpeedLimit(inventory_.spacesuit[1].item) * (is_on_ice_ ? 1.5f : 1.0f);
}

void Player::FixedUpdate() {
    ApplyWalking();
    // A jump happens only on a grounded step; until then the request stays set.
    if (is_jumping_ && is_grounded_) {
        SoundSystem::Play(SoundSystem::JUMP, false);
        velocity_.y = JUMP_SPEED;
        is_jumping_ = false;
    }
    // Set after the jump, so the lift replaces any jump speed: the jetpack fixes the vertical
    // speed rather than adding to it.
    if (is_flying_) velocity_.y = JETPACK_LIFT_SPEED;
    TrackLanding();
}

void Player::ApplyWalking() {
    // Drag is chosen so that input * accel equals v * drag exactly at the speed limit: without a
    // power source 80 / 3.5 gives about 22.9, and full input holds v at 3.5.
    const float accel = is_on_ice_ ? 32.0f : 80.0f;
    const float drag = accel / GetMaxMoveSpeed();
    // Only x and z change here; vertical speed is left to jumping and flight.
    for (int axis : {0, 2}) {
        float v = velocity_[axis];
        v += (input_direction_[axis] * accel - v * drag) * STEP;
        velocity_[axis] = std::fabs(v) < STOP_SPEED ? 0.0f : v;
    }
}

void Player::TrackLanding() {
    // A step that was grounded only records the new state, so the first airborne step adds no fall
    // time.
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
    pain_time_ = PAIN_TIME;
    // Damage is split in halves: 10 damage with the suit at 3 leaves the suit at 0 and takes 7
    // health; with a full suit, health loses 5.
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

// ---- the frame ------------------------------------------------------------

void Player::Update(float dt) {
    const ItemID selected = inventory_.GetSelectedItem();
    input_direction_ = glm::vec3(0.0f);
    // Pain fades only while alive, so a dead player's pain stays where it stopped.
    if (pain_time_ != 0.0f && !is_dead_) pain_time_ = std::max(pain_time_ - dt, 0.0f);
    // input_direction_ was just cleared, so without control the physics steps see no walking.
    if (CanAct()) {
        ReadWalkingKeys();
        // A Space press jumps only from the ground; holding Space past JETPACK_START_DELAY starts
        // the jetpack in UpdateJetpackKey.
        if (Input::IsKeyPressed(GLFW_KEY_SPACE) && is_grounded_) is_jumping_ = true;
        UseMedkit(selected);
        UpdateJetpackKey(dt);
        UpdatePunch(selected, dt);
        UpdateDrill(selected, dt);
        UpdatePistol(selected, dt);
        if (Input::IsKeyPressed(GLFW_KEY_Q)) DropOneSelectedItem();
    }
    // Jetpack energy and the camera keep updating even without control.
    if (!is_dead_) Regenerate(dt);
    UpdateJetpackEnergy(dt);
    MoveCamera(dt);
}

void Player::ReadWalkingKeys() {
    const glm::vec3 forward = GetForward();
    const glm::vec3 right = GetRight();
    if (Input::IsKeyHeld(GLFW_KEY_W)) input_direction_ += forward;
    if (Input::IsKeyHeld(GLFW_KEY_S)) input_direction_ -= forward;
    if (Input::IsKeyHeld(GLFW_KEY_A)) input_direction_ -= right;
    if (Input::IsKeyHeld(GLFW_KEY_D)) input_direction_ += right;
    // Diagonal keys end up with length 1 rather than about 1.41; opposite keys cancel to zero and
    // are not normalised, which would divide by zero.
    if (glm::length(input_direction_) > 0.0f) input_direction_ = glm::normalize(input_direction_);
}

// One medkit heals 25 to 34 points; at full health it stays in the hand.
void Player::UseMedkit(ItemID selected) {
    if (!Input::IsMouseButtonPressed(RIGHT_BUTTON) || selected != ItemID::medkit) return;
    if (health_ >= PLAYER_MAX_HEALTH) return;  // a medkit in the hand means a valid slot
    health_ = std::min(health_ + MEDKIT_HEAL + RNG().Range(0, MEDKIT_BONUS_MAX), PLAYER_MAX_HEALTH);
    // The stack is taken from row 0 at selected_hotbar_slot; once emptied it becomes a default
    // ItemStack.
    ItemStack& stack = inventory_.inventory[0][inventory_.selected_hotbar_slot];
    if (--stack.amount <= 0) stack = ItemStack{};
    SoundSystem::Play(SoundSystem::MEDKIT, false);
}

void Player::UpdateJetpackKey(float dt) {
    // The start delay builds only while energy is left; the lift and the looping sound begin once
    // it passes 0.5 s.
    if (Input::IsKeyHeld(GLFW_KEY_SPACE) && jetpack_energy_ > 0) {
        time_since_started_flying_ += dt;
        if (time_since_started_flying_ > JETPACK_START_DELAY) {
            is_flying_ = true;
            if (jetpack_sound_ == nullptr) jetpack_sound_ = SoundSystem::Play(SoundSystem::JETPACK, true);
        }
    } else if (Input::IsKeyReleased(GLFW_KEY_SPACE) || jetpack_energy_ <= 0) {
        EndFlight();
    }
}

void Player::EndFlight() {
    is_flying_ = false;
    time_since_started_flying_ = 0.0f;
    StopSound(jetpack_sound_);
}

void Player::StopDrillSound() { StopSound(drill_sound_); }

// The swing always finishes: released mid-swing, the arm goes on until it is back.
void Player::UpdatePunch(ItemID selected, float dt) {
    // Once released, the swing goes on until the extent drops under 0.01 near the end of a swing;
    // 0.2 * sin^2(7t) repeats every pi/7 s, about 0.45 s.
    if (!IsPunching(selected)) {
        if (time_punching_ == 0.0f) return;
        if (std::fabs(pose_.arm_extent) < 0.01f) {
            pose_.arm_extent = 0.0f;
            time_punching_ = 0.0f;
            return;
        }
    }
    time_punching_ += dt;
    const float swing = std::sin(7.0f * time_punching_);
    pose_.arm_extent = 0.2f * swing * swing;
}

void Player::UpdateDrill(ItemID selected, float dt) {
    // Switching away from a drill silences it at once.
    if (!ItemIsDrill(selected)) {
        StopDrillSound();
        return;
    }
    // The press frame only starts the sound; the motion begins on the next frame the button is
    // still held.
    if (Input::IsMouseButtonPressed(LEFT_BUTTON)) {
        if (drill_sound_ == nullptr)
            drill_sound_ = SoundSystem::Play(
                selected == ItemID::drill_t3 ? SoundSystem::DRILL3 : SoundSystem::DRILL, true);
    } else if (Input::IsMouseButtonHeld(LEFT_BUTTON)) {
        // From rest the arm reaches 0.2 in about 0.67 s; the bit's spin speed rises by 4 each
        // second up to 40 after 10 s.
        time_drilling_ += dt;
        const float shake = std::sin(40.0f * time_drilling_);
        pose_.arm_shake = 0.005f * shake * shake;
        pose_.arm_extent = std::clamp(pose_.arm_extent + 0.3f * dt, 0.0f, 0.2f);
        drill_bit_angular_speed_ = std::clamp(4.0f * time_drilling_, 0.0f, 40.0f);
        pose_.drill_bit_extent = std::clamp(pose_.drill_bit_extent + 0.0001f * time_drilling_, 0.0f, 0.2f);
        pose_.drill_bit_rotation = time_drilling_ * drill_bit_angular_speed_;
    } else if (Input::IsMouseButtonReleased(LEFT_BUTTON) || time_drilling_ != 0.0f) {
        StopDrillSound();
        pose_.arm_shake = 0.0f;
        if (std::fabs(pose_.arm_extent) < 0.01f) {
            pose_.arm_extent = pose_.drill_bit_extent = pose_.drill_bit_rotation = 0.0f;
        } else {
            // Here time_drilling_ holds only this frame's dt, so the rotation and the bit's
            // retraction below advance by one frame's worth.
            time_drilling_ = dt;
            pose_.arm_extent = std::clamp(pose_.arm_extent - 0.2f * dt, 0.0f, 2.0f);
            pose_.drill_bit_rotation += drill_bit_angular_speed_ * time_drilling_;
            pose_.drill_bit_extent = std::clamp(pose_.drill_bit_extent - 0.2f * time_drilling_, 0.0f, 0.2f);
        }
    }
}

void Player::UpdatePistol(ItemID selected, float dt) {
    if (!ItemIsPistol(selected)) return;
    // The charge runs k times faster than real time; dividing by k again below keeps the base's
    // vibration rate the same for every tier.
    const float k = static_cast<float>(PistolTierFactor(selected));
    if (Input::IsMouseButtonHeld(LEFT_BUTTON)) {
        time_charging_gun_ += dt * k;
        pose_.pistol_base_disp = 0.01f * std::sin(50.0f * time_charging_gun_ / k);
        const float u = std::min(10.0f * time_charging_gun_, 40.0f) * 0.5f + 1.0f;
        // u runs from 1 to 21 as the charge reaches 4, so the slide eases back from 0 to about
        // 0.31.
        pose_.pistol_slide_disp = 0.4f * (1.0f - 1.0f / std::sqrt(u));
    } else if (time_charging_gun_ != 0.0f) {
        FireSlug(selected);
        time_charging_gun_ = 0.0f;
        pose_.pistol_base_disp = pose_.pistol_slide_disp = 0.0f;
    }
}

// The longer the charge, the faster the slug: full speed (41) after 4 s of
// a tier-1 charge.
void Player::FireSlug(ItemID pistol) {
    EntityManager* entities = WorldEntities();
    if (entities == nullptr) return;
    // A tier-3 pistol held 1 s has a charge of 4 and so the same 41 as tier 1 after 4 s; a quick
    // tap still fires at about speed 1.
    const float speed = std::min(PISTOL_CHARGE_SPEED * time_charging_gun_, PISTOL_MAX_SPEED) + 1.0f;
    SlugData slug;
    slug.initial_position = camera_.position + camera_.forward;
    slug.initial_velocity = camera_.forward * speed;
    slug.source_id = id_;
    slug.damage = PistolDamage(pistol);
    entities->AddEntity(new Slug(slug));
    SoundSystem::Play(SoundSystem::LASER, false);
}

// Q throws one item of the selected stack forward; in creative mode the
// stack stays as it is.
void Player::DropOneSelectedItem() {
    EntityManager* entities = WorldEntities();
    const ItemID item = inventory_.GetSelectedItem();
    if (entities == nullptr || item == ItemID::none) return;
    ItemStack& stack = inventory_.inventory[0][inventory_.selected_hotbar_slot];
    if (stack.amount <= 0) return;
    // Spawned one unit ahead of the eye, along the normalised forward vector, and thrown at 4
    // units per second.
    auto* thrown = new DroppedItem({0, camera_.position + camera_.forward, item, 1, 0.0f});
    thrown->SetVelocity(camera_.forward * DROP_THROW_SPEED);
    entities->AddEntity(thrown);
    if (!inventory_.IsCreative() && --stack.amount <= 0) stack = ItemStack{};
}

// Each clock runs on while its rule is held (an empty suit, no power
// source), so the first point comes at once when the rule applies again.
void Player::Regenerate(float dt) {
    // Health gains only while the suit holds any charge: one point for each 5 s interval due.
    if (suit_status_ > 0) {
        const int points = TakeDueSteps(time_since_last_health_update_, dt, HEALTH_REGEN_INTERVAL);
        // Capping the points at the maximum before adding keeps a huge step count from overflowing
        // the sum; the clamp then keeps 0..100.
        if (points > 0) health_ = std::clamp(health_ + std::min(points, PLAYER_MAX_HEALTH), 0, PLAYER_MAX_HEALTH);
    } else {
        time_since_last_health_update_ += dt;
    }
    if (CanRegenSuit()) {
        const int points = TakeDueSteps(time_since_last_suit_update_, dt, GetSuitRegenInterval());
        if (points > 0) suit_status_ = std::clamp(suit_status_ + std::min(points, PLAYER_MAX_SUIT), 0, PLAYER_MAX_SUIT);
    } else {
        time_since_last_suit_update_ += dt;
    }
}

// A flight drains a point every 0.055 s; resting refills one a second. The
// energy never leaves 0..capacity, so taking the jetpack off empties it.
void Player::UpdateJetpackEnergy(float dt) {
    // Creative moons neither drain nor refill, and the clock does not advance.
    if (MoonIsCreative()) return;
    const float interval = is_flying_ ? JETPACK_DRAIN_INTERVAL : JETPACK_REFILL_INTERVAL;
    const int change = is_flying_ ? -1 : 1;
    const int capacity = GetMaxJetpackEnergy();
    // Past capacity + 1 steps the energy stands at an end whatever it was.
    const int steps = std::min(TakeDueSteps(time_since_last_jetpack_update_, dt, interval), capacity + 1);
    // Without a jetpack the capacity is 0, so the energy goes to 0 once any step is due.
    for (int step = 0; step < steps; ++step) jetpack_energy_ = std::min(std::max(jetpack_energy_ + change, 0), capacity);
}

void Player::MoveCamera(float dt) {
    // The bob phase advances 9.5 radians a second only while walking on the ground; standing still
    // freezes it, so the eye keeps its last offset.
    if (glm::length(input_direction_) > 0.0f && is_grounded_) {
        camera_bob_phase_ += 9.5f * dt;
        pose_.arm_bob = 0.01f * std::sin(camera_bob_phase_);
    }
    const float bob = std::sin(camera_bob_phase_);
    if (is_flying_) {
        time_flying_ += dt;
        // Half a degree of pitch shake at 80 radians a second, which AimCamera folds into forward
        // the next time it runs.
        camera_.shake = 0.5f * std::sin(80.0f * time_flying_);
    } else {
        time_flying_ = 0.0f;
        camera_.shake = 0.0f;
    }
    // The eye sits PLAYER_EYE_HEIGHT above the body, plus up to 0.04 of bob.
    camera_.position = {position_.x, position_.y + PLAYER_EYE_HEIGHT + 0.04f * bob, position_.z};
}

void Player::RenderFirstPersonView(const glm::mat4& projection) {
    const ItemID held = inventory_.GetSelectedItem();
    if (Input::IsMouseButtonPressed(RIGHT_BUTTON) && held == ItemID::camera && CanAct()) return;  // the screenshot's frame
    view_.Draw(projection, pose_, held, pain_time_);
}
