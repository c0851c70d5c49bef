// ui_input.h: what the interface tests share: helpers that drive Input as the
// window library would, in canvas terms (a fresh frame, the cursor on a
// canvas point or a window pixel, button presses, typed characters and keys), and UIFixture, a
// fresh data root with the build's assets and a full-HD window.
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "input.h"
#include "test_support.h"
#include "ui.h"
#include "viewport.h"

namespace ui_input {

// A clean frame: every key and button up, nothing pressed or typed.
inline void Reset() {
    for (int key = 0; key < Input::KEY_COUNT; ++key) Input::KeyInputCallback(nullptr, key, 0, GLFW_RELEASE, 0);
    for (int b = 0; b < Input::MOUSE_BUTTON_COUNT; ++b) Input::MouseButtonCallback(nullptr, b, GLFW_RELEASE, 0);
    Input::BeginFrame();
}

inline void NewFrame() { Input::BeginFrame(); }

// The window pixel that shows canvas point `p`, from the window's top-left
// corner as the window library reports the cursor.
inline glm::dvec2 WindowPixel(glm::dvec2 p) {
    const glm::dvec4 window = glm::dmat4(UIGetVirtualToWindow()) * glm::dvec4(p, 0.0, 1.0);
    return {window.x, Viewport::GetDimensions().y - window.y};
}

// Puts the cursor on the window pixel that shows canvas point `p`.
inline void MoveTo(glm::dvec2 p) {
    const glm::dvec2 pixel = WindowPixel(p);
    Input::MousePositionCallback(nullptr, pixel.x, pixel.y);
}

inline void Press(int button = GLFW_MOUSE_BUTTON_LEFT) {
    Input::MouseButtonCallback(nullptr, button, GLFW_PRESS, 0);
}
inline void Release(int button = GLFW_MOUSE_BUTTON_LEFT) {
    Input::MouseButtonCallback(nullptr, button, GLFW_RELEASE, 0);
}

// A new frame in which the button goes down on window pixel `pixel` (from
// the top-left corner).
inline void ClickAtPixel(glm::dvec2 pixel, int button = GLFW_MOUSE_BUTTON_LEFT) {
    Release(button);
    NewFrame();
    Input::MousePositionCallback(nullptr, pixel.x, pixel.y);
    Press(button);
}

// A new frame in which the button goes down at canvas point `p`.
inline void ClickAt(glm::dvec2 p, int button = GLFW_MOUSE_BUTTON_LEFT) { ClickAtPixel(WindowPixel(p), button); }

inline void Type(const std::string& text) {
    for (const char c : text) Input::CharInputCallback(nullptr, static_cast<unsigned char>(c));
}

inline void Key(int key) {
    Input::KeyInputCallback(nullptr, key, 0, GLFW_PRESS, 0);
    Input::KeyInputCallback(nullptr, key, 0, GLFW_RELEASE, 0);
}

}  // namespace ui_input

// Storage is ready before any member of a derived fixture is built, since
// the shared font is read when the first text is made.
class UIFixture : public ::testing::Test {
protected:
    UIFixture() {
        root_.InitStorage();
        Viewport::SetDimensions(1920, 1080);
        ui_input::Reset();
    }
    TempDataRoot root_;
};
