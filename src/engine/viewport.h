// viewport.h: Viewport, the window's size in pixels and the 3D perspective
// projection built from it. Main thread only (start-up, fullscreen switches and
// the framebuffer-size callback write it).
// Invariant: the projection is always finite: a zero-sized (minimised) window
// keeps the last real size and its projection.
#pragma once

#include <glm/glm.hpp>

class Viewport {
public:
    static constexpr float FIELD_OF_VIEW_DEGREES = 45.0f;
    static constexpr float NEAR_PLANE = 0.1f;
    static constexpr float FAR_PLANE = 500.0f;

    static void SetDimensions(int width, int height);
    static glm::ivec2 GetDimensions();
    static glm::mat4 GetProjectionMatrix();

private:
    static glm::dvec2 dimensions_;
    static glm::mat4 proj_matrix_;
};
