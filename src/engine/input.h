// input.h: Input, the per-frame keyboard, mouse, scroll and text state that
// game code polls. The window library's callbacks fill it during event polling
// and BeginFrame clears the one-frame parts. Main thread only.
// Invariant: `pressed` and `released` describe only the current frame; `held`
// changes only through events.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

struct GLFWwindow;

struct ButtonState {
    bool held = false;
    bool pressed = false;
    bool released = false;
};

class Input {
public:
    static constexpr int KEY_COUNT = 349;  // the window library's key codes 0..348
    static constexpr int MOUSE_BUTTON_COUNT = 8;

    static void BeginFrame();

    static bool IsKeyHeld(int key);
    static bool IsKeyPressed(int key);
    static bool IsKeyReleased(int key);
    static bool IsMouseButtonHeld(int button);
    static bool IsMouseButtonPressed(int button);
    static bool IsMouseButtonReleased(int button);

    static glm::dvec2 GetMousePosition();
    static void SetMousePosition(double x, double y);
    static glm::dvec2 GetMouseDelta();
    // Scroll steps of this frame, summed, truncated toward zero.
    static int GetMouseScroll();
    static unsigned int GetLastCharInput();
    // Everything typed this frame in order: code points, and BACKSPACE_CHAR
    // for each press or repeat of the Backspace key.
    static const std::vector<uint32_t>& GetTypedCharacters();
    static constexpr uint32_t BACKSPACE_CHAR = 8;

    // The cursor mapped into the interface canvas: (x, height - y) through the
    // inverse of the canvas-to-window matrix.
    static glm::dvec2 GetVirtualMousePosition(const glm::mat4& virtual_to_window);

    static void KeyInputCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void CharInputCallback(GLFWwindow* window, unsigned int codepoint);
    static void MouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
    static void MousePositionCallback(GLFWwindow* window, double x, double y);
    static void MouseScrollCallback(GLFWwindow* window, double x_offset, double y_offset);

private:
    static std::array<ButtonState, KEY_COUNT> keyboard_state_;
    static std::array<ButtonState, MOUSE_BUTTON_COUNT> mouse_state_;
    static glm::dvec2 mouse_position_;
    static glm::dvec2 mouse_delta_;
    static double mouse_scroll_;
    static uint32_t last_char_input_;
    static std::vector<uint32_t> typed_characters_;
};
