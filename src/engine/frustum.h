// frustum.h: the six planes of a view frustum and the test of a chunk column
// against them. Pure functions, safe on any thread.
#pragma once

#include <array>

#include <glm/glm.hpp>

struct Plane {
    glm::vec3 normal{0.0f};
    float d = 0.0f;
};
using Frustum = std::array<Plane, 6>;  // left, right, bottom, top, near, far

void GetFrustumPlanes(const glm::mat4& view_proj, Plane* frustum);
bool ChunkInFrustum(const Plane* frustum, float chunk_min_x, float chunk_min_z);
