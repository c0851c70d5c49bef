// figure.cpp: see figure.h.
#include "figure.h"

#include <glm/gtc/matrix_transform.hpp>

#include "creature.h"

glm::mat4 FigureRoot(glm::vec3 position, float yaw_radians) {
    // With the translation on the left, the yaw turns the figure about its own position rather
    // than about the world origin.
    return glm::translate(glm::mat4(1.0f), position) *
           glm::mat4_cast(glm::angleAxis(yaw_radians, glm::vec3(0.0f, 1.0f, 0.0f)));
}

glm::mat4 PartMatrix(const glm::mat4& root, const FigurePart& part, const glm::quat& tilt) {
    const glm::mat4 placed = glm::translate(root, part.offset) * RotateAround(part.tilt_pivot, tilt) *
                             part.own_rotation;
    // Scaling comes last, so it sizes only the unit box; the offset and pivot stay in unscaled
    // units.
    return glm::scale(placed, part.size);
}

glm::quat AboutX(float angle_radians) { return glm::angleAxis(angle_radians, glm::vec3(1.0f, 0.0f, 0.0f)); }

glm::mat4 TurnAboutX(float angle_radians) { return glm::mat4_cast(AboutX(angle_radians)); }
