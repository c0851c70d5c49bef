// astronaut_model.cpp: see astronaut_model.h.
#include "astronaut_model.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "creature.h"

namespace {

constexpr float FIGURE_SCALE = 0.82f;

// The head has no bottom face and takes its corners' texture coordinates
// directly: face, sides and top continue one strip of the image.
constexpr float HEAD_VERTICES[ASTRONAUT_HEAD_VERTEX_COUNT][MOB_VERTEX_FLOATS] = {
    // +Z, the face
    {-1, -1, 1, 1 / 3.0f, 3 / 7.0f}, {1, -1, 1, 2 / 3.0f, 3 / 7.0f}, {1, 1, 1, 2 / 3.0f, 5 / 7.0f},
    {1, 1, 1, 2 / 3.0f, 5 / 7.0f}, {-1, 1, 1, 1 / 3.0f, 5 / 7.0f}, {-1, -1, 1, 1 / 3.0f, 3 / 7.0f},
    // -Z
    {1, 1, -1, 1 / 24.0f, 1 / 2.0f}, {1, -1, -1, 1 / 24.0f, 13 / 28.0f}, {-1, -1, -1, 0, 13 / 28.0f},
    {-1, -1, -1, 0, 13 / 28.0f}, {-1, 1, -1, 0, 1 / 2.0f}, {1, 1, -1, 1 / 24.0f, 1 / 2.0f},
    // +X
    {1, -1, 1, 2 / 3.0f, 3 / 7.0f}, {1, -1, -1, 1, 3 / 7.0f}, {1, 1, -1, 1, 5 / 7.0f},
    {1, 1, -1, 1, 5 / 7.0f}, {1, 1, 1, 2 / 3.0f, 5 / 7.0f}, {1, -1, 1, 2 / 3.0f, 3 / 7.0f},
    // -X
    {-1, -1, -1, 0, 3 / 7.0f}, {-1, -1, 1, 1 / 3.0f, 3 / 7.0f}, {-1, 1, 1, 1 / 3.0f, 5 / 7.0f},
    {-1, 1, 1, 1 / 3.0f, 5 / 7.0f}, {-1, 1, -1, 0, 5 / 7.0f}, {-1, -1, -1, 0, 3 / 7.0f},
    // +Y
    {1, 1, 1, 2 / 3.0f, 5 / 7.0f}, {1, 1, -1, 2 / 3.0f, 1}, {-1, 1, -1, 1 / 3.0f, 1},
    {-1, 1, -1, 1 / 3.0f, 1}, {-1, 1, 1, 1 / 3.0f, 5 / 7.0f}, {1, 1, 1, 2 / 3.0f, 5 / 7.0f},
};

std::vector<float> HeadVertices() {
    std::vector<float> vertices;
    for (const auto& vertex : HEAD_VERTICES) vertices.insert(vertices.end(), std::begin(vertex), std::end(vertex));
    return vertices;
}

// Faces in template order: +Z, -Z, -X, +X, +Y, -Y.
BoxFaces BodyFaces() {
    const FaceRect front{1 / 3.0f, 2 / 3.0f, 0.0f, 3 / 7.0f};
    const FaceRect rest{2 / 3.0f, 1.0f, 0.0f, 3 / 7.0f};
    return {front, rest, rest, rest, rest, rest};
}

BoxFaces LimbFaces() {
    BoxFaces faces;
    faces.fill({19 / 24.0f, 7 / 8.0f, 1 / 4.0f, 11 / 28.0f});
    return faces;
}

BoxFaces BackpackFaces() {
    const FaceRect back{0.0f, 1 / 3.0f, 0.0f, 3 / 7.0f};
    const FaceRect side{0.0f, 1 / 6.0f, 0.0f, 3 / 7.0f};
    const FaceRect end{0.0f, 1 / 12.0f, 0.0f, 3 / 14.0f};
    return {back, back, side, side, end, end};
}

BoxFaces PistolFaces() {
    const FaceRect muzzle{0.0f, 1 / 6.0f, 5 / 7.0f, 6 / 7.0f};
    const FaceRect grip{0.0f, 1 / 24.0f, 3 / 4.0f, 11 / 14.0f};
    const FaceRect side{1 / 24.0f, 1 / 12.0f, 3 / 4.0f, 11 / 14.0f};
    return {muzzle, grip, side, side, grip, grip};
}

glm::vec3 LevelBaseColor(int level) {
    switch (level) {
        case 0: return {1.0f, 1.0f, 1.0f};
        case 1: return {0.85f, 1.0f, 0.85f};
        case 2: return {0.85f, 0.85f, 1.0f};
        case 3: return {1.0f, 0.85f, 0.85f};
        default: return {1.0f, 1.0f, 0.6f};
    }
}

}  // namespace

std::vector<float> AstronautMeshVertices(AstronautMesh mesh) {
    switch (mesh) {
        case ASTRONAUT_BODY: return CubeTemplateVertices(BodyFaces());
        case ASTRONAUT_LIMB: return CubeTemplateVertices(LimbFaces());
        case ASTRONAUT_HEAD: return HeadVertices();
        case ASTRONAUT_BACKPACK: return CubeTemplateVertices(BackpackFaces());
        case ASTRONAUT_PISTOL: return CubeTemplateVertices(PistolFaces());
        case ASTRONAUT_MESH_COUNT: break;
    }
    return {};
}

glm::vec4 AstronautColor(int level, bool friendly, float pain_time) {
    const glm::vec3 base = LevelBaseColor(level);
    const float calm = 1.0f - pain_time;
    if (friendly) return {0.5f * base.r, calm, 0.5f * base.b * calm, 1.0f};
    return {base.r, base.g * calm, base.b * calm, 1.0f};
}

std::array<AstronautPartDraw, ASTRONAUT_PART_COUNT> AstronautParts(const AstronautPose& pose) {
    const float walk_spread = glm::radians(12.0f * std::sin(pose.walk_phase));
    const glm::vec3 hip(0.0f, 0.75f, 0.0f);
    const glm::mat4 none(1.0f);
    const glm::vec3 leg_size(0.325f, 0.75f, 0.325f);
    const glm::vec3 arm_size(0.175f, 0.625f, 0.175f);
    const FigurePart parts[ASTRONAUT_PART_COUNT] = {
        {{-0.35f, -1.25f, 0.0f}, {0.6f, -0.35f, -0.5f}, RotateAround(hip, AboutX(-walk_spread)), leg_size},
        {{0.35f, -1.25f, 0.0f}, {-0.1f, -0.35f, -0.5f}, RotateAround(hip, AboutX(walk_spread)), leg_size},
        {{0.75f, 0.4f, 0.0f}, {-0.5f, -2.0f, -0.5f}, none, arm_size},
        {{-0.75f, 0.9f, 0.625f}, {1.05f, -2.5f, -0.5f}, TurnAboutX(glm::radians(-90.0f)), arm_size},
        {{-0.75f, 1.2f, 1.3f}, {1.05f, -2.8f, -0.5f}, none, {0.2f, 0.2f, 0.45f}},
        {{0.0f, 0.2f, 0.0f}, {0.25f, -1.8f, -0.5f}, none, {0.6f, 0.75f, 0.6f}},
        {{0.0f, 1.45f, 0.0f}, {0.25f, -3.05f, -0.5f}, none, {0.5f, 0.5f, 0.5f}},
        {{0.0f, 0.7f, -0.975f}, {0.25f, -2.3f, -0.5f}, none, {0.6f, 0.65f, 0.375f}},
    };
    constexpr AstronautMesh meshes[ASTRONAUT_PART_COUNT] = {ASTRONAUT_LIMB, ASTRONAUT_LIMB, ASTRONAUT_LIMB,
                                                            ASTRONAUT_LIMB, ASTRONAUT_PISTOL, ASTRONAUT_BODY,
                                                            ASTRONAUT_HEAD, ASTRONAUT_BACKPACK};
    const glm::mat4 root = glm::scale(FigureRoot(pose.position, glm::radians(pose.yaw_degrees)), glm::vec3(FIGURE_SCALE));
    const glm::quat tilt = glm::angleAxis(glm::radians(pose.roll_degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    std::array<AstronautPartDraw, ASTRONAUT_PART_COUNT> draws;
    for (int i = 0; i < ASTRONAUT_PART_COUNT; ++i) draws[i] = {meshes[i], PartMatrix(root, parts[i], tilt)};
    return draws;
}
