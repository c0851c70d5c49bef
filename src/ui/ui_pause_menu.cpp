// ui_pause_menu.cpp: see ui_pause_menu.h. Main thread only.
#include "ui_pause_menu.h"

#include "shader.h"

UIPauseMenu::UIPauseMenu() {
    UISetupImage(background_, "ui_black.png", TextureFilter::NEAREST, {0, 0}, {1920, 1080});
    // Full-window black layer that Render draws at 0.4 opacity to dim the game behind the buttons.
    background_.SetFillsWindow(true);
    UISetupButton(resume_button_, "ui_button_3.png", {700, 700}, {520, 120}, "Resume", 0.6f);
    resume_button_.SetClickAction([this] { active_ = false; });
    UISetupButton(options_button_, "ui_button_3.png", {700, 500}, {520, 120}, "Options", 0.6f);
    options_button_.SetClickAction([this] { options_menu_.SetActive(true); });
    // Save & Quit has no click action; the frame loop reads quit_clicked_ after Update instead.
    UISetupButton(quit_button_, "ui_button_3.png", {700, 300}, {520, 120}, "Save & Quit", 0.6f);
}

void UIPauseMenu::Update() {
    // While the options screen is open it takes every update. The pause buttons are not updated,
    // and both clicked flags keep the values they had.
    if (options_menu_.IsActive()) {
        options_menu_.Update();
        return;
    }
    resume_button_.Update();
    options_button_.Update();
    quit_button_.Update();
    resume_clicked_ = resume_button_.IsClicked();
    quit_clicked_ = quit_button_.IsClicked();
}

void UIPauseMenu::Render() {
    ShaderManager::UI_IMAGE_SHADER.Use();
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_opacity", 0.4f);
    background_.Render();
    // Opacity goes back to 1 after the backdrop, so the buttons and the options screen are drawn
    // opaque.
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_opacity", 1.0f);
    resume_button_.Render();
    options_button_.Render();
    quit_button_.Render();
    if (options_menu_.IsActive()) options_menu_.Render();
}
