// ui_game.cpp: see ui_game.h. Main thread only.
#include "ui_game.h"

#include <glad/gl.h>

#include "options.h"
#include "shader.h"

UIGame::UIGame() {
    UISetupImage(crosshair_, "crosshair.png", TextureFilter::NEAREST, {935, 515}, {50, 50});
    UISetupText(alert_.GetText(), "", 0.3f, {40, 400}, UI_WHITE);
}

void UIGame::Update(float delta_time) { alert_.Update(delta_time); }

void UIGame::Render() {
    // The depth buffer is cleared and LEQUAL is used, so the interface quads pass the depth test
    // wherever the world was drawn.
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Plain images start undarkened and opaque, whatever the last frame left.
    ShaderManager::UI_IMAGE_SHADER.Use();
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_darkness", 0.0f);
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_opacity", 1.0f);
    // The order is back to front: alert, crosshair, HUD and inventory, then the overlays, so the
    // death screen covers even the pause menu.
    alert_.Render();
    // show_gui hides only the crosshair here; the inventory checks that option itself.
    if (OptionsManager::GetOptions().show_gui) crosshair_.Render();
    inventory_.Render();
    if (debug_menu_.IsActive()) debug_menu_.Render();
    if (pause_menu_.IsActive()) pause_menu_.Render();
    if (death_screen_.IsActive()) death_screen_.Render();
}
