// camera.h: Camera, the player's first-person view record. Owned by the
// Player and changed on the main thread only; `up` never changes.
#pragma once

#include <glm/glm.hpp>

struct Camera {
    glm::vec3 position{0.0f, 70.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, -1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    float pitch = 0.0f;        // degrees, kept within -89.8..89.8
    float shake = 0.0f;        // degrees added to the pitch while the jetpack flies
    float yaw = -90.0f;        // degrees; 0 looks along +x, 90 along +z
    float sensitivity = 0.05f; // degrees per unit of mouse movement
};
