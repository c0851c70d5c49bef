// box_faces.cpp: see box_faces.h.
#include "box_faces.h"

#include <algorithm>
#include <array>

namespace {

// The axes of one face: which axis the face is normal to, which end of the box it lies at, and two
// unit tangents spanning it. Each tangent pair is ordered so that cross(u, v) points away from the
// box. For example, for POS_Y, (1,0,0) × (0,0,-1) gives (0,1,0).
struct FaceFrame {
    int normal_axis;
    bool positive;
    glm::vec3 u;  // first tangent; cross(u, v) is the outward normal
    glm::vec3 v;
};

FaceFrame FrameOf(BoxFace face) {
    switch (face) {
        case BoxFace::POS_X: return {0, true, {0, 0, -1}, {0, 1, 0}};
        case BoxFace::NEG_X: return {0, false, {0, 0, 1}, {0, 1, 0}};
        case BoxFace::POS_Y: return {1, true, {1, 0, 0}, {0, 0, -1}};
        case BoxFace::NEG_Y: return {1, false, {1, 0, 0}, {0, 0, 1}};
        case BoxFace::POS_Z: return {2, true, {1, 0, 0}, {0, 1, 0}};
        case BoxFace::NEG_Z: return {2, false, {-1, 0, 0}, {0, 1, 0}};
    }
    // Reached only by a value outside the six enumerators, which gets the POS_Z frame.
    return {2, true, {1, 0, 0}, {0, 1, 0}};
}

// The fraction of the way from `low` to `high` that `p` lies along `axis`. A flat box (zero
// extent) gives 0 rather than dividing by zero.
float Along(const glm::vec3& p, const glm::vec3& low, const glm::vec3& high, int axis) {
    const float extent = high[axis] - low[axis];
    return extent == 0.0f ? 0.0f : (p[axis] - low[axis]) / extent;
}

}  // namespace

void AppendBoxFace(std::vector<float>& vertices, glm::vec3 low, glm::vec3 high, BoxFace face,
                   const FaceTexture& texture) {
    const FaceFrame frame = FrameOf(face);
    glm::vec3 face_center = (low + high) * 0.5f;
    // Moves the centre onto the face's own side. For example, POS_X with low (0,0,0) and high
    // (2,4,6) gives the face centre (2,2,3).
    face_center[frame.normal_axis] = frame.positive ? high[frame.normal_axis] : low[frame.normal_axis];
    const glm::vec3 half = (high - low) * 0.5f;
    // Multiplying the unit tangent by half the box's size keeps only the half extent along that
    // tangent's axis, with its sign. In the example, du = (0,0,-3) and dv = (0,2,0).
    const glm::vec3 du = frame.u * half;
    const glm::vec3 dv = frame.v * half;
    // The corners go counter-clockwise around the outward normal, so the triangles 0-1-2 and 2-3-0
    // below face outward.
    const std::array<glm::vec3, 4> corners = {face_center - du - dv, face_center + du - dv, face_center + du + dv,
                                              face_center - du + dv};
    for (int corner : {0, 1, 2, 2, 3, 0}) {
        const glm::vec3& p = corners[corner];
        // The texture coordinates come from the corner's position on the chosen world axes, not
        // from the corner's order. In the example, corner 0 is (2,0,6), so a u that follows z is
        // at_high.x.
        const float u = glm::mix(texture.at_low.x, texture.at_high.x, Along(p, low, high, texture.u_axis));
        const float v = glm::mix(texture.at_low.y, texture.at_high.y, Along(p, low, high, texture.v_axis));
        vertices.insert(vertices.end(), {p.x, p.y, p.z, u, v});
    }
}

std::vector<float> TexturedCube(float half) {
    std::vector<float> vertices;
    // 6 faces of 6 vertices each.
    vertices.reserve(36 * FLOATS_PER_TEXTURED_VERTEX);
    const glm::vec3 low(-half), high(half);
    // {2, 1}: u follows z and v follows y, covering the texture from (0,0) to (1,1) across the
    // face.
    AppendBoxFace(vertices, low, high, BoxFace::POS_X, {2, 1});
    AppendBoxFace(vertices, low, high, BoxFace::NEG_X, {2, 1});
    AppendBoxFace(vertices, low, high, BoxFace::POS_Y, {0, 2});
    AppendBoxFace(vertices, low, high, BoxFace::NEG_Y, {0, 2});
    AppendBoxFace(vertices, low, high, BoxFace::POS_Z, {0, 1});
    AppendBoxFace(vertices, low, high, BoxFace::NEG_Z, {0, 1});
    return vertices;
}

void ReverseWinding(std::vector<float>& vertices) {
    constexpr size_t TRIANGLE = 3 * FLOATS_PER_TEXTURED_VERTEX;
    // Stepping by whole triangles of 15 floats. Trailing floats too few for a triangle are left as
    // they are.
    for (size_t t = 0; t + TRIANGLE <= vertices.size(); t += TRIANGLE) {
        float* second = vertices.data() + t + FLOATS_PER_TEXTURED_VERTEX;
        // Swaps the second and third vertices, so A, B, C becomes A, C, B and the facing flips.
        std::swap_ranges(second, second + FLOATS_PER_TEXTURED_VERTEX, second + FLOATS_PER_TEXTURED_VERTEX);
    }
}
