// main.cpp: the entry point and frame loop. Starts the services in order,
// opens the one window with its OpenGL 3.3 core context, runs frames until the
// window is asked to close, then shuts the services down. Main thread only; the
// window callbacks run inside event polling and window mode changes.
// Invariant: nothing touches OpenGL before the context is current and loaded,
// and every GL object is released before the window library shuts down.
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>

#include <glm/glm.hpp>

#include "input.h"
#include "moon.h"
#include "options.h"
#include "rng.h"
#include "shader.h"
#include "sound_system.h"
#include "storage.h"
#include "viewport.h"
#include "window.h"

enum GameState : int { MAIN_MENU = 0, IN_GAME = 1 };

GameState game_state = MAIN_MENU;
Moon* moon = nullptr;  // the loaded moon, or null

namespace {

// Clock values of the frame loop, in seconds since the window library started.
struct FrameTimers {
    double last_frame_time = 0.0;
    float last_sound_update_time = 0.0f;
    float last_debug_update_time = 0.0f;
    float next_event_time = 0.0f;
};

// The main menu state's frame: a black screen under the menu.
void DrawMainMenuFrame(GLFWwindow* window) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glfwSwapBuffers(window);
}

// The ears of the game follow the player's camera.
void PlaceListenerAtPlayer(Moon& loaded_moon) {
    const Camera& camera = loaded_moon.GetPlayer()->GetCamera();
    SoundSystem::SetPlayerPosition(camera.position);
    SoundSystem::SetPlayerOrientation(camera.forward, camera.up);
}

}  // namespace

int main() {
    Storage::Init();
    OptionsManager::Init();
    const Options start_options = OptionsManager::GetOptions();
    WindowOptions applied{start_options.fullscreen, start_options.vsync};

    GLFWwindow* window = OpenGameWindow(applied);
    if (window == nullptr) return -1;

    ShaderManager::CompileAllShaders();
    SoundSystem::Init();
    SoundSystem::Play(SoundSystem::SONG_1, false);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    FrameTimers timers;
    timers.next_event_time = static_cast<float>(glfwGetTime() + RNG().Range(480, 720));

    while (!glfwWindowShouldClose(window)) {
        const double current_time = glfwGetTime();
        Input::BeginFrame();
        glfwPollEvents();

        if (current_time - timers.last_sound_update_time >= static_cast<double>(0.01f)) {
            if (moon != nullptr) PlaceListenerAtPlayer(*moon);
            SoundSystem::Update(OptionsManager::GetOptions());
            timers.last_sound_update_time = static_cast<float>(current_time);
        }

        const Options options = OptionsManager::GetOptions();
        ApplyWindowOptions(window, options, applied);

        if (game_state == MAIN_MENU) DrawMainMenuFrame(window);
        if (game_state == MAIN_MENU) WaitForNextFrame(current_time, options.vsync);

        timers.last_frame_time = current_time;
        applied = {options.fullscreen, options.vsync};
    }

    // Closing the window keeps everything played: a loaded moon is saved
    // exactly as leaving it does, while the OpenGL context still exists.
    LeaveMoon(moon);
    OptionsManager::SaveOptions();
    SoundSystem::Exit();
    glfwTerminate();
    return 0;
}
