// frustum.h: the six planes of a view frustum and the tests of boxes against
// them: a chunk column, or any axis-aligned box (an entity's drawn box).
// Pure functions, safe on any thread.
// Invariant: a test rejects a box only when all of it lies outside one plane,
// so a box that is partly visible is always kept.
#pragma once

#include <array>

#include <glm/glm.hpp>

struct Plane {
    glm::vec3 normal{0.0f};
    float d = 0.0f;
};
using Frustum = std::array<Plane, 6>;  // left, right, bottom, top, near, far

void GetFrustumPlanes(const glm::mat4& view_proj, Plane* frustum);
// Whether the box from `low` to `high` may be visible: false only when its
// corner farthest along some plane's normal lies outside that plane (a corner
// exactly on a plane counts as inside).
bool BoxInFrustum(const Plane* frustum, glm::vec3 low, glm::vec3 high);
// The column of the chunk whose lowest corner is (chunk_min_x, 0, chunk_min_z).
bool ChunkInFrustum(const Plane* frustum, float chunk_min_x, float chunk_min_z);
