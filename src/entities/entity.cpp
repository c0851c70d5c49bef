// entity.cpp: see entity.h. Main thread only.
#include "entity.h"

#include <algorithm>

namespace {

constexpr float PAIN_SECONDS = 0.5f;
constexpr float HURT_HOP_SPEED = 2.0f;
constexpr int MAX_HEALTH = 100;
// Items, slugs and minilight plates draw within this of their drawn position.
constexpr float SMALL_ENTITY_DRAW_REACH = 1.0f;

}  // namespace

void Entity::Damage(int amount) {
    health_ -= amount;
    pain_time_ = PAIN_SECONDS;
    if (health_ > 0) {
        velocity_.y += HURT_HOP_SPEED;
    } else {
        health_ = 0;
        is_dead_ = true;
    }
}

void Entity::Heal(int amount) { health_ = std::min(health_ + amount, MAX_HEALTH); }

bool Entity::MayBeSeen(const Plane* frustum) const {
    const glm::vec3 reach(SMALL_ENTITY_DRAW_REACH);
    return BoxInFrustum(frustum, position_ - reach, position_ + reach);
}
