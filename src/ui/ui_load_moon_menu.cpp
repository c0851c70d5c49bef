// ui_load_moon_menu.cpp: see ui_load_moon_menu.h. Main thread only.
#include "ui_load_moon_menu.h"

#include <string>

namespace {

// Stage 0 is the first half of the load; any other stage shows the geometry text.
const char* StageText(int stage) { return stage == 0 ? "Loading chunks..." : "Building geometry..."; }

}  // namespace

UILoadMoonMenu::UILoadMoonMenu() {
    UISetupImage(background_, "ui_menu_bg.png", TextureFilter::NEAREST, {570, 330}, {780, 420});
    UISetupCentredText(title_, "Inserting astronaut...", 0.4f, 960, 650);
    progress_bar_.SetPosition({760, 550});
    progress_bar_.SetSize({400, 20});
    progress_bar_.SetLevel(0.0f);
    ShowStage(0);
}

void UILoadMoonMenu::ShowStage(int stage) {
    stage_ = stage;
    UISetupCentredText(status_, StageText(stage), 0.4f, 960, 450);
}

void UILoadMoonMenu::SetProgressLevel(float progress) {
    progress_bar_.SetLevel(progress);
    // Half the progress switches the stage: 0.49 shows chunks, 0.5 shows geometry.
    const int stage = progress >= 0.5f ? 1 : 0;
    // The text is laid out again only when the stage changes, not on every progress report.
    if (stage != stage_) ShowStage(stage);
}

void UILoadMoonMenu::Render() {
    background_.Render();
    title_.Render();
    progress_bar_.Render();
    status_.Render();
}
