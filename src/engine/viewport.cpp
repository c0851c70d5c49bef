// viewport.cpp: see viewport.h. Main thread only.
#include "viewport.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

glm::dvec2 Viewport::dimensions_{0.0};
glm::mat4 Viewport::proj_matrix_{1.0f};

namespace {

glm::mat4 Perspective(int width, int height) {
    glm::mat4 proj = glm::perspective(glm::radians(Viewport::FIELD_OF_VIEW_DEGREES),
                                      static_cast<float>(width) / static_cast<float>(height),
                                      Viewport::NEAR_PLANE, Viewport::FAR_PLANE);
    // The two scale terms in double precision, rounded once to float.
    const double aspect = static_cast<double>(width) / static_cast<double>(height);
    const double half_fov_tan = std::tan(glm::radians(static_cast<double>(Viewport::FIELD_OF_VIEW_DEGREES)) / 2.0);
    proj[0][0] = static_cast<float>(1.0 / (aspect * half_fov_tan));
    proj[1][1] = static_cast<float>(1.0 / half_fov_tan);
    return proj;
}

}  // namespace

void Viewport::SetDimensions(int width, int height) {
    // A minimised window reports 0 x 0: keep what was drawn before rather than
    // divide by zero.
    if (width <= 0 || height <= 0) return;
    dimensions_ = glm::dvec2(width, height);
    proj_matrix_ = Perspective(width, height);
}

glm::ivec2 Viewport::GetDimensions() { return glm::ivec2(dimensions_); }

glm::mat4 Viewport::GetProjectionMatrix() { return proj_matrix_; }
