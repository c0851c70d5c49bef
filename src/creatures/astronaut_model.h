// astronaut_model.h: how an astronaut looks: its five meshes (the head with
// its own texture strip), the colour of its level and friendship, and the
// eight parts of its figure with the leg swing and the death tilt. Plain data
// and matrices; the astronaut draws them on the main thread.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "creature_model.h"
#include "figure.h"

// Meshes in the order the astronaut makes them.
enum AstronautMesh { ASTRONAUT_BODY, ASTRONAUT_LIMB, ASTRONAUT_HEAD, ASTRONAUT_BACKPACK, ASTRONAUT_PISTOL, ASTRONAUT_MESH_COUNT };
constexpr int ASTRONAUT_HEAD_VERTEX_COUNT = 30;
constexpr int ASTRONAUT_PART_COUNT = 8;

std::vector<float> AstronautMeshVertices(AstronautMesh mesh);

// The figure's colour: hostile reddens with pain; friendly is tinted green.
glm::vec4 AstronautColor(int level, bool friendly, float pain_time);

struct AstronautPose {
    glm::vec3 position;
    float yaw_degrees;
    float roll_degrees;
    float walk_phase;
};

struct AstronautPartDraw {
    AstronautMesh mesh;
    glm::mat4 matrix;
};

// The eight parts in drawing order: right and left leg, left and right arm,
// pistol, body, head, backpack.
std::array<AstronautPartDraw, ASTRONAUT_PART_COUNT> AstronautParts(const AstronautPose& pose);
