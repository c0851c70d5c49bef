// main.cpp: the entry point and frame loop. Starts the services in order,
// opens the one window with its OpenGL 3.3 core context, runs frames until the
// window is asked to close, then shuts the services down. Main thread only; the
// window callbacks run inside event polling and window mode changes.
// Invariant: nothing touches OpenGL before the context is current and loaded,
// every GL object is released before the window library shuts down, and at
// most one moon exists: a launch is honoured only while none is loaded.
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <memory>
#include <utility>

#include <glm/glm.hpp>

#include "allocator.h"
#include "cursor_capture.h"
#include "input.h"
#include "moon.h"
#include "moon_slot.h"
#include "options.h"
#include "play_screens.h"
#include "shader.h"
#include "slot_saves.h"
#include "sound_system.h"
#include "storage.h"
#include "ui.h"
#include "ui_game.h"
#include "ui_main_menu.h"
#include "viewport.h"
#include "window.h"
#include "world_events.h"

enum GameState : int { MAIN_MENU = 0, IN_GAME = 1 };

namespace {

// Clock values of the frame loop, in seconds since the window library started.
struct FrameTimers {
    double last_frame_time = 0.0;
    float last_sound_update_time = 0.0f;
    float last_debug_update_time = 0.0f;
};

// Everything the frame loop steers: the window, the two interface roots, the
// game state and the loaded moon.
struct Game {
    GLFWwindow* window = nullptr;
    std::unique_ptr<UIMainMenu> main_menu;
    std::unique_ptr<UIGame> ui_game;
    std::unique_ptr<PlayScreens> screens;
    std::unique_ptr<GlfwCursorWindow> cursor_window;
    std::unique_ptr<CursorCapture> cursor;
    GameState state = MAIN_MENU;
    std::unique_ptr<Moon> moon;
    FrameTimers timers;
    WorldEventClock world_events;
};

// The ears of the game follow the player's camera.
void PlaceListenerAtPlayer(Moon& loaded_moon) {
    const Camera& camera = loaded_moon.GetPlayer()->GetCamera();
    SoundSystem::SetPlayerPosition(camera.position);
    SoundSystem::SetPlayerOrientation(camera.forward, camera.up);
}

// Closes the in-game screens before the moon is saved: the stack in the
// hand goes back into the inventory, so the next moon starts clean.
void CloseInGameScreens(Game& game) {
    game.screens->CloseAll(game.moon != nullptr ? game.moon->GetPlayer() : nullptr);
}

// Leaves the moon by `leave` (which writes the player's record and deletes
// the moon, saving it) and goes back to the main menu.
void ReturnToMainMenu(Game& game, void (*leave)(std::unique_ptr<Moon>)) {
    CloseInGameScreens(game);
    game.cursor->SetCaptured(false);
    leave(std::move(game.moon));
    game.main_menu->RefreshMoonButtonText();
    game.state = MAIN_MENU;
}

// A moon's save that the disk refused in part is told once it has ended:
// on the main menu, or on the alert line while another moon is played.
void TellOfRefusedSaves(Game& game) {
    for (int slot : SlotSaves::TakeRefusedSaves()) {
        if (game.state == MAIN_MENU) {
            game.main_menu->TellSaveRefused(slot);
        } else {
            game.ui_game->SetAlert(SaveRefusedMessage(slot));
        }
    }
}

void UpdateAudio(Game& game, double current_time) {
    if (current_time - game.timers.last_sound_update_time < static_cast<double>(0.01f)) return;
    if (game.moon != nullptr) PlaceListenerAtPlayer(*game.moon);
    SoundSystem::Update(OptionsManager::GetOptions());
    game.timers.last_sound_update_time = static_cast<float>(current_time);
}

// One frame of the main menu: the menu, launching a moon and driving its
// loading until the first patch is up. Returns false when Quit was clicked.
bool MainMenuFrame(Game& game, float delta_time) {
    UIMainMenu& menu = *game.main_menu;
    menu.Update(delta_time);
    if (menu.IsQuitClicked()) {
        glfwSetWindowShouldClose(game.window, GLFW_TRUE);
        return false;
    }
    float progress = 0.0f;
    if (game.moon != nullptr) {
        game.moon->GetChunkManager().HandleChunkJobs();
        game.moon->GetChunkManager().UploadReadyChunks();
        progress = game.moon->GetLoadProgress();
        if (progress != 0.0f) menu.SetLoadProgressLevel(progress);
        if (progress >= 1.0f) {
            game.cursor->SetCaptured(true);
            game.moon->GetEntityManager().LoadInitialEntities();
            menu.ResetMoonSettings();
            menu.SetLoadProgressLevel(0.0f);
            game.state = IN_GAME;
        }
    }
    if (game.moon == nullptr && menu.IsLaunchButtonClicked()) {
        const auto [slot, settings] = menu.GetMoonData();
        if (SlotSaves::IsSaving(slot)) {
            menu.ShowLoadingScreen();  // launched again before its last save is on disk
        } else {
            game.moon = LoadMoon(slot, settings);
            menu.SetLaunchButtonClicked(false);
        }
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    menu.Render(delta_time);
    return true;
}

// Due whether paused or not; the clock keeps running in the main menu, so an
// event that fell due there comes in the first frame of play.
void FireWorldEvent(Game& game, double current_time) {
    WorldEventClock::Event event{};
    if (!game.world_events.Poll(current_time, event)) return;
    SoundSystem::Play(event.song, false);
    if (event.spawn_creatures) game.moon->SpawnEventEntities();
}

void RefreshDebugOverlay(Game& game, double current_time, double delta_time) {
    UIDebugMenu& debug = game.ui_game->GetDebugMenu();
    if (!debug.IsActive() || current_time - game.timers.last_debug_update_time <= static_cast<double>(0.2f)) return;
    DebugInfo info;
    info.fps = FramesPerSecond(delta_time);
    info.player_pos = game.moon->GetPlayer()->GetCamera().position;
    info.seed = game.moon->GetSettings().seed;
    debug.Update(info);
    game.timers.last_debug_update_time = static_cast<float>(current_time);
}

// One frame of play. Returns false when the moon was left (nothing drawn).
bool InGameFrame(Game& game, double current_time, double delta_time) {
    UIGame& ui = *game.ui_game;
    PlayScreens& screens = *game.screens;
    UIPauseMenu& pause = ui.GetPauseMenu();
    screens.HandleKeys();

    Player& player = *game.moon->GetPlayer();
    if (screens.UpdateDeathScreen(player)) {
        ReturnToMainMenu(game, RespawnAndLeaveMoon);
        return false;
    }
    FireWorldEvent(game, current_time);
    RefreshDebugOverlay(game, current_time, delta_time);
    ui.GetInventoryUI().Update(&player, screens.InventoryTakesInput());

    const Options options = OptionsManager::GetOptions();
    screens.FollowControl(player);
    if (pause.IsActive()) {
        pause.Update();
        if (pause.QuitClicked()) {
            ReturnToMainMenu(game, SaveAndLeaveMoon);
            return false;
        }
    } else {
        ui.GetDebugMenu().SetActive(options.show_debug_info);
        player.SetCameraSensitivity(0.05f * options.sensitivity);
        player.UpdateCamera();
        game.moon->Update(delta_time);
    }
    game.cursor->SetCaptured(screens.CursorCaptured());

    const std::string message = game.moon->PopPendingMessage();
    if (!message.empty()) ui.SetAlert(message);
    ui.Update(static_cast<float>(delta_time));

    const glm::vec4 clear = options.show_fog ? game.moon->GetFogColor() : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game.moon->Render(Viewport::GetProjectionMatrix());
    ui.Render();
    return true;
}

}  // namespace

int main() {
    FixAllocatorThresholds();
    Storage::Init();
    OptionsManager::Init();
    const Options start_options = OptionsManager::GetOptions();
    WindowOptions applied{start_options.fullscreen, start_options.vsync};

    Game game;
    game.window = OpenGameWindow(applied);
    if (game.window == nullptr) return -1;
    SetResizeHandler(UIRescale);
    game.cursor_window = std::make_unique<GlfwCursorWindow>(game.window);
    game.cursor = std::make_unique<CursorCapture>(*game.cursor_window);

    ShaderManager::CompileAllShaders();
    SoundSystem::Init();
    SoundSystem::Play(SoundSystem::SONG_1, false);

    UIRescale();
    game.main_menu = std::make_unique<UIMainMenu>();
    game.ui_game = std::make_unique<UIGame>();
    game.screens = std::make_unique<PlayScreens>(*game.ui_game);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    game.world_events = WorldEventClock(glfwGetTime());

    while (!glfwWindowShouldClose(game.window)) {
        const double current_time = glfwGetTime();
        Input::BeginFrame();
        glfwPollEvents();
        game.cursor->FollowFreeCursor();
        UpdateAudio(game, current_time);

        const Options options = OptionsManager::GetOptions();
        ApplyWindowOptions(game.window, options, applied);

        const double delta_time = current_time - game.timers.last_frame_time;
        TellOfRefusedSaves(game);
        const bool drew = game.state == MAIN_MENU ? MainMenuFrame(game, static_cast<float>(delta_time))
                                                  : InGameFrame(game, current_time, delta_time);
        if (drew) glfwSwapBuffers(game.window);
        if (game.state == MAIN_MENU) WaitForNextFrame(current_time, options.vsync);

        game.timers.last_frame_time = current_time;
        applied = {options.fullscreen, options.vsync};
    }

    // Closing the window keeps everything played: a loaded moon and its
    // player are saved exactly as Save & Quit does, while the OpenGL context
    // still exists, and the program ends only once every save is on disk.
    CloseInGameScreens(game);
    SaveAndLeaveMoon(std::move(game.moon));
    SlotSaves::WaitForAll();
    OptionsManager::SaveOptions();
    SoundSystem::Exit();
    game.screens.reset();
    game.ui_game.reset();
    game.main_menu.reset();
    glfwTerminate();
    return 0;
}
