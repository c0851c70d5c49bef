// window.h: the one game window: opening it on the primary monitor with an
// OpenGL 3.3 core context, switching between fullscreen and windowed, and
// following the window options. Main thread only.
#pragma once

struct GLFWwindow;
struct Options;

// The window options last applied to the window.
struct WindowOptions {
    bool fullscreen = false;
    bool vsync = false;
};

// Opens the window "Dustreach" fullscreen on the primary monitor or windowed
// at half its size and centred, makes its context current and loads OpenGL.
// On failure prints the one fatal line, shuts the window library down and
// returns null.
GLFWwindow* OpenGameWindow(const WindowOptions& options);

// Switches the window between fullscreen on the primary monitor and a centred
// window of half the monitor's size. The framebuffer-size callback then
// reports the new size.
void SetFullscreen(GLFWwindow* window, bool fullscreen);

// Called after every framebuffer resize, once the viewport follows it.
void SetResizeHandler(void (*handler)());

// Follows changes of the fullscreen and vsync options made since `applied`.
void ApplyWindowOptions(GLFWwindow* window, const Options& options, const WindowOptions& applied);

// Seconds left to wait so that a frame begun `elapsed` seconds ago lasts one
// refresh interval of a `refresh_rate` Hz display (60 Hz when unknown).
double FrameWaitSeconds(double elapsed, int refresh_rate);

// Without vsync, sleeps out the rest of the monitor's refresh interval since
// `frame_start` (glfwGetTime seconds), so screens that draw little (the menus,
// the loading screen) do not spin a whole core. With vsync the swap waits.
void WaitForNextFrame(double frame_start, bool vsync);
