// figure.h: the placing of a multi-part creature's parts (blue mob, giraffe,
// astronaut): a root at the creature's position and heading, and per part an
// offset, the death tilt about the part's pivot, its own rotation and size.
// Plain matrices, safe on any thread.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

struct FigurePart {
    glm::vec3 offset;      // in the root's frame
    glm::vec3 tilt_pivot;  // in the part's frame, after its offset
    glm::mat4 own_rotation;
    glm::vec3 size;
};

// translate(position) * rotation by `yaw_radians` about +Y.
glm::mat4 FigureRoot(glm::vec3 position, float yaw_radians);
// translate(root, offset) * RotateAround(pivot, tilt) * own rotation * scale.
glm::mat4 PartMatrix(const glm::mat4& root, const FigurePart& part, const glm::quat& tilt);
// The rotation by `angle_radians` about the x axis (leg swings, nods).
glm::quat AboutX(float angle_radians);
glm::mat4 TurnAboutX(float angle_radians);
