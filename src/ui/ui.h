// ui.h: the interface canvas and its widgets. Every screen is laid out on one
// 1920 x 1080 canvas (origin bottom-left, y up) scaled to fit inside the
// window; only backdrop pictures spread over the margins that a window of
// another shape leaves, and the in-game HUD is drawn against the window's
// bottom edge rather than the canvas's. The widgets here (image, button, toggle, progress bar, slider, text box) are
// held by value by their screens, which update and draw them once a frame.
// Main thread only.
// Invariant: widgets keep only CPU state until they are first drawn: images
// hold their decoded pixels and make their quad and texture at the first
// Render, so screens can be built, clicked and inspected without a display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "image.h"
#include "ui_text.h"

class Mesh;

// ------------------------------------------------------------------ canvas ---

// Canvas-to-window transform for the current framebuffer size: the canvas is
// scaled by the smaller of the two ratios and centred, so the whole canvas is
// always inside the window and a window of another shape gets equal margins
// on two opposite sides.
glm::mat4 UIGetVirtualToWindow();
// Canvas-to-window transform of the in-game HUD: the canvas's scale and
// horizontal place, with its bottom edge on the window's bottom edge, so the
// HUD stays against that edge on a window taller than 16:9.
glm::mat4 UIGetHudToWindow();
// Canvas-to-canvas enlargement about the canvas centre that makes the canvas
// cover those margins too: what a backdrop picture is drawn through.
glm::mat4 UIGetWindowFill();
// Loads the window's orthographic projection times `canvas_to_window` into
// "u_ui_matrix" of both interface shaders (text shader left current).
void UILoadCanvasTransform(const glm::mat4& canvas_to_window);
// UILoadCanvasTransform of the canvas transform: what every screen draws with.
void UIRescale();
// The cursor in canvas pixels, and in the HUD's canvas pixels.
glm::dvec2 UIGetMousePosition();
glm::dvec2 UIGetHudMousePosition();
// Whether a canvas point lies in a rectangle, all four edges included.
bool UIRectContains(glm::vec2 position, glm::vec2 size, glm::dvec2 point);
// Where a label of `text` at `font_size` starts so that it is centred on `centre`.
glm::vec2 UICentredTextPosition(const std::string& text, float font_size, glm::vec2 centre);
// Image file of the interface folder: Storage::IMAGES / "ui" / name.
std::filesystem::path UIImagePath(const std::string& name);

constexpr glm::vec4 UI_BLACK{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 UI_WHITE{1.0f, 1.0f, 1.0f, 1.0f};

class UIImage;
class UIButton;
class UISlider;

// Width of `text` at `font_size` on the canvas.
float UITextWidth(const std::string& text, float font_size);
// The layout steps every screen repeats: a picture of the interface folder,
// a button with its label centred, a text, a slider with its range and value.
void UISetupImage(UIImage& image, const std::string& ui_file, TextureFilter filter, glm::vec2 position,
                  glm::vec2 size);
void UISetupButton(UIButton& button, const std::string& ui_file, glm::vec2 position, glm::vec2 size,
                   const std::string& label, float font_size, glm::vec4 color = UI_BLACK);
void UISetupText(UIText& text, const std::string& str, float font_size, glm::vec2 pen, glm::vec4 color = UI_BLACK);
// A one-line label on the baseline `y`, centred on x = `centre_x`, or ending
// at x = `right_edge`.
void UISetupCentredText(UIText& text, const std::string& str, float font_size, float centre_x, float y,
                        glm::vec4 color = UI_BLACK);
void UISetupRightAlignedText(UIText& text, const std::string& str, float font_size, float right_edge, float y,
                             glm::vec4 color = UI_BLACK);
void UISetupSlider(UISlider& slider, glm::vec2 position, glm::vec2 size, glm::vec2 bounds, bool discrete,
                   float value);

// ----------------------------------------------------------------- widgets ---

// A textured rectangle: its lower-left corner, size and the part of the
// texture shown (left, bottom, right, top in texture coordinates). Its
// filter applies where the picture is drawn at full size or larger; drawn
// smaller it shows its art averaged (mip levels, trilinear), except a
// backdrop, which keeps its filter.
class UIImage {
public:
    UIImage();
    ~UIImage();
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;

    // A file that cannot be read becomes a 1x1 stand-in of aspect 1, reported once.
    void LoadImage(const std::filesystem::path& path, TextureFilter filter);
    // Pixels with 1 to 4 channels, bottom row first; bad input becomes the stand-in.
    void LoadImage(const uint8_t* pixels, int width, int height, int channels, TextureFilter filter);

    void SetPosition(glm::vec2 position) { position_ = position; }
    glm::vec2 GetPosition() const { return position_; }
    // With `keep_aspect` the width follows the height and the image's aspect.
    void SetSize(glm::vec2 size, bool keep_aspect = false);
    glm::vec2 GetSize() const { return size_; }
    void SetCrop(glm::vec4 crop) { crop_ = crop; }
    // A backdrop laid out on the canvas is drawn enlarged about the canvas
    // centre so that it covers the whole window whatever its shape. Set
    // before the first draw, which uploads the picture.
    void SetFillsWindow(bool fills) { fills_window_ = fills; }
    glm::vec4 GetCrop() const { return crop_; }
    float GetAspectRatio() const { return aspect_ratio_; }
    // Draws only the part of the loaded picture that is not fully
    // transparent (for full-canvas art that covers little of it); the
    // drawn pixels stay the same.
    void TrimTransparentBorder();

    void Render();

private:
    std::unique_ptr<Mesh> quad_;  // made at the first Render
    std::vector<uint8_t> pending_pixels_;  // uploaded at the next Render
    int pending_width_ = 0;
    int pending_height_ = 0;
    int pending_channels_ = 0;
    TextureFilter pending_filter_ = TextureFilter::LINEAR;
    bool upload_pending_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{0.0f};
    glm::vec4 crop_{0.0f, 0.0f, 1.0f, 1.0f};
    float aspect_ratio_ = 1.0f;
    bool fills_window_ = false;
    glm::vec4 drawn_part_{0.0f, 0.0f, 1.0f, 1.0f};  // of the rectangle and texture
};

// An image with a label that darkens while hovered (0.1) and pressed (0.2)
// and runs its action in the update in which the left button goes down on it.
class UIButton {
public:
    void SetImage(const std::filesystem::path& path);
    // Moves the rectangle, the image and the label's pen to `position`.
    void SetPosition(glm::vec2 position);
    void SetSize(glm::vec2 size);
    glm::vec2 GetPosition() const { return position_; }
    glm::vec2 GetSize() const { return size_; }
    void SetText(const std::string& text, float font_size, glm::vec4 color);
    // Sets the label and centres it on the button.
    void SetCentredText(const std::string& text, float font_size, glm::vec4 color);
    void SetClickAction(std::function<void()> action) { click_action_ = std::move(action); }
    UIText& GetText() { return text_; }
    const UIText& GetText() const { return text_; }
    UIImage& GetImage() { return image_; }

    bool IsClicked() const { return clicked_; }
    bool IsHovered() const { return hovered_; }
    bool IsHeld() const { return held_; }
    float GetDarkness() const;

    void Update();
    void Render();

private:
    UIImage image_;
    bool hovered_ = false;
    bool clicked_ = false;
    bool held_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{1.0f};
    UIText text_;
    std::function<void()> click_action_ = [] {};
};

// A two-image checkbox that flips on every press inside it.
class UIToggleButton {
public:
    UIToggleButton();
    void SetPosition(glm::vec2 position);
    void SetSize(glm::vec2 size);
    void SetToggled(bool toggled) { toggled_ = toggled; }
    bool IsToggled() const { return toggled_; }
    bool IsHovered() const { return hovered_; }
    void SetToggledImage(const std::filesystem::path& path);
    void SetUntoggledImage(const std::filesystem::path& path);

    void Update();
    void Render();

private:
    bool toggled_ = false;
    bool hovered_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{0.0f};
    UIImage untoggled_image_;
    UIImage toggled_image_;
};

// A background bar with a level bar over it that fills from the left.
class UIProgressBar {
public:
    UIProgressBar();
    void SetPosition(glm::vec2 position);
    void SetSize(glm::vec2 size);
    // Clamps to 0..1; a value that is not a number counts as 0.
    void SetLevel(float level);
    float GetLevel() const { return level_; }
    glm::vec2 GetLevelBarSize() const { return slider_level_.GetSize(); }
    void Render();

private:
    float level_ = 0.0f;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{0.0f};
    UIButton slider_bg_;
    UIButton slider_level_;
};

// A horizontal track with a handle dragged between two bounds, continuously
// or in whole steps, with the value shown while hovered or dragged.
class UISlider {
public:
    UISlider();
    void SetBounds(glm::vec2 bounds);
    void SetDiscrete(bool discrete) { discrete_ = discrete; }
    void SetPosition(glm::vec2 position);
    void SetSize(glm::vec2 size);
    void SetValue(float value);
    float GetValue() const { return value_; }
    bool IsHeld() const { return held_; }
    bool IsHovered() const { return hovered_; }
    glm::vec2 GetHandlePosition() const { return slider_handle_.GetPosition(); }
    float GetFilledWidth() const { return slider_level_middle_.GetSize().x; }
    const UIText& GetLabel() const { return slider_value_text_; }

    void Update();
    void Render();

private:
    // Moves the handles, the filled track and the label to handle point `x`.
    void PlaceHandle(float x, float label_offset);
    std::string ValueLabel() const;

    bool discrete_ = false;
    bool clicked_ = false;
    bool hovered_ = false;
    bool held_ = false;
    float value_ = 0.5f;
    float value_min_ = 0.0f;
    float value_max_ = 1.0f;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{0.0f};
    UIImage slider_bg_middle_;
    UIImage slider_bg_right_;
    UIImage slider_level_left_;
    UIImage slider_level_middle_;
    UIImage slider_handle_;
    UIImage slider_handle_held_;
    UIText slider_value_text_;
};

// A line of text shown for a while: it goes once more than ALERT_DURATION
// seconds of updates have passed since it was first shown. A text that
// replaces a shown one keeps the first one's time; after a hidden one it
// gets its full time. The text is placed and styled through GetText.
constexpr float ALERT_DURATION = 10.0f;

class UIAlert {
public:
    void Show(const std::string& text);
    // Hides it; the text stays.
    void Hide() { active_ = false; }
    bool IsActive() const { return active_; }
    UIText& GetText() { return text_; }
    const UIText& GetText() const { return text_; }
    // Advances the timer by the frame time.
    void Update(float delta_time);
    // Draws the text while shown.
    void Render();

private:
    UIText text_;
    bool active_ = false;
    float time_ = 0.0f;
};

// A one-line field that takes printable ASCII and Backspace while it has the
// focus; a left click inside gives the focus, anywhere else takes it away.
class UITextBox {
public:
    UITextBox();
    void SetPosition(glm::vec2 position);
    void SetSize(glm::vec2 size);
    void SetText(const std::string& text);
    std::string GetText() const { return text_str_; }
    bool IsActive() const { return active_; }
    bool IsCursorVisible() const { return active_ && cursor_time_ < 0.4f; }

    void Update(float delta_time);
    void Render();

private:
    // Appends `c` when it is printable ASCII and the text still has room.
    void TypeCharacter(uint32_t c);

    bool active_ = false;
    std::string text_str_;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{0.0f};
    UIButton box_;
    UIText text_;
    UIText cursor_;
    float cursor_time_ = 0.0f;
};
