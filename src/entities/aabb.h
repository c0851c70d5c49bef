// aabb.h: AABB, an entity's axis-aligned box: centre and half sizes in world
// blocks. Plain data, main thread only (it belongs to an entity).
#pragma once

#include <glm/glm.hpp>

struct AABB {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
};
