// ui_death_screen.cpp: see ui_death_screen.h. Main thread only.
#include "ui_death_screen.h"

// The panel and label are centred on the canvas's x = 960; the button's action only latches
// clicked_ok_, which the frame loop reads and must clear with ResetClickedOk.
UIDeathScreen::UIDeathScreen() {
    UISetupImage(background_, "ui_menu_bg.png", TextureFilter::NEAREST, {500, 315}, {920, 450});
    UISetupCentredText(text_, "You have died.", 0.5f, 960, 665);
    UISetupButton(ok_button_, "ui_button_3.png", {780, 415}, {360, 120}, "ok", 0.5f);
    ok_button_.SetClickAction([this] { clicked_ok_ = true; });
}

// Drawn back to front, so the text and button land on top of the panel.
void UIDeathScreen::Render() {
    background_.Render();
    text_.Render();
    ok_button_.Render();
}
