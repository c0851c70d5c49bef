// cursor_capture.cpp: see cursor_capture.h. Main thread only.
#include "cursor_capture.h"

#include <GLFW/glfw3.h>

#include "input.h"

void GlfwCursorWindow::SetCursorCaptured(bool captured) {
    if (!captured) {
        glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        return;
    }
    // The disabled mode hides the cursor and locks it to the window. Raw motion is asked for only
    // where the platform supports it.
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    if (glfwRawMouseMotionSupported()) glfwSetInputMode(window_, GLFW_RAW_MOUSE_MOTION, GLFW_TRUE);
}

glm::dvec2 GlfwCursorWindow::GetCursorPosition() const {
    glm::dvec2 position(0.0);
    glfwGetCursorPos(window_, &position.x, &position.y);
    return position;
}

void CursorCapture::SetCaptured(bool captured) {
    // Returning early keeps Input's position from being reset when nothing changed.
    if (captured == captured_) return;
    window_.SetCursorCaptured(captured);
    captured_ = captured;
    // Read after the mode change: the window has just moved the pointer, and that position is
    // handed to Input so the next motion is measured from it.
    const glm::dvec2 position = window_.GetCursorPosition();
    Input::SetMousePosition(position.x, position.y);
}

void CursorCapture::FollowFreeCursor() {
    if (captured_) return;
    const glm::dvec2 position = window_.GetCursorPosition();
    // Passed in as though the window had reported it (with no window given). A captured cursor is
    // skipped, since its motion comes only from the window's events.
    Input::MousePositionCallback(nullptr, position.x, position.y);
}
