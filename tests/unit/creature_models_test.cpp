// The creatures' meshes without a window: vertex counts, faces wound outward,
// every face on its texture rectangle; the astronaut's colours and figure.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astronaut_model.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "giraffe.h"

namespace {

// A rectangle in texture space: left and right along u, bottom and top along v.
struct Rect {
    float left, right, bottom, top;
};

// Reads the first three floats of vertex i, which hold its position.
glm::vec3 VertexPosition(const std::vector<float>& v, int i) {
    return {v[i * MOB_VERTEX_FLOATS], v[i * MOB_VERTEX_FLOATS + 1], v[i * MOB_VERTEX_FLOATS + 2]};
}
// Reads the fourth and fifth floats of vertex i, which hold its texture coordinates.
glm::vec2 VertexUV(const std::vector<float>& v, int i) {
    return {v[i * MOB_VERTEX_FLOATS + 3], v[i * MOB_VERTEX_FLOATS + 4]};
}

// Every triangle faces away from the box's centre.
void ExpectOutwardWinding(const std::vector<float>& v, glm::vec3 centre, const std::string& name) {
    // Takes the vertices three at a time as triangles. This only works for a convex shape around
    // `centre`, because each triangle's centroid is measured from that point.
    const int count = static_cast<int>(v.size()) / MOB_VERTEX_FLOATS;
    for (int t = 0; t < count; t += 3) {
        const glm::vec3 a = VertexPosition(v, t), b = VertexPosition(v, t + 1), c = VertexPosition(v, t + 2);
        const glm::vec3 normal = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f - centre), 0.0f) << name << " triangle " << t / 3;
    }
}

// The face's six corners cover exactly its rectangle, each on a corner of it.
void ExpectFaceOnRect(const std::vector<float>& v, int face, Rect r, const std::string& name) {
    // The starting values 9 and -9 lie outside any texture coordinate from 0 to 1, so the first
    // vertex replaces them.
    float min_u = 9, max_u = -9, min_v = 9, max_v = -9;
    // Face `face` takes the six vertices from face * 6. Only the smallest and largest u and v are
    // compared with the rectangle.
    for (int i = face * 6; i < face * 6 + 6; ++i) {
        const glm::vec2 uv = VertexUV(v, i);
        min_u = std::min(min_u, uv.x), max_u = std::max(max_u, uv.x);
        min_v = std::min(min_v, uv.y), max_v = std::max(max_v, uv.y);
    }
    EXPECT_FLOAT_EQ(min_u, r.left) << name << " face " << face;
    EXPECT_FLOAT_EQ(max_u, r.right) << name << " face " << face;
    EXPECT_FLOAT_EQ(min_v, r.bottom) << name << " face " << face;
    EXPECT_FLOAT_EQ(max_v, r.top) << name << " face " << face;
}

struct BoxCase {
    std::string name;
    std::vector<float> vertices;
    bool leg;
    // Faces are listed in this order, which is also the order in which the meshes emit them.
    Rect faces[6];  // +Z, -Z, -X, +X, +Y, -Y
};

}  // namespace

TEST(CreatureModels, BoxMeshesMatchTheirTextureLayouts) {
    const Rect brown_side{0, 1, 1 / 2.0f, 2 / 3.0f};
    const Rect g_leg{1 / 2.0f, 5 / 8.0f, 7 / 25.0f, 3 / 5.0f}, g_leg_end{1 / 2.0f, 5 / 8.0f, 7 / 25.0f, 8 / 25.0f};
    const Rect g_neck{5 / 8.0f, 1, 0, 47 / 50.0f};
    const Rect body_side{2 / 3.0f, 1, 0, 3 / 7.0f}, limb{19 / 24.0f, 7 / 8.0f, 1 / 4.0f, 11 / 28.0f};
    const Rect pistol_small{0, 1 / 24.0f, 3 / 4.0f, 11 / 14.0f};
    const BoxCase cases[] = {
        {"brown body", BrownMobBodyVertices(), false,
         {{0, 1, 1 / 3.0f, 1 / 2.0f}, brown_side, brown_side, brown_side, {0, 1, 2 / 3.0f, 1}, {0, 1, 0, 1 / 3.0f}}},
        {"blue leg", BlueMobMeshVertices(BLUE_MOB_LEG), true,
         {{0, 1 / 4.0f, 0, 0.3f}, {0, 1 / 4.0f, 0, 0.3f}, {0, 1 / 4.0f, 0, 0.3f}, {0, 1 / 4.0f, 0, 0.3f},
          {0, 1 / 4.0f, 0, 0.3f}, {0, 1 / 4.0f, 0, 0.3f}}},
        {"blue body", BlueMobMeshVertices(BLUE_MOB_BODY), false,
         {{0, 1 / 2.0f, 0.3f, 1},
          {1 / 2.0f, 1, 0, 2 / 3.0f},
          {1 / 2.0f, 3 / 4.0f, 0, 2 / 3.0f},
          {1 / 2.0f, 3 / 4.0f, 0, 2 / 3.0f},
          {1 / 2.0f, 1, 0, 4 / 27.0f},
          {1 / 2.0f, 1, 0, 4 / 27.0f}}},
        {"giraffe leg", GiraffeMeshVertices(GIRAFFE_LEG), true, {g_leg, g_leg, g_leg, g_leg, g_leg_end, g_leg_end}},
        {"giraffe neck", GiraffeMeshVertices(GIRAFFE_NECK), false,
         {{5 / 8.0f, 1, 0, 1}, g_neck, g_neck, g_neck, g_neck, g_neck}},
        {"giraffe body", GiraffeMeshVertices(GIRAFFE_BODY), false,
         {{0, 1 / 2.0f, 7 / 25.0f, 2 / 5.0f},
          {0, 1 / 2.0f, 7 / 25.0f, 2 / 5.0f},
          {0, 5 / 8.0f, 4 / 25.0f, 7 / 25.0f},
          {0, 5 / 8.0f, 4 / 25.0f, 7 / 25.0f},
          {0, 5 / 8.0f, 0, 4 / 25.0f},
          {0, 5 / 8.0f, 0, 4 / 25.0f}}},
        {"astronaut body", AstronautMeshVertices(ASTRONAUT_BODY), false,
         {{1 / 3.0f, 2 / 3.0f, 0, 3 / 7.0f}, body_side, body_side, body_side, body_side, body_side}},
        {"astronaut limb", AstronautMeshVertices(ASTRONAUT_LIMB), false, {limb, limb, limb, limb, limb, limb}},
        {"astronaut backpack", AstronautMeshVertices(ASTRONAUT_BACKPACK), false,
         {{0, 1 / 3.0f, 0, 3 / 7.0f},
          {0, 1 / 3.0f, 0, 3 / 7.0f},
          {0, 1 / 6.0f, 0, 3 / 7.0f},
          {0, 1 / 6.0f, 0, 3 / 7.0f},
          {0, 1 / 12.0f, 0, 3 / 14.0f},
          {0, 1 / 12.0f, 0, 3 / 14.0f}}},
        {"astronaut pistol", AstronautMeshVertices(ASTRONAUT_PISTOL), false,
         {{0, 1 / 6.0f, 5 / 7.0f, 6 / 7.0f},
          pistol_small,
          {1 / 24.0f, 1 / 12.0f, 3 / 4.0f, 11 / 14.0f},
          {1 / 24.0f, 1 / 12.0f, 3 / 4.0f, 11 / 14.0f},
          pistol_small,
          pistol_small}},
    };
    for (const BoxCase& c : cases) {
        ASSERT_EQ(c.vertices.size(), static_cast<size_t>(BOX_VERTEX_COUNT * MOB_VERTEX_FLOATS)) << c.name;
        // A leg hangs one unit lower, so its box is centred at y -1 instead of 0.
        const glm::vec3 centre(0.0f, c.leg ? -1.0f : 0.0f, 0.0f);
        ExpectOutwardWinding(c.vertices, centre, c.name);
        for (int face = 0; face < 6; ++face) ExpectFaceOnRect(c.vertices, face, c.faces[face], c.name);
        // Every vertex sits exactly 1 from the box's centre on every axis. Each mesh is therefore
        // the same cube, and its size and place come from its matrix.
        for (int i = 0; i < BOX_VERTEX_COUNT; ++i) {
            const glm::vec3 p = VertexPosition(c.vertices, i) - centre;
            EXPECT_EQ(glm::abs(p), glm::vec3(1.0f)) << c.name << " corner " << i;
        }
    }
}

TEST(CreatureModels, AstronautHeadIsOpenBelowAndContinuesOneStrip) {
    const std::vector<float> head = AstronautMeshVertices(ASTRONAUT_HEAD);
    ASSERT_EQ(head.size(), static_cast<size_t>(ASTRONAUT_HEAD_VERTEX_COUNT * MOB_VERTEX_FLOATS));
    // The head mesh has only five faces, so its vertex count is smaller than a full box's.
    ExpectOutwardWinding(head, glm::vec3(0.0f), "head");
    // Faces +Z, -Z, +X, -X, +Y: the face in the middle of the strip, the
    // sides on either side of it, the top above, the back a small patch.
    const Rect rects[] = {{1 / 3.0f, 2 / 3.0f, 3 / 7.0f, 5 / 7.0f}, {0, 1 / 24.0f, 13 / 28.0f, 1 / 2.0f},
                          {2 / 3.0f, 1, 3 / 7.0f, 5 / 7.0f},       {0, 1 / 3.0f, 3 / 7.0f, 5 / 7.0f},
                          {1 / 3.0f, 2 / 3.0f, 5 / 7.0f, 1}};
    // Face 1 (-Z) is a small patch, while the other four faces share one strip of the texture.
    for (int face = 0; face < 5; ++face) ExpectFaceOnRect(head, face, rects[face], "head");
    // No triangle may lie wholly on y -1, so the underside stays open for the neck.
    for (int t = 0; t < ASTRONAUT_HEAD_VERTEX_COUNT; t += 3) {
        const bool on_bottom = VertexPosition(head, t).y == -1.0f && VertexPosition(head, t + 1).y == -1.0f &&
                               VertexPosition(head, t + 2).y == -1.0f;
        EXPECT_FALSE(on_bottom) << "the neck opening stays open, triangle " << t / 3;
    }
}

TEST(CreatureModels, AstronautColourByLevelFriendshipAndPain) {
    struct Case {
        int level;
        bool friendly;
        float pain;
        glm::vec4 expected;
    };
    // Level 0, unfriendly and without pain, leaves the model white. The other rows pin the tint
    // for other levels, for friendliness and for pain, together with the way these combine.
    // Channels are compared with a tolerance.
    const Case cases[] = {
        {0, false, 0.0f, {1, 1, 1, 1}},         {1, false, 0.0f, {0.85f, 1, 0.85f, 1}},
        {2, true, 0.0f, {0.425f, 1, 0.5f, 1}},  {3, false, 0.5f, {1, 0.425f, 0.425f, 1}},
        {5, false, 0.0f, {1, 1, 0.6f, 1}},      {-1, true, 0.5f, {0.5f, 0.5f, 0.15f, 1}},
    };
    for (const Case& c : cases) {
        const glm::vec4 color = AstronautColor(c.level, c.friendly, c.pain);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[i], c.expected[i], 1e-6f) << "level " << c.level;
    }
}

namespace {

// The lowest and highest y of a part's mesh once placed.
glm::vec2 PlacedHeightRange(const AstronautPartDraw& part) {
    const std::vector<float> v = AstronautMeshVertices(part.mesh);
    // The starting values 1e9 and -1e9 lie beyond any placed height, so the first vertex replaces
    // both.
    glm::vec2 range(1e9f, -1e9f);
    for (size_t i = 0; i < v.size() / MOB_VERTEX_FLOATS; ++i) {
        // Each vertex is placed by the part's own matrix before its y is read.
        const float y = (part.matrix * glm::vec4(VertexPosition(v, static_cast<int>(i)), 1.0f)).y;
        range = {std::min(range.x, y), std::max(range.y, y)};
    }
    return range;
}

}  // namespace

TEST(CreatureModels, AstronautFigureStandsFromItsFeetToTheTopOfItsHead) {
    // As the later calls show, the last value of the pose drives the leg swing and the one before
    // it the fall. The parts come in a fixed order: 0 and 1 are the legs, 4 the pistol, 5 the body
    // and 6 the head.
    const auto parts = AstronautParts({{0, 0, 0}, 0.0f, 0.0f, 0.0f});
    const glm::vec2 right_leg = PlacedHeightRange(parts[0]);
    const glm::vec2 head = PlacedHeightRange(parts[6]);
    // The feet reach 1.64 below the origin and the top of the head 1.599 above it.
    EXPECT_NEAR(right_leg.x, -1.64f, 1e-4f);
    EXPECT_NEAR(head.y, 1.599f, 1e-3f);
    EXPECT_EQ(parts[4].mesh, ASTRONAUT_PISTOL);
    EXPECT_EQ(parts[5].mesh, ASTRONAUT_BODY);

    // Walking swings the legs apart about their hips: the hips stay put.
    const auto walking = AstronautParts({{0, 0, 0}, 0.0f, 0.0f, 1.5f});
    // In the leg's own space, (0, 1, 0) is the top of its box, the hip. It must not move when the
    // legs swing.
    const glm::vec4 hip(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::distance(walking[0].matrix * hip, parts[0].matrix * hip), 0.0f, 1e-5f);
    const glm::vec4 foot(0.0f, -1.0f, 0.0f, 1.0f);
    // The two feet move to opposite sides in z, so the product of their z values is negative. It
    // also stays above -1, which keeps the swing small.
    EXPECT_GT((walking[0].matrix * foot).z * (walking[1].matrix * foot).z, -1.0f);
    EXPECT_LT((walking[0].matrix * foot).z * (walking[1].matrix * foot).z, 0.0f) << "legs swing opposite ways";

    // Fallen over: the figure lies on its side, no higher than a body width.
    const auto fallen = AstronautParts({{0, 0, 0}, 0.0f, 90.0f, 0.0f});
    // Rolled 90°, even the top of the head ends up below the origin.
    EXPECT_LT(PlacedHeightRange(fallen[6]).y, 0.0f);
}
