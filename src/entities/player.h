// player.h: Player, the entity the user steers (id 0), with its first-person
// Camera, mouse look, fixed-step walking, jumping and jetpack lift, and the
// spacesuit that absorbs damage. Main thread only. The entity manager owns it;
// the Moon keeps a plain pointer. Invariant: the camera's pitch stays within
// -89.8..89.8 and its eye sits 0.9 above the body's drawn position.
#pragma once

#include <glm/glm.hpp>

#include "camera.h"
#include "entity.h"
#include "inventory.h"
#include "item.h"

// Where a new moon puts the player's body (feet 0.9 lower, eye 0.9 higher).
inline constexpr glm::vec3 PLAYER_SPAWN_POSITION{16.0f, 113.6f, 16.0f};
constexpr float PLAYER_EYE_HEIGHT = 0.9f;

// Walking speed limit for the power source in the suit's second slot.
float WalkSpeedLimit(ItemID power_source);
// Energy capacity of the jetpack in the suit's first slot (0 without one).
int JetpackCapacity(ItemID jetpack);

class Player : public Entity {
public:
    Player();

    void Update(float delta_time) override;
    void FixedUpdate() override;
    void Render(const glm::mat4& view, const glm::mat4& projection) override;
    // Half the damage goes to the suit while it lasts; no hop.
    void Damage(int amount) override;

    bool IsInControl() const { return in_control_; }
    void EnableControl() { in_control_ = true; }
    void DisableControl() { in_control_ = false; }

    // Mouse look from this frame's mouse movement (only while in control).
    void UpdateCamera();
    // Turns the view by a mouse movement of `delta` (x right, y up).
    void Look(glm::dvec2 delta);
    Camera& GetCamera() { return camera_; }
    Inventory& GetInventory() { return inventory_; }

    void SetSuitStatus(int status) { suit_status_ = status; }
    int GetSuitStatus() const { return suit_status_; }
    void SetJetpackEnergy(int energy) { jetpack_energy_ = energy; }
    int GetJetpackEnergy() const { return jetpack_energy_; }
    void SetCameraRotation(glm::vec2 pitch_yaw);
    glm::vec2 GetCameraRotation() const { return {camera_.pitch, camera_.yaw}; }
    void SetCameraSensitivity(float sensitivity) { camera_.sensitivity = sensitivity; }
    void SetInputDirection(glm::vec3 direction) { input_direction_ = direction; }
    void SetFlying(bool flying) { is_flying_ = flying; }

    // Horizontal forward (cos yaw, 0, sin yaw) and right (-sin yaw, 0, cos yaw).
    glm::vec3 GetForward() const;
    glm::vec3 GetRight() const;

private:
    float GetMaxMoveSpeed() const;
    void ApplyWalking();
    void TrackLanding();
    void AimCamera();

    Camera camera_;
    bool in_control_ = true;
    glm::vec3 input_direction_{0.0f};
    int suit_status_ = 100;
    int jetpack_energy_ = 20;
    bool was_grounded_ = false;
    float fall_time_ = 0.0f;
    bool is_flying_ = false;
    ItemID power_source_ = ItemID::none;  // the suit's second slot
    Inventory inventory_;
};
