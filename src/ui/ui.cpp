// ui.cpp: see ui.h. Main thread only.
#include "ui.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "constants.h"
#include "input.h"
#include "mesh.h"
#include "shader.h"
#include "storage.h"
#include "viewport.h"

namespace {

// Every function below maps a canvas of this size into the framebuffer, so UI positions and sizes
// are given in these canvas pixels whatever the window size.
constexpr float CANVAS_WIDTH = 1920.0f;
constexpr float CANVAS_HEIGHT = 1080.0f;

// The unit quad of every image: (x, y, u, v), two counter-clockwise triangles.
constexpr float UNIT_QUAD[6][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1},
                                   {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 0}};

// Only NEAREST selects GL_NEAREST; every other filter value samples linearly.
int GLFilter(TextureFilter filter) { return filter == TextureFilter::NEAREST ? GL_NEAREST : GL_LINEAR; }

// A size that is not a positive, finite number would make the canvas vanish.
glm::vec2 UsableFramebufferSize() {
    // Comparisons with NaN are false, so a NaN size fails these tests just as a zero or negative
    // one does. The fallback gives FitCanvas a scale of 1 and an offset of 0.
    const glm::vec2 size(Viewport::GetDimensions());
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return {CANVAS_WIDTH, CANVAS_HEIGHT};
    return size;
}

// The canvas's scale in the window (the smaller of the two ratios, so the
// whole canvas fits) and where its lower-left corner lands when centred.
struct CanvasFit {
    float scale;
    glm::vec2 offset;
};

CanvasFit FitCanvas() {
    const glm::vec2 window = UsableFramebufferSize();
    // The smaller ratio makes the whole canvas fit. For a 2560 x 1080 window the ratios are 1.333
    // and 1.0, so the scale is 1.0 and the offset is ((2560 - 1920) / 2, 0) = (320, 0): bars at
    // the sides.
    const float scale = std::min(window.x / CANVAS_WIDTH, window.y / CANVAS_HEIGHT);
    return {scale, (window - glm::vec2(CANVAS_WIDTH, CANVAS_HEIGHT) * scale) / 2.0f};
}

glm::mat4 CanvasToWindow(float scale, glm::vec2 offset) {
    const glm::mat4 translation = glm::translate(glm::mat4(1.0f), glm::vec3(offset, 0.0f));
    return glm::scale(translation, glm::vec3(scale, scale, 1.0f));
}

}  // namespace

// ------------------------------------------------------------------ canvas ---

glm::mat4 UIGetVirtualToWindow() {
    const CanvasFit fit = FitCanvas();
    return CanvasToWindow(fit.scale, fit.offset);
}

glm::mat4 UIGetHudToWindow() {
    const CanvasFit fit = FitCanvas();
    // This keeps the horizontal centring but drops the vertical offset, so the HUD sits on the
    // window's bottom edge. For a 1920 x 1440 window the scale is 1 and the canvas offset is (0,
    // 180), but the HUD is drawn from y = 0.
    return CanvasToWindow(fit.scale, {fit.offset.x, 0.0f});
}

glm::mat4 UIGetWindowFill() {
    const glm::vec2 window = UsableFramebufferSize();
    const glm::vec2 ratios = window / glm::vec2(CANVAS_WIDTH, CANVAS_HEIGHT);
    // This scales about the canvas centre by the ratio of the larger fit to the smaller, so a
    // letterboxed canvas covers the window and its overflow is cut off. For a 2560 x 1080 window
    // the enlargement is 1.333: 1920 wide becomes 2560, and 1080 tall becomes 1440, of which 180
    // spill off each end.
    const float enlargement = std::max(ratios.x, ratios.y) / std::min(ratios.x, ratios.y);
    const glm::vec3 centre(CANVAS_WIDTH / 2.0f, CANVAS_HEIGHT / 2.0f, 0.0f);
    glm::mat4 fill = glm::translate(glm::mat4(1.0f), centre);
    fill = glm::scale(fill, glm::vec3(enlargement, enlargement, 1.0f));
    return glm::translate(fill, -centre);
}

void UILoadCanvasTransform(const glm::mat4& canvas_to_window) {
    const glm::dvec2 window(UsableFramebufferSize());
    // The orthographic projection maps framebuffer pixels (origin bottom-left) to clip space.
    // Composing it with canvas_to_window lets the shaders take canvas coordinates directly.
    const glm::mat4 projection(glm::ortho(0.0, window.x, 0.0, window.y, -1.0, 1.0));
    const glm::mat4 ui_matrix = projection * canvas_to_window;
    // Both UI programs get the same matrix, so images and text drawn afterwards share one
    // transform until this is called again.
    for (Shader* shader : {&ShaderManager::UI_IMAGE_SHADER, &ShaderManager::UI_TEXT_SHADER}) {
        shader->Use();
        shader->SetMat4("u_ui_matrix", ui_matrix);
    }
}

void UIRescale() { UILoadCanvasTransform(UIGetVirtualToWindow()); }

// The mouse is mapped back through the letterboxed transform into canvas pixels, which is the
// space every Update hit test here works in.
glm::dvec2 UIGetMousePosition() { return Input::GetVirtualMousePosition(UIGetVirtualToWindow()); }

// HUD elements must test clicks with this version, because their y offset differs from the
// inventory canvas whenever the window is taller than 16:9.
glm::dvec2 UIGetHudMousePosition() { return Input::GetVirtualMousePosition(UIGetHudToWindow()); }

bool UIRectContains(glm::vec2 position, glm::vec2 size, glm::dvec2 point) {
    const glm::vec2 far_corner = position + size;
    // Edges are inclusive, so a point on the border counts, and a zero-sized rectangle contains
    // only its own corner.
    return position.x <= point.x && point.x <= far_corner.x && position.y <= point.y && point.y <= far_corner.y;
}

glm::vec2 UICentredTextPosition(const std::string& text, float font_size, glm::vec2 centre) {
    // The pen is moved by half the measured text size. A 200 x 40 label centred at (960, 540)
    // starts at (860, 520).
    return centre - UIText::GetTextSizeInPixels(text, font_size) / 2.0f;
}

std::filesystem::path UIImagePath(const std::string& name) { return Storage::IMAGES / "ui" / name; }

float UITextWidth(const std::string& text, float font_size) { return UIText::GetTextSizeInPixels(text, font_size).x; }

void UISetupImage(UIImage& image, const std::string& ui_file, TextureFilter filter, glm::vec2 position,
                  glm::vec2 size) {
    image.LoadImage(UIImagePath(ui_file), filter);
    image.SetPosition(position);
    image.SetSize(size);
}

void UISetupButton(UIButton& button, const std::string& ui_file, glm::vec2 position, glm::vec2 size,
                   const std::string& label, float font_size, glm::vec4 color) {
    button.SetImage(UIImagePath(ui_file));
    button.SetPosition(position);
    button.SetSize(size);
    button.SetCentredText(label, font_size, color);
}

void UISetupText(UIText& text, const std::string& str, float font_size, glm::vec2 pen, glm::vec4 color) {
    text.SetText(str);
    text.SetFontSize(font_size);
    text.SetColor(color);
    text.SetPosition(pen);
}

void UISetupCentredText(UIText& text, const std::string& str, float font_size, float centre_x, float y,
                        glm::vec4 color) {
    // The left edge is moved by half the width. A 120-pixel string centred at 960 gets its pen at
    // x = 900.
    UISetupText(text, str, font_size, {centre_x - UITextWidth(str, font_size) / 2.0f, y}, color);
}

void UISetupRightAlignedText(UIText& text, const std::string& str, float font_size, float right_edge, float y,
                             glm::vec4 color) {
    // The pen is placed at right_edge minus the measured width, so the string ends exactly at the
    // edge for this font size.
    UISetupText(text, str, font_size, {right_edge - UITextWidth(str, font_size), y}, color);
}

void UISetupSlider(UISlider& slider, glm::vec2 position, glm::vec2 size, glm::vec2 bounds, bool discrete,
                   float value) {
    slider.SetPosition(position);
    slider.SetSize(size);
    slider.SetBounds(bounds);
    slider.SetDiscrete(discrete);
    slider.SetValue(value);
}

// ------------------------------------------------------------------- image ---

UIImage::UIImage() = default;
UIImage::~UIImage() = default;

void UIImage::LoadImage(const std::filesystem::path& path, TextureFilter filter) {
    Image image = LoadImageRGBA(path);
    // Images from disk are always decoded to RGBA, hence the fixed 4 channels.
    LoadImage(image.pixels.data(), image.width, image.height, 4, filter);
}

void UIImage::LoadImage(const uint8_t* pixels, int width, int height, int channels, TextureFilter filter) {
    // Input that cannot describe a pixel buffer is not copied. The call recurses with
    // StandInImage's RGBA pixels, so the element still draws.
    if (pixels == nullptr || width <= 0 || height <= 0 || channels < 1 || channels > 4) {
        const Image stand_in = StandInImage();
        LoadImage(stand_in.pixels.data(), stand_in.width, stand_in.height, 4, filter);
        return;
    }
    // The product is computed in size_t so large images do not overflow int. The caller's buffer
    // must hold width * height * channels bytes. Nothing reaches the GPU here: Render uploads
    // later, so this works before any mesh exists.
    pending_pixels_.assign(pixels, pixels + static_cast<size_t>(width) * height * channels);
    pending_width_ = width;
    pending_height_ = height;
    pending_channels_ = channels;
    pending_filter_ = filter;
    upload_pending_ = true;
    // The aspect ratio is taken from the full image, not from any trimmed part, and SetSize uses
    // it when keep_aspect is set.
    aspect_ratio_ = static_cast<float>(width) / static_cast<float>(height);
}

void UIImage::TrimTransparentBorder() {
    // This works only on pixels still waiting for upload, because Render frees them. It must
    // therefore run after LoadImage and before the first Render, and only for 4-channel data.
    if (!upload_pending_ || pending_channels_ != 4) return;
    // These sentinels mean "no opaque pixel yet": right staying -1 after the scan means every
    // alpha was zero.
    int left = pending_width_, bottom = pending_height_, right = -1, top = -1;
    for (int y = 0; y < pending_height_; ++y) {
        for (int x = 0; x < pending_width_; ++x) {
            if (pending_pixels_[(static_cast<size_t>(y) * pending_width_ + x) * 4 + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    if (right < 0) return;  // nothing to see at all: drawn as it is
    const glm::vec2 size(pending_width_, pending_height_);
    // These are fractions of the texture, ends exclusive. In a 100 x 50 image with opaque pixels
    // in x 10..89 and y 5..44, the result is (0.1, 0.1, 0.9, 0.9).
    drawn_part_ = {left / size.x, bottom / size.y, (right + 1) / size.x, (top + 1) / size.y};
}

void UIImage::SetSize(glm::vec2 size, bool keep_aspect) {
    // With keep_aspect the height is kept and the width is derived: height 20 with aspect 2.5
    // gives 50 x 20.
    size_ = keep_aspect ? glm::vec2(size.y * aspect_ratio_, size.y) : size;
}

void UIImage::Render() {
    // The mesh is created on first draw, so an image can be configured before GL resources are
    // touched. An image that never had pixels loaded gets StandInImage's instead.
    if (quad_ == nullptr) {
        quad_ = std::make_unique<Mesh>();
        quad_->SetShader(ShaderManager::UI_IMAGE_SHADER);
        quad_->SetVertexData(UNIT_QUAD, 6, GL_STATIC_DRAW);
        if (!upload_pending_) LoadImage(nullptr, 0, 0, 0, TextureFilter::NEAREST);
    }
    if (upload_pending_) {
        // Mip levels keep lines and painted labels legible on a small window.
        // A backdrop has none: sampling two levels over every pixel of the
        // window would double the cost of a menu frame drawn in software.
        quad_->SetTexture(pending_pixels_.data(), pending_width_, pending_height_, pending_channels_,
                          GLFilter(pending_filter_), !fills_window_);
        // Swapping with an empty vector releases the capacity, which clear would keep. Clearing
        // upload_pending_ also turns later TrimTransparentBorder calls into no-ops.
        std::vector<uint8_t>().swap(pending_pixels_);
        upload_pending_ = false;
    }
    // The drawn part of the rectangle shows the same part of the cropped texture.
    const glm::vec2 part_start(drawn_part_.x, drawn_part_.y), part_end(drawn_part_.z, drawn_part_.w);
    // The trimmed fractions are interpolated inside the crop rectangle. With crop_ (0, 0, 1, 1)
    // and drawn part (0.1, 0.1, 0.9, 0.9), the crop becomes (0.1, 0.1, 0.9, 0.9).
    const glm::vec4 crop(glm::mix(glm::vec2(crop_), glm::vec2(crop_.z, crop_.w), part_start),
                         glm::mix(glm::vec2(crop_), glm::vec2(crop_.z, crop_.w), part_end));
    glm::mat4 model = glm::translate(fills_window_ ? UIGetWindowFill() : glm::mat4(1.0f),
                                     glm::vec3(position_ + size_ * part_start, 0.0f));
    // Only the opaque part is drawn, in the same place. A 200 x 100 image at (0, 0) trimmed to
    // (0.1, 0.1, 0.9, 0.9) becomes a 160 x 80 quad at (20, 10).
    model = glm::scale(model, glm::vec3(size_ * (part_end - part_start), 1.0f));
    quad_->Render([&](Shader* shader) {
        shader->SetVec4("u_crop", crop);
        shader->SetMat4("u_model_matrix", model);
    });
}

// ------------------------------------------------------------------ button ---

void UIButton::SetImage(const std::filesystem::path& path) { image_.LoadImage(path, TextureFilter::LINEAR); }

void UIButton::SetPosition(glm::vec2 position) {
    // The label goes to the corner here, so a later SetPosition undoes SetCentredText's centring.
    position_ = position;
    image_.SetPosition(position);
    text_.SetPosition(position);
}

void UIButton::SetSize(glm::vec2 size) {
    size_ = size;
    image_.SetSize(size);
}

void UIButton::SetText(const std::string& text, float font_size, glm::vec4 color) {
    text_.SetText(text);
    text_.SetFontSize(font_size);
    text_.SetColor(color);
}

void UIButton::SetCentredText(const std::string& text, float font_size, glm::vec4 color) {
    SetText(text, font_size, color);
    // The centre comes from position_ and size_, so SetPosition and SetSize must come first, as in
    // UISetupButton.
    text_.SetPosition(UICentredTextPosition(text, font_size, position_ + size_ / 2.0f));
}

float UIButton::GetDarkness() const {
    // Held wins over hovered; both require the mouse to be over the button.
    if (held_) return 0.2f;
    return hovered_ ? 0.1f : 0.0f;
}

void UIButton::Update() {
    hovered_ = UIRectContains(position_, size_, UIGetMousePosition());
    // clicked_ is true only on the frame the press happens, so the action runs once per press,
    // from inside Update.
    clicked_ = hovered_ && Input::IsMouseButtonPressed(0);
    held_ = hovered_ && Input::IsMouseButtonHeld(0);
    if (clicked_) click_action_();
}

void UIButton::Render() {
    ShaderManager::UI_IMAGE_SHADER.Use();
    // Uniforms stay on the program, so this darkness also applies to any later image drawn with
    // the same shader until another element sets it.
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_darkness", GetDarkness());
    image_.Render();
    text_.Render();
}

// ------------------------------------------------------------------ toggle ---

UIToggleButton::UIToggleButton() {
    untoggled_image_.LoadImage(UIImagePath("ui_toggle_unchecked.png"), TextureFilter::LINEAR);
    toggled_image_.LoadImage(UIImagePath("ui_toggle_checked.png"), TextureFilter::LINEAR);
}

void UIToggleButton::SetPosition(glm::vec2 position) {
    position_ = position;
    untoggled_image_.SetPosition(position);
    toggled_image_.SetPosition(position);
}

void UIToggleButton::SetSize(glm::vec2 size) {
    size_ = size;
    untoggled_image_.SetSize(size);
    toggled_image_.SetSize(size);
}

void UIToggleButton::SetToggledImage(const std::filesystem::path& path) {
    toggled_image_.LoadImage(path, TextureFilter::LINEAR);
}

void UIToggleButton::SetUntoggledImage(const std::filesystem::path& path) {
    untoggled_image_.LoadImage(path, TextureFilter::LINEAR);
}

void UIToggleButton::Update() {
    hovered_ = UIRectContains(position_, size_, UIGetMousePosition());
    // The toggle flips on the press frame only; holding the button does not toggle it again.
    if (hovered_ && Input::IsMouseButtonPressed(0)) toggled_ = !toggled_;
}

void UIToggleButton::Render() {
    ShaderManager::UI_IMAGE_SHADER.Use();
    ShaderManager::UI_IMAGE_SHADER.SetFloat("u_darkness", hovered_ ? 0.1f : 0.0f);
    (toggled_ ? toggled_image_ : untoggled_image_).Render();
}

// ------------------------------------------------------------------- alert ---

void UIAlert::Show(const std::string& text) {
    // Showing a new alert while one is active replaces the text but keeps the timer, so the new
    // text gets only the remaining time.
    if (!active_) time_ = 0.0f;
    text_.SetText(text);
    active_ = true;
}

void UIAlert::Update(float delta_time) {
    if (!active_) {
        time_ = 0.0f;
        return;
    }
    time_ += delta_time;
    // The alert ends on the first update after ALERT_DURATION has passed.
    if (time_ > ALERT_DURATION) active_ = false;
}

void UIAlert::Render() {
    if (active_) text_.Render();
}

// ------------------------------------------------------------ progress bar ---

UIProgressBar::UIProgressBar() {
    slider_bg_.SetImage(UIImagePath("ui_slider_bg.png"));
    slider_level_.SetImage(UIImagePath("ui_slider_level.png"));
}

void UIProgressBar::SetPosition(glm::vec2 position) {
    position_ = position;
    slider_bg_.SetPosition(position);
    slider_level_.SetPosition(position);
}

void UIProgressBar::SetSize(glm::vec2 size) {
    size_ = size;
    slider_bg_.SetSize(size);
    slider_level_.SetSize(size);
}

void UIProgressBar::SetLevel(float level) {
    // std::clamp passes NaN through, so NaN is mapped to empty first. A 200 x 20 bar at level 0.25
    // draws its level image 50 x 20.
    level_ = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    // This uses the current size_, so SetLevel must follow SetSize, which resets the level image
    // to full width.
    slider_level_.SetSize({level_ * size_.x, size_.y});
}

void UIProgressBar::Render() {
    slider_bg_.Render();
    slider_level_.Render();
}

// ------------------------------------------------------------------ slider ---

UISlider::UISlider() {
    slider_bg_middle_.LoadImage(UIImagePath("ui_slider_bg_middle.png"), TextureFilter::LINEAR);
    slider_bg_right_.LoadImage(UIImagePath("ui_slider_bg_right.png"), TextureFilter::LINEAR);
    slider_level_left_.LoadImage(UIImagePath("ui_slider_level_left.png"), TextureFilter::LINEAR);
    slider_level_middle_.LoadImage(UIImagePath("ui_slider_level_middle.png"), TextureFilter::LINEAR);
    slider_handle_.LoadImage(UIImagePath("ui_slider_handle.png"), TextureFilter::NEAREST);
    slider_handle_held_.LoadImage(UIImagePath("ui_slider_handle_held.png"), TextureFilter::LINEAR);
    slider_value_text_.SetFontSize(0.5f);
    slider_value_text_.SetColor(UI_BLACK);
}

void UISlider::SetBounds(glm::vec2 bounds) {
    value_min_ = bounds.x;
    value_max_ = bounds.y;
}

void UISlider::SetPosition(glm::vec2 position) {
    position_ = position;
    slider_level_left_.SetPosition(position);
    // The track is laid out as a left cap at position, a middle from +10 that is size wide, then a
    // right cap at +10 + width. The handle sits 20 left of and 16 below its point.
    slider_bg_middle_.SetPosition({position.x + 10.0f, position.y});
    slider_level_middle_.SetPosition({position.x + 10.0f, position.y});
    slider_bg_right_.SetPosition({position.x + 10.0f + size_.x, position.y});
    slider_handle_.SetPosition({position.x - 20.0f, position.y - 16.0f});
    slider_handle_held_.SetPosition({position.x - 20.0f, position.y - 16.0f});
}

void UISlider::SetSize(glm::vec2 size) {
    size_ = size;
    slider_bg_middle_.SetSize(size);
    slider_level_middle_.SetSize(size);
    // The right cap's x depends on the width, so it is placed again here. The caps keep their
    // aspect to the track height, and the handle is 2.5 times the track height.
    slider_bg_right_.SetPosition({position_.x + 10.0f + size.x, position_.y});
    slider_bg_right_.SetSize(size, true);
    slider_level_left_.SetSize(size, true);
    slider_handle_.SetSize(glm::vec2(2.5f * size.y));
    slider_handle_held_.SetSize(glm::vec2(2.5f * size.y));
}

std::string UISlider::ValueLabel() const {
    char label[64];
    // The %d conversion truncates, but SetValue and Update have already rounded value_ in discrete
    // mode.
    if (discrete_)
        std::snprintf(label, sizeof label, "%d", static_cast<int>(value_));
    else
        std::snprintf(label, sizeof label, "%.2f", static_cast<double>(value_));
    return label;
}

void UISlider::PlaceHandle(float x, float label_offset) {
    // The filled middle stretches from the slider's x to the handle's x.
    slider_level_middle_.SetSize({x - position_.x, size_.y});
    slider_handle_.SetPosition({x - 20.0f, position_.y - 16.0f});
    slider_handle_held_.SetPosition({x - 20.0f, position_.y - 16.0f});
    slider_value_text_.SetPosition({x + label_offset, position_.y + 30.0f});
    slider_value_text_.SetText(ValueLabel());
}

void UISlider::SetValue(float value) {
    // NaN goes to the minimum. Otherwise the value is clamped to the bounds and, if discrete,
    // rounded. With bounds (0, 10), width 200 and x 100, a value of 2.6 becomes 3 and the handle
    // sits at 3 / 10 * 200 + 100 = 160.
    value = std::isnan(value) ? value_min_ : std::min(std::max(value, value_min_), value_max_);
    value_ = discrete_ ? std::round(value) : value;
    const float x = (value_ - value_min_) / (value_max_ - value_min_) * size_.x + position_.x;
    PlaceHandle(x, 10.0f);
}

void UISlider::Update() {
    const glm::dvec2 mouse = UIGetMousePosition();
    const glm::vec2 handle = slider_handle_.GetPosition();
    const glm::vec2 handle_size = slider_handle_.GetSize();
    // The grab zone spans the track plus 20 on each side, and vertically the handle's own extent.
    const bool in_grab_zone = position_.x - 20.0f <= mouse.x && mouse.x <= position_.x + size_.x + 20.0f &&
                              handle.y <= mouse.y && mouse.y <= handle.y + handle_size.y;
    hovered_ = UIRectContains(handle, handle_size, mouse);
    // Once set, clicked_ lasts while the button is held. Otherwise it needs a fresh press inside
    // the grab zone.
    clicked_ = clicked_ ? Input::IsMouseButtonHeld(0) : Input::IsMouseButtonPressed(0) && in_grab_zone;
    // A drag continues while the button is held, even after the mouse leaves the zone.
    if (held_)
        held_ = Input::IsMouseButtonHeld(0);
    else if (clicked_)
        held_ = in_grab_zone && Input::IsMouseButtonHeld(0);
    if (!held_) return;

    const double width = size_.x;
    double x = 0.0;
    if (discrete_) {
        // There is one step per unit of range. For width 200 and bounds 0..10 the step is 20; the
        // mouse 57 px right of the start gives k = round(2.85) = 3, value 3, and the handle at
        // start + 60.
        const double step = width / (value_max_ - value_min_);
        const double k = std::round(std::clamp(mouse.x - position_.x, 0.0, width) / step);
        value_ = value_min_ + static_cast<float>(k);
        x = step * k + position_.x;
    } else {
        // The mouse is clamped to the track, then its fraction of the width is mapped linearly
        // onto the bounds.
        x = std::clamp(mouse.x, static_cast<double>(position_.x), position_.x + width);
        value_ = static_cast<float>((x - position_.x) / width * (value_max_ - value_min_) + value_min_);
    }
    PlaceHandle(static_cast<float>(x), 30.0f);
}

void UISlider::Render() {
    slider_bg_middle_.Render();
    slider_bg_right_.Render();
    slider_level_left_.Render();
    slider_level_middle_.Render();
    (held_ ? slider_handle_held_ : slider_handle_).Render();
    // The value label shows only while the handle is dragged or hovered.
    if (held_ || hovered_) slider_value_text_.Render();
}

// ---------------------------------------------------------------- text box ---

UITextBox::UITextBox() {
    box_.SetImage(UIImagePath("ui_textbox.png"));
    text_.SetFontSize(0.4f);
    text_.SetColor(UI_BLACK);
    cursor_.SetFontSize(0.6f);
    cursor_.SetColor(UI_BLACK);
    cursor_.SetText("|");
}

void UITextBox::SetPosition(glm::vec2 position) {
    position_ = position;
    box_.SetPosition(position);
    text_.SetPosition(position + glm::vec2(10.0f));
    cursor_.SetPosition(position + glm::vec2(10.0f));
}

void UITextBox::SetSize(glm::vec2 size) {
    size_ = size;
    box_.SetSize(size);
}

void UITextBox::SetText(const std::string& text) {
    text_str_ = text;
    text_.SetText(text);
}

void UITextBox::TypeCharacter(uint32_t c) {
    // Only printable ASCII is accepted, up to TEXT_BOX_MAX_CHARS characters.
    if (c < 32 || c > 126 || text_str_.size() >= TEXT_BOX_MAX_CHARS) return;
    // The width is measured before the character is added, so the last accepted one can push the
    // text slightly past 90% of the box.
    if (UIText::GetTextSizeInPixels(text_str_, 0.4f).x >= 0.9f * size_.x) return;
    text_str_.push_back(static_cast<char>(c));
}

void UITextBox::Update(float delta_time) {
    if (active_) {
        const std::string before = text_str_;
        for (const uint32_t c : Input::GetTypedCharacters()) {
            if (c != Input::BACKSPACE_CHAR)
                TypeCharacter(c);
            else if (!text_str_.empty())
                text_str_.pop_back();
        }
        // The text is set again only when typing changed it.
        if (text_str_ != before) text_.SetText(text_str_);
    }
    const float text_width = UIText::GetTextSizeInPixels(text_str_, 0.4f).x;
    const glm::vec2 cursor_position(position_.x + 10.0f + text_width, position_.y + 10.0f);
    // The cursor follows the end of the text with the same 10-pixel padding as the text.
    if (cursor_.GetPosition() != cursor_position) cursor_.SetPosition(cursor_position);
    cursor_time_ = active_ ? cursor_time_ + delta_time : 0.0f;
    // The cursor timer cycles from 0 to 0.8 s while active and stays at 0 while inactive.
    if (cursor_time_ > 0.8f) cursor_time_ = 0.0f;
    // Any press re-decides focus: inside the box activates it, outside deactivates it. This runs
    // after typing, so that frame's characters go by the old state.
    if (Input::IsMouseButtonPressed(0)) active_ = UIRectContains(position_, size_, UIGetMousePosition());
}

void UITextBox::Render() {
    box_.Render();
    text_.Render();
    if (IsCursorVisible()) cursor_.Render();
}
