// ui_reset_moon_menu.cpp: see ui_reset_moon_menu.h. Main thread only.
#include "ui_reset_moon_menu.h"

#include <cstdio>
#include <system_error>

#include "file_io.h"
#include "moon.h"
#include "slot_saves.h"
#include "storage.h"

bool DeleteMoonSlot(int slot) {
    // Refuses any slot outside 0 to 3, and a MOONS path that is not absolute. For example, slot 4
    // prints the message and returns false without touching the disk.
    if (slot < 0 || slot > 3 || !Storage::MOONS.is_absolute()) {
        std::fprintf(stderr, "Not deleting moon slot %d outside the data folder\n", slot);
        return false;
    }
    // A null current moon means nothing is loaded, so any slot in range may be deleted.
    const Moon* loaded = Moon::GetCurrentMoon();
    if (loaded != nullptr && loaded->GetID() == slot) {
        std::fprintf(stderr, "Not deleting moon slot %d while it is loaded\n", slot);
        return false;
    }
    SlotSaves::WaitFor(slot);  // no write of a moon left a moment ago lands in the slot after it
    std::error_code ec;
    // The return value alone says whether the folder is gone. ec is used only to print the reason.
    const bool gone = RemoveFolderAtomically(Storage::MoonFolder(slot), ec);
    if (ec) std::fprintf(stderr, "Cannot delete moon slot %d: %s\n", slot, ec.message().c_str());
    return gone;
}

UIResetMoonMenu::UIResetMoonMenu() {
    UISetupImage(background_, "ui_menu_bg.png", TextureFilter::NEAREST, {600, 330}, {720, 420});
    UISetupCentredText(title_, "Reset saved world?", 0.4f, 960, 650);
    UISetupButton(cancel_button_, "ui_button_3.png", {700, 430}, {240, 80}, "Cancel", 0.4f);
    cancel_button_.SetClickAction([this] { active_ = false; });
    UISetupButton(reset_button_, "ui_button_3.png", {980, 430}, {240, 80}, "Reset", 0.4f, {0.9f, 0.0f, 0.0f, 1.0f});
    // The result of DeleteMoonSlot is not used here and the menu closes either way. The click
    // itself stays readable through ResetClicked.
    reset_button_.SetClickAction([this] {
        DeleteMoonSlot(moon_);
        active_ = false;
    });
}

void UIResetMoonMenu::Update() {
    cancel_button_.Update();
    reset_button_.Update();
}

void UIResetMoonMenu::Render() {
    background_.Render();
    title_.Render();
    cancel_button_.Render();
    reset_button_.Render();
}
