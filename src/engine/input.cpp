// input.cpp: see input.h. Main thread only.
#include "input.h"

#include <GLFW/glfw3.h>

#include "viewport.h"

// These static tables are shared by every caller. The callbacks write them during glfwPollEvents,
// and BeginFrame clears their one-frame parts, so BeginFrame must run before the events of each
// frame are polled.
std::array<ButtonState, Input::KEY_COUNT> Input::keyboard_state_{};
std::array<ButtonState, Input::MOUSE_BUTTON_COUNT> Input::mouse_state_{};
glm::dvec2 Input::mouse_position_{0.0};
glm::dvec2 Input::mouse_delta_{0.0};
double Input::mouse_scroll_ = 0.0;
uint32_t Input::last_char_input_ = 0;
std::vector<uint32_t> Input::typed_characters_;

namespace {

template <size_t N>
const ButtonState* Lookup(const std::array<ButtonState, N>& table, int index) {
    // Indices outside the table, such as the window library's unknown key -1, give nullptr, so
    // every query on them reads false.
    if (index < 0 || index >= static_cast<int>(N)) return nullptr;
    return &table[static_cast<size_t>(index)];
}

template <size_t N>
void ApplyAction(std::array<ButtonState, N>& table, int index, int action) {
    if (index < 0 || index >= static_cast<int>(N)) return;
    ButtonState& state = table[static_cast<size_t>(index)];
    // GLFW_REPEAT matches neither branch and changes nothing. A press sets `pressed` only when the
    // button was not already held, so a second press event without a release does not trigger it
    // again.
    if (action == GLFW_PRESS) {
        if (!state.held) state.pressed = true;
        state.held = true;
    } else if (action == GLFW_RELEASE) {
        // `released` is set even if the button was not held.
        state.held = false;
        state.released = true;
    }
}

template <size_t N>
void ClearFrameFlags(std::array<ButtonState, N>& table) {
    for (ButtonState& state : table) {
        state.pressed = false;
        state.released = false;
    }
}

}  // namespace

void Input::BeginFrame() {
    ClearFrameFlags(keyboard_state_);
    ClearFrameFlags(mouse_state_);
    last_char_input_ = 0;
    typed_characters_.clear();
    // Scroll and motion add up over all the callbacks of one frame, so they start again from zero
    // here.
    mouse_scroll_ = 0.0;
    mouse_delta_ = glm::dvec2(0.0);
}

bool Input::IsKeyHeld(int key) {
    const ButtonState* state = Lookup(keyboard_state_, key);
    return state != nullptr && state->held;
}

bool Input::IsKeyPressed(int key) {
    const ButtonState* state = Lookup(keyboard_state_, key);
    return state != nullptr && state->pressed;
}

bool Input::IsKeyReleased(int key) {
    const ButtonState* state = Lookup(keyboard_state_, key);
    return state != nullptr && state->released;
}

bool Input::IsMouseButtonHeld(int button) {
    const ButtonState* state = Lookup(mouse_state_, button);
    return state != nullptr && state->held;
}

bool Input::IsMouseButtonPressed(int button) {
    const ButtonState* state = Lookup(mouse_state_, button);
    return state != nullptr && state->pressed;
}

bool Input::IsMouseButtonReleased(int button) {
    const ButtonState* state = Lookup(mouse_state_, button);
    return state != nullptr && state->released;
}

glm::dvec2 Input::GetMousePosition() { return mouse_position_; }

void Input::SetMousePosition(double x, double y) { mouse_position_ = glm::dvec2(x, y); }

glm::dvec2 Input::GetMouseDelta() { return mouse_delta_; }

// Steps are truncated toward zero: 0.5 + 0.4 in one frame gives 0, and -1.7 gives -1.
int Input::GetMouseScroll() { return static_cast<int>(mouse_scroll_); }

unsigned int Input::GetLastCharInput() { return last_char_input_; }

const std::vector<uint32_t>& Input::GetTypedCharacters() { return typed_characters_; }

glm::dvec2 Input::GetVirtualMousePosition(const glm::mat4& virtual_to_window) {
    const double height = Viewport::GetDimensions().y;
    // Window y runs down from the top, so it is flipped against the viewport height to run up like
    // the canvas.
    const glm::dvec4 window_point(mouse_position_.x, height - mouse_position_.y, 0.0, 1.0);
    const glm::dvec4 canvas_point = glm::inverse(glm::dmat4(virtual_to_window)) * window_point;
    return glm::dvec2(canvas_point.x, canvas_point.y);
}

void Input::KeyInputCallback(GLFWwindow*, int key, int, int action, int) {
    ApplyAction(keyboard_state_, key, action);
    // Backspace brings no character callback. Each press or repeat pushes BACKSPACE_CHAR, so text
    // fields see it in order with the typed code points.
    if (key == GLFW_KEY_BACKSPACE && action != GLFW_RELEASE) typed_characters_.push_back(BACKSPACE_CHAR);
}

void Input::CharInputCallback(GLFWwindow*, unsigned int codepoint) {
    last_char_input_ = codepoint;
    typed_characters_.push_back(codepoint);
}

void Input::MouseButtonCallback(GLFWwindow*, int button, int action, int) {
    ApplyAction(mouse_state_, button, action);
}

void Input::MousePositionCallback(GLFWwindow*, double x, double y) {
    // The delta is measured from the last known position. SetMousePosition moves that point
    // without adding to the delta.
    mouse_delta_.x += x - mouse_position_.x;
    // y is subtracted so that moving the cursor up gives a positive delta.
    mouse_delta_.y -= y - mouse_position_.y;
    mouse_position_ = glm::dvec2(x, y);
}

void Input::MouseScrollCallback(GLFWwindow*, double, double y_offset) {
    mouse_scroll_ += y_offset;
}
