// player.h: Player, the entity the user steers (id 0): its first-person
// Camera, mouse look, fixed-step walking, jumping and jetpack lift, the
// spacesuit that absorbs damage, the inventory, item use (medkits, the drill's
// sound and motion, slug pistols, the Q drop), regeneration, jetpack energy,
// and PlayerData, its stored record. Main thread only. The entity manager
// owns it; the Moon keeps a plain pointer. Invariants: the camera's pitch
// stays within -89.8..89.8 and its eye sits 0.9 above the body's drawn
// position; a looping sound of the player plays only while it can act.
#pragma once

#include <algorithm>
#include <cstdint>

#include <glm/glm.hpp>

#include "camera.h"
#include "entity.h"
#include "first_person_view.h"
#include "inventory.h"
#include "item.h"

struct ActiveSound;

// Where a new moon puts the player's body (feet 0.9 lower, eye 0.9 higher).
inline constexpr glm::vec3 PLAYER_SPAWN_POSITION{16.0f, 113.6f, 16.0f};
constexpr float PLAYER_EYE_HEIGHT = 0.9f;
inline constexpr glm::vec3 PLAYER_BOX_EXTENTS{0.4f, 0.9f, 0.4f};  // a body 0.8 wide and 1.8 high
constexpr int PLAYER_MAX_HEALTH = 100;
constexpr int PLAYER_MAX_SUIT = 100;

// Walking speed limit for the power source in the suit's second slot.
float WalkSpeedLimit(ItemID power_source);

// The energy each jetpack holds.
struct JetpackTier {
    ItemID jetpack;
    int capacity;
};
inline constexpr JetpackTier JETPACK_TIERS[] = {
    {ItemID::jetpack_t1, 20},
    {ItemID::jetpack_t2, 40},
    {ItemID::jetpack_t3, 75},
};
// The most energy any jetpack holds: the most a stored record keeps.
constexpr int LARGEST_JETPACK_CAPACITY = std::ranges::max(JETPACK_TIERS, {}, &JetpackTier::capacity).capacity;

// Energy capacity of the jetpack in the suit's first slot (0 without one).
int JetpackCapacity(ItemID jetpack);
// Seconds between suit points for a power source; 0 when it gives none.
float SuitRegenInterval(ItemID power_source);

// The player's stored record: the raw 560-byte image of "player.dat".
struct PlayerData {
    int32_t health = PLAYER_MAX_HEALTH;
    int32_t suit_status = PLAYER_MAX_SUIT;
    int32_t jetpack_energy = 0;
    glm::vec3 position = PLAYER_SPAWN_POSITION;
    glm::vec2 camera_rotation{0.0f, -90.0f};  // pitch, yaw in degrees
    Inventory inventory{false};
};
static_assert(sizeof(PlayerData) == 560);

class Player : public Entity {
public:
    Player();
    ~Player() override;

    void Update(float delta_time) override;
    void FixedUpdate() override;
    // The entity pass has no body to draw for the player, whose camera sits
    // inside it: what the player sees of itself is RenderFirstPersonView's.
    void Render(const glm::mat4& /*view*/, const glm::mat4& /*projection*/) override {}
    // The arm and the held item in camera space, with the world's projection.
    // The moon draws them over the finished world, in depth of their own.
    void RenderFirstPersonView(const glm::mat4& projection);
    // Half the damage goes to the suit while it lasts; no hop.
    void Damage(int amount) override;

    bool IsInControl() const { return in_control_; }
    // In control and alive: only then does the player mine, build and use items.
    bool CanAct() const { return in_control_ && !is_dead_; }
    void EnableControl() { in_control_ = true; }
    // Takes the keys and mouse away; a flight ends and the looping sounds
    // stop, since a key released meanwhile would never be seen.
    void DisableControl();

    // Mouse look from this frame's mouse movement (only while in control).
    void UpdateCamera();
    // Turns the view by a mouse movement of `delta` (x right, y up).
    void Look(glm::dvec2 delta);
    Camera& GetCamera() { return camera_; }
    const Camera& GetCamera() const { return camera_; }

    void SetSuitStatus(int status) { suit_status_ = status; }
    int GetSuitStatus() const { return suit_status_; }
    void SetJetpackEnergy(int energy) { jetpack_energy_ = energy; }
    int GetJetpackEnergy() const { return jetpack_energy_; }
    int GetMaxJetpackEnergy() const;
    Inventory& GetInventory() { return inventory_; }
    const Inventory& GetInventory() const { return inventory_; }
    void SetInventory(const Inventory& inventory) { inventory_ = inventory; }
    void SetCameraRotation(glm::vec2 pitch_yaw);
    glm::vec2 GetCameraRotation() const { return {camera_.pitch, camera_.yaw}; }
    void SetCameraSensitivity(float sensitivity) { camera_.sensitivity = sensitivity; }
    bool IsFlying() const { return is_flying_; }
    // What the keys ask of this frame and whether the jetpack lifts, as
    // Update leaves them for the physics steps.
    void SetInputDirection(glm::vec3 direction) { input_direction_ = direction; }
    void SetFlying(bool flying) { is_flying_ = flying; }

    // Horizontal forward (cos yaw, 0, sin yaw) and right (-sin yaw, 0, cos yaw).
    glm::vec3 GetForward() const;
    glm::vec3 GetRight() const;

    PlayerData GetPlayerData() const;

private:
    float GetMaxMoveSpeed() const;
    bool CanRegenSuit() const;
    float GetSuitRegenInterval() const;
    void ApplyWalking();
    void TrackLanding();
    void AimCamera();

    void ReadWalkingKeys();
    void UseMedkit(ItemID selected);
    void UpdateJetpackKey(float dt);
    void UpdatePunch(ItemID selected, float dt);
    void UpdateDrill(ItemID selected, float dt);
    void UpdatePistol(ItemID selected, float dt);
    void FireSlug(ItemID pistol);
    void DropOneSelectedItem();
    void Regenerate(float dt);
    void UpdateJetpackEnergy(float dt);
    void MoveCamera(float dt);
    void EndFlight();
    void StopDrillSound();

    Camera camera_;
    Inventory inventory_{true};
    bool in_control_ = true;
    glm::vec3 input_direction_{0.0f};
    int suit_status_ = PLAYER_MAX_SUIT;
    int jetpack_energy_ = 20;
    bool was_grounded_ = false;
    float fall_time_ = 0.0f;
    bool is_flying_ = false;
    ActiveSound* drill_sound_ = nullptr;    // not owned
    ActiveSound* jetpack_sound_ = nullptr;  // not owned
    float time_since_last_health_update_ = 0.0f;
    float time_since_last_suit_update_ = 0.0f;
    float time_since_last_jetpack_update_ = 0.0f;
    float time_since_started_flying_ = 0.0f;

    FirstPersonView view_;
    FirstPersonPose pose_;
    float time_punching_ = 0.0f;
    float time_flying_ = 0.0f;
    float time_drilling_ = 0.0f;
    float time_charging_gun_ = 0.0f;
    float camera_bob_phase_ = 0.0f;
    float drill_bit_angular_speed_ = 0.0f;
};
