// window.cpp: see window.h. The framebuffer-size and input callbacks run
// inside event polling and window mode changes, on the main thread.
#include "window.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <glm/glm.hpp>

#include "constants.h"
#include "input.h"
#include "options.h"
#include "viewport.h"

namespace {

// Half the monitor's size, computed in single precision.
glm::ivec2 WindowedSize(const GLFWvidmode& mode) {
    return {static_cast<int>(0.5f * static_cast<float>(mode.width)),
            static_cast<int>(0.5f * static_cast<float>(mode.height))};
}

// Leaves the monitor at half its size, centred on it.
void PlaceWindowed(GLFWwindow* window, const GLFWvidmode& mode) {
    const glm::ivec2 size = WindowedSize(mode);
    Viewport::SetDimensions(size.x, size.y);
    glfwSetWindowMonitor(window, nullptr, static_cast<int>(size.x - 0.5f * size.x),
                         static_cast<int>(size.y - 0.5f * size.y), size.x, size.y, mode.refreshRate);
}

// Opens the window "Dustreach" fullscreen on the primary monitor or windowed
// at half its size. Returns null when there is no display, no monitor or no
// window; `size` is the size chosen.
GLFWwindow* CreateMainWindow(bool fullscreen, glm::ivec2& size) {
    if (glfwInit() != GLFW_TRUE) return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) return nullptr;
    if (fullscreen) {
        size = {mode->width, mode->height};
        Viewport::SetDimensions(size.x, size.y);
        return glfwCreateWindow(size.x, size.y, "Dustreach", monitor, nullptr);
    }
    size = WindowedSize(*mode);
    Viewport::SetDimensions(size.x, size.y);
    GLFWwindow* window = glfwCreateWindow(size.x, size.y, "Dustreach", nullptr, nullptr);
    if (window != nullptr) PlaceWindowed(window, *mode);
    return window;
}

void (*resize_handler)() = nullptr;

void FramebufferSizeCallback(GLFWwindow*, int width, int height) {
    glViewport(0, 0, width, height);
    Viewport::SetDimensions(width, height);
    if (resize_handler != nullptr) resize_handler();
}

void InstallCallbacks(GLFWwindow* window) {
    glfwSetFramebufferSizeCallback(window, FramebufferSizeCallback);
    glfwSetKeyCallback(window, Input::KeyInputCallback);
    glfwSetCharCallback(window, Input::CharInputCallback);
    glfwSetMouseButtonCallback(window, Input::MouseButtonCallback);
    glfwSetCursorPosCallback(window, Input::MousePositionCallback);
    glfwSetScrollCallback(window, Input::MouseScrollCallback);
}

// Prints the one fatal line and leaves the window library shut down.
GLFWwindow* FailStartUp(const char* message) {
    std::fputs(message, stderr);
    glfwTerminate();
    return nullptr;
}

}  // namespace

GLFWwindow* OpenGameWindow(const WindowOptions& options) {
    glm::ivec2 size(0);
    GLFWwindow* window = CreateMainWindow(options.fullscreen, size);
    if (window == nullptr) return FailStartUp("Failed to create GLFW window\n");
    glfwMakeContextCurrent(window);
    glfwSwapInterval(options.vsync ? 1 : 0);
    glfwShowWindow(window);
    glfwFocusWindow(window);
    if (gladLoadGL(glfwGetProcAddress) == 0) return FailStartUp("Failed to initialize GLAD\n");
    glViewport(0, 0, size.x, size.y);
    InstallCallbacks(window);
    return window;
}

void SetFullscreen(GLFWwindow* window, bool fullscreen) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) return;  // the monitor went away: stay as we are
    if (!fullscreen) {
        PlaceWindowed(window, *mode);
        return;
    }
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    Viewport::SetDimensions(mode->width, mode->height);
}

void SetResizeHandler(void (*handler)()) { resize_handler = handler; }

void ApplyWindowOptions(GLFWwindow* window, const Options& options, const WindowOptions& applied) {
    if (options.fullscreen != applied.fullscreen) SetFullscreen(window, options.fullscreen);
    if (options.vsync != applied.vsync) glfwSwapInterval(options.vsync ? 1 : 0);
}

double FrameWaitSeconds(double elapsed, int refresh_rate) {
    const int rate = refresh_rate > 0 ? refresh_rate : FALLBACK_REFRESH_RATE;
    return std::max(0.0, 1.0 / rate - elapsed);
}

void WaitForNextFrame(double frame_start, bool vsync) {
    if (vsync) return;
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    const double wait = FrameWaitSeconds(glfwGetTime() - frame_start, mode ? mode->refreshRate : 0);
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}
