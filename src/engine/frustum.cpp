// frustum.cpp: see frustum.h.
#include "frustum.h"

#include "constants.h"

void GetFrustumPlanes(const glm::mat4& view_proj, Plane* frustum) {
    // glm matrices are column-major, so view_proj[c][i] is column c, row i, and this gathers the
    // i-th row across all four columns.
    const auto row = [&](int i) {
        return glm::vec4(view_proj[0][i], view_proj[1][i], view_proj[2][i], view_proj[3][i]);
    };
    const glm::vec4 r3 = row(3);
    for (int k = 0; k < 6; ++k) {
        // Even k adds and odd k subtracts row k / 2: k = 0 gives row 3 + row 0 (left), k = 1 gives
        // row 3 - row 0 (right), and k = 4 and 5 use row 2 (near, far).
        const float s = (k % 2 == 0) ? 1.0f : -1.0f;
        const glm::vec4 p = r3 + s * row(k / 2);
        // Dividing by the normal's length makes dot(normal, point) + d a true signed distance.
        const float length = glm::length(glm::vec3(p));
        frustum[k].normal = glm::vec3(p) / length;
        frustum[k].d = p.w / length;
    }
}

bool BoxInFrustum(const Plane* frustum, glm::vec3 low, glm::vec3 high) {
    for (int k = 0; k < 6; ++k) {
        const glm::vec3& n = frustum[k].normal;
        // On each axis this takes the box corner farthest along the normal.
        const glm::vec3 corner(n.x < 0.0f ? low.x : high.x, n.y < 0.0f ? low.y : high.y, n.z < 0.0f ? low.z : high.z);
        // If even that corner is behind the plane, the whole box is.
        if (glm::dot(n, corner) + frustum[k].d < 0.0f) return false;
    }
    return true;
}

bool ChunkInFrustum(const Plane* frustum, float chunk_min_x, float chunk_min_z) {
    // The column spans the full height, from y = 0 up to WORLD_HEIGHT_LIMIT.
    return BoxInFrustum(frustum, {chunk_min_x, 0.0f, chunk_min_z},
                        {chunk_min_x + CHUNK_SIZE, static_cast<float>(WORLD_HEIGHT_LIMIT), chunk_min_z + CHUNK_SIZE});
}
