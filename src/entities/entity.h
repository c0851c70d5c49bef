// entity.h: Entity, the base of every object simulated in the world apart
// from the blocks, and EntityType, its one-byte kind tag (also the record tag
// of entity files, so the values are fixed). Entities live on the main
// thread; the EntityManager owns and deletes them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "aabb.h"
#include "frustum.h"

enum class EntityType : uint8_t {
    PLAYER = 0, SLUG, MINILIGHT, DROPPED_ITEM, GREEN_MOB, BROWN_MOB, BLUE_MOB, GIRAFFE, ASTRONAUT, TURRET,
};

// A stored clock that is not a finite, non-negative count of seconds (a
// damaged record) starts again from 0.
inline float SecondsOrZero(float seconds) { return std::isfinite(seconds) && seconds >= 0.0f ? seconds : 0.0f; }

class Entity {
public:
    Entity() = default;
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual void Update(float delta_time) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Render(const glm::mat4& view, const glm::mat4& projection) = 0;
    // Loses `amount` health and flashes; a survivor hops up, at 0 it dies.
    virtual void Damage(int amount);
    // Gains `amount` health up to 100.
    virtual void Heal(int amount);
    // Whether anything the entity draws may lie inside the view `frustum`;
    // the entity manager draws only those that may. A small entity draws
    // within a block of its drawn position.
    virtual bool MayBeSeen(const Plane* frustum) const;

    EntityType GetType() const { return type_; }
    size_t GetID() const { return id_; }
    AABB& GetAABB() { return aabb_; }
    // Two positions, never to be mixed up. The body is where the simulation
    // has the entity after the last physics step: collisions, placing, reach,
    // streaming and every creature's judgement go by it. The drawn position
    // trails it, interpolated between the last two steps for smooth pictures:
    // drawing, sound and the camera go by that.
    glm::vec3 GetBodyPosition() const { return next_position_; }
    void SetBodyPosition(const glm::vec3& position) { next_position_ = position; }
    glm::vec3 GetPrevBodyPosition() const { return prev_position_; }
    void SetPrevBodyPosition(const glm::vec3& position) { prev_position_ = position; }
    glm::vec3 GetDrawnPosition() const { return position_; }
    void SetDrawnPosition(const glm::vec3& position) { position_ = position; }
    // Puts the entity there at rest between steps: body, previous body, drawn
    // position and box all at once.
    void PlaceAt(const glm::vec3& position) { position_ = prev_position_ = next_position_ = aabb_.center = position; }
    glm::vec3 GetVelocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& velocity) { velocity_ = velocity; }
    bool IsDead() const { return is_dead_; }
    void SetIsDead(bool dead) { is_dead_ = dead; }
    bool IsOnIce() const { return is_on_ice_; }
    void SetIsOnIce(bool on_ice) { is_on_ice_ = on_ice; }
    bool IsJumping() const { return is_jumping_; }
    void SetJumping(bool jumping) { is_jumping_ = jumping; }
    bool IsGrounded() const { return is_grounded_; }
    void SetGrounded(bool grounded) { is_grounded_ = grounded; }
    bool CanBeDamaged() const { return can_be_damaged_; }
    int GetHealth() const { return health_; }
    void SetHealth(int health) { health_ = health; }
    bool IsDeathAnimationDone() const { return death_animation_done_; }

protected:
    friend class EntityManager;
    void SetID(size_t id) { id_ = id; }

    uint64_t id_ = 0;
    EntityType type_ = EntityType::PLAYER;
    AABB aabb_;
    glm::vec3 prev_position_{0.0f};  // the body before the last physics step
    glm::vec3 next_position_{0.0f};  // the body after it
    glm::vec3 position_{0.0f};       // drawn: between the two, by the step fraction left
    glm::vec3 velocity_{0.0f};
    int32_t health_ = 0;
    float pain_time_ = 0.0f;
    bool can_be_damaged_ = true;
    bool death_animation_done_ = false;
    bool is_dead_ = false;
    bool is_on_ice_ = false;
    bool is_jumping_ = false;
    bool is_grounded_ = false;
};
