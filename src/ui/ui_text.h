// ui_text.h: UIText, the one text widget of every screen, and the font atlas
// all texts share: the 95 printable ASCII characters of "ack.ttf" packed at
// 128 pixels into one 1024 x 1024 coverage texture, with mip levels so that
// small text stays legible. Main thread only.
// Invariant: a text's vertices (six per printable character) are laid out on
// the CPU whenever its text, position, size or colour is set; OpenGL objects
// (the atlas texture, each text's vertex array and buffer) are made and filled
// only when drawing, so texts can be laid out and measured without a display.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <stb_truetype.h>

constexpr int FONT_ATLAS_SIZE = 1024;
constexpr float FONT_PIXEL_HEIGHT = 128.0f;
constexpr int FONT_FIRST_CHAR = 32;
constexpr int FONT_CHAR_COUNT = 95;

// The packed font: per-character metrics and the atlas's coverage bitmap
// (first row at t = 0). All metrics stay zero when the font cannot be read.
struct FontAtlasData {
    std::array<stbtt_packedchar, FONT_CHAR_COUNT> packed_chars{};
    std::array<stbtt_aligned_quad, FONT_CHAR_COUNT> aligned_quads{};
    std::vector<uint8_t> bitmap;  // FONT_ATLAS_SIZE squared bytes
    bool font_loaded = false;     // the file was read and accepted
    bool all_glyphs_fit = false;  // every character found room in the atlas
    int top_mip_level = 0;        // the coarsest level still clear of neighbouring glyphs
};

// Packs the font file into a fresh atlas. Reports an unreadable or damaged
// font (and leaves the atlas blank) and characters that do not fit on
// standard error; never fails otherwise.
FontAtlasData PackFontAtlas(const std::filesystem::path& font_file);

class UIText {
public:
    UIText();
    UIText(const std::string& text, float font_size, glm::vec2 position, glm::vec4 color);
    ~UIText();
    UIText(const UIText&) = delete;
    UIText& operator=(const UIText&) = delete;

    void SetText(const std::string& text);
    void SetPosition(glm::vec2 position);
    void SetFontSize(float font_size);
    void SetColor(glm::vec4 color);

    const std::string& GetText() const { return text_; }
    glm::vec2 GetPosition() const { return position_; }
    float GetFontSize() const { return font_size_; }
    glm::vec4 GetColor() const { return color_; }
    // Laid-out vertices, eight floats each (x, y, s, t, r, g, b, a).
    const std::vector<float>& GetVertices() const { return vertices_; }
    size_t GetVertexCount() const { return vertices_.size() / 8; }

    void Render();

    // The canvas size a text takes at a font size: the widest line's summed
    // advances, and 64 x size per line.
    static glm::vec2 GetTextSizeInPixels(const std::string& text, float font_size);
    // The shared atlas, packed on first use.
    static const FontAtlasData& Font();

private:
    void Layout();

    uint32_t vao_ = 0;
    uint32_t vbo_ = 0;
    bool upload_pending_ = false;
    std::string text_;
    float font_size_ = 1.0f;
    glm::vec2 position_{0.0f};
    glm::vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<float> vertices_;
};
