// ui_main_menu.cpp: see ui_main_menu.h. Main thread only.
#include "ui_main_menu.h"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "file_io.h"
#include "shader.h"
#include "storage.h"

namespace fs = std::filesystem;

namespace {

// Each picture has a 9 s cycle: 8 s alone at full opacity, then 1 s of cross-fade into the next.
constexpr float SLIDE_ALONE_TIME = 8.0f;  // a picture shows alone, then the next fades in over 1 s
// A picture grows from scale 1 up to 1 + 0.04 × 9 = 1.36 at the end of its cycle.
constexpr float SLIDE_ZOOM_RATE = 0.04f;  // growth of a picture's scale per second

// The line of a refused save: below Options and Quit, where no screen of the
// menu has a button, centred under the slot buttons on a dark strip.
constexpr float SAVE_REFUSED_FONT_SIZE = 0.45f;
constexpr float SAVE_REFUSED_CENTRE_X = 1005.0f;
constexpr float SAVE_REFUSED_BASELINE = 80.0f;
// The strip starts 34 px left of the text and 30 px below its position.
constexpr glm::vec2 SAVE_REFUSED_PADDING{34.0f, 30.0f};  // strip beyond the text: sides, below the baseline
constexpr float SAVE_REFUSED_STRIP_HEIGHT = 92.0f;
constexpr float SAVE_REFUSED_STRIP_OPACITY = 0.75f;

// Regular files (symbolic links followed) directly inside `folder`, but for
// the temporary files of a save in flight; a folder that cannot be listed
// counts what could be read.
int CountRegularFiles(const fs::path& folder) {
    // The `error_code` forms keep a missing or unreadable folder from throwing.
    std::error_code ec;
    int count = 0;
    // The loop stops at the first listing error, keeping the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // An entry whose type cannot be read is not counted.
        std::error_code type_ec;
        if (it->is_regular_file(type_ec) && !IsTemporaryFile(it->path())) ++count;
    }
    return count;
}

// Indexes the literal directly, so `slot` must be 0 to 3.
char SlotLetter(int slot) { return "ABCD"[slot]; }

// A picture scaled by `zoom` about the canvas centre.
void ZoomPicture(UIImage& picture, float zoom) {
    // Keeps the picture centred on (960, 540): a zoom of 1.1 gives size 2112 × 1188 at (-96, -54).
    picture.SetSize({1920.0f * zoom, 1080.0f * zoom});
    picture.SetPosition({960.0f * (1.0f - zoom), 540.0f * (1.0f - zoom)});
}

}  // namespace

bool MoonSlotExplored(int slot) {
    std::error_code ec;
    // An error checking the file makes the slot count as unexplored.
    return fs::is_regular_file(Storage::MoonFolder(slot) / "moon.dat", ec);
}

std::string MoonSlotLabel(int slot) {
    const std::string prefix = std::string("Moon ") + SlotLetter(slot) + " - ";
    if (!MoonSlotExplored(slot)) return prefix + "Unexplored";
    char size[32];
    // Example: 2 files give sqrt 1.414, printed as "1.4".
    std::snprintf(size, sizeof size, "%.1f", static_cast<double>(std::sqrt(static_cast<float>(
                                                  CountRegularFiles(Storage::MoonFolder(slot))))));
    return prefix + size + " Sq km";
}

std::string SaveRefusedMessage(int slot) {
    return std::string("Could not save Moon ") + SlotLetter(slot) + "! Is the disk full?";
}

UIMainMenu::UIMainMenu() {
    dustreach_logo_.LoadImage(Storage::IMAGES / "dustreach.png", TextureFilter::LINEAR);
    dustreach_logo_.SetPosition({70, 875});
    dustreach_logo_.SetSize({859, 130});
    // Loads main_menu_1.png to main_menu_5.png, numbered from 1.
    for (size_t k = 0; k < background_images_.size(); ++k) {
        background_images_[k].LoadImage(Storage::IMAGES / ("main_menu_" + std::to_string(k + 1) + ".png"),
                                        TextureFilter::LINEAR);
        background_images_[k].SetFillsWindow(true);
        ZoomPicture(background_images_[k], 1.0f);
    }
    for (int i = 0; i < MOON_SLOT_COUNT; ++i) {
        // Slots step down 130 px: slot 0 at y 705, slot 3 at y 315.
        const float row = 130.0f * static_cast<float>(i);
        moon_buttons_[i].SetImage(UIImagePath("ui_button_1.png"));
        moon_buttons_[i].SetPosition({595, 705 - row});
        moon_buttons_[i].SetSize({820, 105});
        UISetupButton(reset_buttons_[i], "ui_button_2.png", {1475, 715 - row}, {210, 80}, "Reset", 0.425f,
                      {0.9f, 0.0f, 0.0f, 1.0f});
        // `i` is captured by value, so each Reset button opens the confirmation for its own slot.
        reset_buttons_[i].SetClickAction([this, i] {
            reset_moon_menu_.SetActive(true);
            reset_moon_menu_.SetMoon(i);
        });
    }
    // Labels and click actions depend on what is on disk, so they are built here and again after a
    // reset.
    RefreshMoonButtonText();
    UISetupButton(options_button_, "ui_button_3.png", {785, 175}, {390, 105}, "Options", 0.6f);
    options_button_.SetClickAction([this] { options_menu_.SetActive(true); });
    UISetupButton(quit_button_, "ui_button_4.png", {1195, 175}, {220, 105}, "Quit", 0.6f);
    save_refused_backdrop_.LoadImage(UIImagePath("ui_black.png"), TextureFilter::NEAREST);
}

void UIMainMenu::TellSaveRefused(int slot) {
    const std::string text = SaveRefusedMessage(slot);
    // The width sizes the strip to the text.
    const float width = UITextWidth(text, SAVE_REFUSED_FONT_SIZE);
    UISetupCentredText(save_refused_.GetText(), text, SAVE_REFUSED_FONT_SIZE, SAVE_REFUSED_CENTRE_X,
                       SAVE_REFUSED_BASELINE, UI_WHITE);
    save_refused_backdrop_.SetPosition(save_refused_.GetText().GetPosition() - SAVE_REFUSED_PADDING);
    save_refused_backdrop_.SetSize({width + 2.0f * SAVE_REFUSED_PADDING.x, SAVE_REFUSED_STRIP_HEIGHT});
    save_refused_.Show(text);
    // Remembers the open screen, so the line can go when that screen changes.
    save_refused_over_ = OpenOverlay();
}

UIMainMenu::Overlay UIMainMenu::OpenOverlay() const {
    // Checked in the same order as Update, so the reported screen is the one Update drives.
    if (moon_settings_menu_.IsActive()) return Overlay::MOON_SETTINGS;
    if (options_menu_.IsActive()) return Overlay::OPTIONS;
    if (reset_moon_menu_.IsActive()) return Overlay::RESET;
    if (load_moon_menu_.IsActive()) return Overlay::LOADING;
    return Overlay::NONE;
}

void UIMainMenu::RequestLaunch(int slot) {
    // An explored slot skips the settings screen. Setting the launch flag lets the frame loop's
    // poll start the load, and the loading screen shows at once.
    moon_settings_menu_.SetLaunchButtonClicked(true);
    moon_settings_menu_.SetMoonID(slot);
    load_moon_menu_.SetActive(true);
}

void UIMainMenu::RefreshMoonButtonText() {
    for (int i = 0; i < MOON_SLOT_COUNT; ++i) {
        moon_buttons_[i].SetCentredText(MoonSlotLabel(i), 0.5f, UI_BLACK);
        // Explored slots launch directly; unexplored ones open the settings screen first.
        if (MoonSlotExplored(i)) {
            moon_buttons_[i].SetClickAction([this, i] { RequestLaunch(i); });
        } else {
            moon_buttons_[i].SetClickAction([this, i] {
                moon_settings_menu_.SetActive(true);
                moon_settings_menu_.SetMoonID(i);
            });
        }
    }
}

std::pair<int, MoonSettings> UIMainMenu::GetMoonData() const {
    return {moon_settings_menu_.GetMoonID(), moon_settings_menu_.GetMoonSettings()};
}

void UIMainMenu::SetLoadProgressLevel(float level) {
    // A level of 0 or less hides the loading screen.
    load_moon_menu_.SetActive(level > 0.0f);
    load_moon_menu_.SetProgressLevel(level);
}

void UIMainMenu::UpdateMainButtons() {
    for (UIButton& button : moon_buttons_) button.Update();
    for (UIButton& button : reset_buttons_) button.Update();
    options_button_.Update();
    quit_button_.Update();
}

void UIMainMenu::Update(float delta_time) {
    // Only the first open screen gets input. The main buttons update only when none is open,
    // loading included.
    if (moon_settings_menu_.IsActive()) {
        moon_settings_menu_.Update(delta_time);
        // Shows the loading screen in the same frame as the Launch click.
        if (moon_settings_menu_.IsLaunchButtonClicked()) load_moon_menu_.SetActive(true);
    } else if (options_menu_.IsActive()) {
        options_menu_.Update();
    } else if (reset_moon_menu_.IsActive()) {
        reset_moon_menu_.Update();
        // A reset can make a slot unexplored, so labels and actions are rebuilt.
        if (reset_moon_menu_.ResetClicked()) RefreshMoonButtonText();
    } else if (!load_moon_menu_.IsActive()) {
        UpdateMainButtons();
    }
    // Runs every frame, whatever screen is open.
    UpdateSaveRefusedLine(delta_time);
}

// The line goes after its time, or as soon as another screen is open than
// the one it was shown on.
void UIMainMenu::UpdateSaveRefusedLine(float delta_time) {
    if (OpenOverlay() != save_refused_over_) save_refused_.Hide();
    save_refused_.Update(delta_time);
}

void UIMainMenu::RenderSaveRefusedLine() {
    if (!save_refused_.IsActive()) return;
    Shader& shader = ShaderManager::UI_IMAGE_SHADER;
    shader.Use();
    // The strip is drawn at 0.75 opacity; opacity is restored before the text so the text stays
    // opaque.
    shader.SetFloat("u_opacity", SAVE_REFUSED_STRIP_OPACITY);
    save_refused_backdrop_.Render();
    shader.SetFloat("u_opacity", 1.0f);
    save_refused_.Render();
}

void UIMainMenu::DrawSlideshow(float delta_time) {
    Shader& shader = ShaderManager::UI_IMAGE_SHADER;
    // `t` is the time within the current picture's cycle.
    const float t = current_background_time_;
    UIImage& current = background_images_[current_background_];
    shader.Use();
    // The current picture fades from 1 to 0 over its last second: at t = 8.25 its opacity is 0.75.
    shader.SetFloat("u_opacity", t < SLIDE_ALONE_TIME ? 1.0f : SLIDE_ALONE_TIME + 1.0f - t);
    ZoomPicture(current, 1.0f + SLIDE_ZOOM_RATE * t);
    current.Render();
    if (t >= SLIDE_ALONE_TIME) {
        // The index wraps after the fifth picture.
        UIImage& next = background_images_[(current_background_ + 1) % 5];
        // The next picture's opacity mirrors the current one's: at t = 8.25 it is 0.25.
        shader.SetFloat("u_opacity", t - SLIDE_ALONE_TIME);
        ZoomPicture(next, 1.0f + SLIDE_ZOOM_RATE * (t - SLIDE_ALONE_TIME));
        next.Render();
        if (t >= SLIDE_ALONE_TIME + 1.0f) {
            // The incoming picture has zoomed for a second already and goes on without a jump.
            current_background_time_ = 1.0f;
            // The outgoing picture returns to scale 1, ready for its next turn.
            ZoomPicture(current, 1.0f);
            current_background_ = (current_background_ + 1) % 5;
        }
    }
    // Time advances after drawing, so the first frame draws at t = 0.
    current_background_time_ += delta_time;
}

void UIMainMenu::Render(float delta_time) {
    Shader& shader = ShaderManager::UI_IMAGE_SHADER;
    shader.Use();
    shader.SetFloat("u_darkness", 0.0f);
    DrawSlideshow(delta_time);
    shader.Use();
    shader.SetFloat("u_opacity", 1.0f);
    dustreach_logo_.Render();
    for (UIButton& button : moon_buttons_) button.Render();
    for (UIButton& button : reset_buttons_) button.Render();
    options_button_.Render();
    quit_button_.Render();
    shader.Use();
    shader.SetFloat("u_darkness", 0.0f);
    // At most one screen is drawn over the buttons, in the same order Update checks them.
    if (moon_settings_menu_.IsActive())
        moon_settings_menu_.Render();
    else if (options_menu_.IsActive())
        options_menu_.Render();
    else if (reset_moon_menu_.IsActive())
        reset_moon_menu_.Render();
    else if (load_moon_menu_.IsActive())
        load_moon_menu_.Render();
    // Drawn last, so the strip and line lie over any open screen.
    RenderSaveRefusedLine();
}
