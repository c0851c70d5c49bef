// cursor_capture.h: CursorCapture, the frame loop's hold on the mouse cursor:
// captured (hidden, locked to the window, raw motion where the platform has
// it) while the player looks around, free over every menu. CursorWindow is
// the window's side of it: GlfwCursorWindow in the game, a stand-in in tests.
// Main thread only.
// Invariant: Input's cursor position is where the window puts the cursor
// right after every capture and every release, so neither makes a motion of
// its own (the view never jumps); while the cursor is free it is moreover
// the position the window reads once a frame's events are polled, whether
// or not an event reported the motion there. The window library reports no motion
// onto the very pixel it last put the pointer on itself, and releasing the
// cursor puts the pointer back where it was when the cursor was captured.
#pragma once

#include <glm/glm.hpp>

struct GLFWwindow;

class CursorWindow {
public:
    virtual void SetCursorCaptured(bool captured) = 0;
    // In window pixels; while captured, the unbounded position that raw
    // motion moves.
    virtual glm::dvec2 GetCursorPosition() const = 0;

protected:
    ~CursorWindow() = default;
};

class GlfwCursorWindow final : public CursorWindow {
public:
    explicit GlfwCursorWindow(GLFWwindow* window) : window_(window) {}
    void SetCursorCaptured(bool captured) override;
    glm::dvec2 GetCursorPosition() const override;

private:
    GLFWwindow* window_;
};

class CursorCapture {
public:
    explicit CursorCapture(CursorWindow& window) : window_(window) {}

    // Captures or frees the cursor when it is not so already.
    void SetCaptured(bool captured);
    bool IsCaptured() const { return captured_; }

    // Called once a frame, after the window's events are polled: a free
    // cursor's position as the window reads it reaches Input as a motion.
    void FollowFreeCursor();

private:
    CursorWindow& window_;
    bool captured_ = false;  // as last set on the window
};
