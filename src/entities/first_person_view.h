// first_person_view.h: the player's own arm and the item in its hand, drawn
// in camera space over the world: the arm, the drill (body and spinning
// bit), the slug pistol (body and slide), the icon of a flat item and a
// small cube of a block item. Main thread only; the meshes are made at the
// first draw, so a Player exists and runs without a display.
// Invariant: the sprite and block meshes show the last item they were built
// for and are rebuilt only when the held item changes.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "item.h"

// Where the arm and the held item stand this frame (set by Player::Update).
struct FirstPersonPose {
    float arm_extent = 0.0f;          // pushed forward by punching and drilling
    float arm_bob = 0.0f;             // vertical bob of walking
    float arm_shake = 0.0f;           // sideways shake while drilling
    float drill_bit_extent = 0.0f;    // how far the bit sticks out
    float drill_bit_rotation = 0.0f;  // spin angle of the bit, radians
    float pistol_base_disp = 0.0f;    // jitter of the pistol while charging
    float pistol_slide_disp = 0.0f;   // how far the slide is pulled back
};

// Model matrices of the first-person parts, in camera space.
glm::mat4 ArmModel(const FirstPersonPose& pose);
glm::mat4 DrillBaseModel(const FirstPersonPose& pose);
glm::mat4 DrillBitModel(const FirstPersonPose& pose);
glm::mat4 PistolBaseModel(const FirstPersonPose& pose);
glm::mat4 PistolSlideModel(const FirstPersonPose& pose);
glm::mat4 SpriteModel(const FirstPersonPose& pose);
glm::mat4 HeldBlockModel(const FirstPersonPose& pose);

class FirstPersonView {
public:
    FirstPersonView();
    ~FirstPersonView();
    FirstPersonView(const FirstPersonView&) = delete;
    FirstPersonView& operator=(const FirstPersonView&) = delete;

    // Draws the arm and `held` with the world's projection; the view turns
    // red while `pain_time` is above 0.
    void Draw(const glm::mat4& projection, const FirstPersonPose& pose, ItemID held, float pain_time);

private:
    struct Models;
    void ShowSprite(ItemID item);
    void ShowBlock(ItemID item);

    std::unique_ptr<Models> models_;
    ItemID last_held_sprite_ = ItemID::none;
    ItemID last_held_block_ = ItemID::none;
};
