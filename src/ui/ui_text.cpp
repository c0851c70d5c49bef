// ui_text.cpp: see ui_text.h. The one place stb_truetype is compiled.
#include "ui_text.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstdio>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "file_io.h"
#include "shader.h"
#include "storage.h"

namespace {

constexpr size_t MAX_FONT_FILE = 64u << 20;
constexpr int FLOATS_PER_VERTEX = 8;

struct SharedFont {
    FontAtlasData data;
    GLuint texture = 0;  // made at the first draw of any text
};

SharedFont& TheFont() {
    static SharedFont font{PackFontAtlas(Storage::FONTS / "ack.ttf"), 0};
    return font;
}

GLuint FontTexture() {
    SharedFont& font = TheFont();
    if (font.texture != 0) return font.texture;
    glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FONT_ATLAS_SIZE, FONT_ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.data.bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return font.texture;
}

uint32_t ReadBigEndian(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

// stb_truetype trusts the file's table directory; a font whose directory or
// tables reach past the end of the file is refused before it is read.
bool FontTablesInBounds(const std::vector<uint8_t>& font) {
    constexpr size_t HEADER = 12, RECORD = 16;
    if (font.size() < HEADER) return false;
    const size_t tables = ReadBigEndian(font, 4, 2);
    if (tables == 0 || HEADER + tables * RECORD > font.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = HEADER + i * RECORD;
        const uint64_t offset = ReadBigEndian(font, record + 8, 4);
        const uint64_t length = ReadBigEndian(font, record + 12, 4);
        if (offset + length > font.size()) return false;
    }
    return true;
}

bool IsPrintable(char c) { return c >= 32 && c <= 126; }

void AppendCorner(std::vector<float>& out, float x, float y, float s, float t, glm::vec4 color) {
    out.insert(out.end(), {x, y, s, t, color.r, color.g, color.b, color.a});
}

}  // namespace

FontAtlasData PackFontAtlas(const std::filesystem::path& font_file) {
    FontAtlasData atlas;
    atlas.bitmap.assign(static_cast<size_t>(FONT_ATLAS_SIZE) * FONT_ATLAS_SIZE, 0);
    const auto file = ReadFileCapped(font_file, MAX_FONT_FILE);
    stbtt_fontinfo info;
    if (!file || !FontTablesInBounds(*file) || stbtt_InitFont(&info, file->data(), 0) == 0) {
        std::fputs("stbtt_InitFont() Failed!\n", stderr);
        return atlas;
    }
    atlas.font_loaded = true;
    stbtt_pack_context context;
    if (stbtt_PackBegin(&context, atlas.bitmap.data(), FONT_ATLAS_SIZE, FONT_ATLAS_SIZE, 0, 1, nullptr) == 0) {
        std::fputs("Cannot start packing the font atlas\n", stderr);
        return atlas;
    }
    atlas.all_glyphs_fit = stbtt_PackFontRange(&context, file->data(), 0, FONT_PIXEL_HEIGHT, FONT_FIRST_CHAR,
                                               FONT_CHAR_COUNT, atlas.packed_chars.data()) != 0;
    stbtt_PackEnd(&context);
    if (!atlas.all_glyphs_fit) std::fputs("Some characters did not fit the font atlas\n", stderr);
    for (int i = 0; i < FONT_CHAR_COUNT; ++i) {
        float pen_x = 0.0f, pen_y = 0.0f;  // scratch: only the texture coordinates are kept
        stbtt_GetPackedQuad(atlas.packed_chars.data(), FONT_ATLAS_SIZE, FONT_ATLAS_SIZE, i, &pen_x, &pen_y,
                            &atlas.aligned_quads[static_cast<size_t>(i)], 0);
    }
    return atlas;
}

const FontAtlasData& UIText::Font() { return TheFont().data; }

UIText::UIText() { Font(); }

UIText::UIText(const std::string& text, float font_size, glm::vec2 position, glm::vec4 color)
    : font_size_(font_size), position_(position), color_(color) {
    Font();
    SetText(text);
}

UIText::~UIText() {
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
    if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
}

void UIText::Layout() {
    const FontAtlasData& font = Font();
    const float s = font_size_;
    vertices_.clear();
    vertices_.reserve(text_.size() * 6 * FLOATS_PER_VERTEX);
    glm::vec2 pen = position_;
    for (const char c : text_) {
        if (c == '\n') {
            pen = {position_.x, pen.y - FONT_PIXEL_HEIGHT * s};
            continue;
        }
        if (!IsPrintable(c)) continue;
        const stbtt_packedchar& p = font.packed_chars[static_cast<size_t>(c - FONT_FIRST_CHAR)];
        const stbtt_aligned_quad& q = font.aligned_quads[static_cast<size_t>(c - FONT_FIRST_CHAR)];
        const float left = pen.x + p.xoff * s;
        const float right = left + static_cast<float>(p.x1 - p.x0) * s;
        const float top = pen.y - p.yoff * s;
        const float bottom = pen.y - (p.yoff + static_cast<float>(p.y1 - p.y0)) * s;
        // Two counter-clockwise triangles on the y-up canvas: corners 0 1 2, 0 2 3.
        AppendCorner(vertices_, right, top, q.s1, q.t0, color_);
        AppendCorner(vertices_, left, top, q.s0, q.t0, color_);
        AppendCorner(vertices_, left, bottom, q.s0, q.t1, color_);
        AppendCorner(vertices_, right, top, q.s1, q.t0, color_);
        AppendCorner(vertices_, left, bottom, q.s0, q.t1, color_);
        AppendCorner(vertices_, right, bottom, q.s1, q.t1, color_);
        pen.x += p.xadvance * s;
    }
    upload_pending_ = true;
}

void UIText::SetText(const std::string& text) {
    text_ = text;
    Layout();
}

void UIText::SetPosition(glm::vec2 position) {
    position_ = position;
    Layout();
}

void UIText::SetFontSize(float font_size) {
    font_size_ = font_size;
    Layout();
}

void UIText::SetColor(glm::vec4 color) {
    color_ = color;
    Layout();
}

void UIText::Render() {
    if (vao_ == 0) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        constexpr GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
        glEnableVertexAttribArray(1);
    }
    if (upload_pending_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                     GL_STATIC_DRAW);
        upload_pending_ = false;
    }
    if (vertices_.empty()) return;
    ShaderManager::UI_TEXT_SHADER.Use();
    ShaderManager::UI_TEXT_SHADER.SetInt("u_font_atlas", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, FontTexture());
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(GetVertexCount()));
}

glm::vec2 UIText::GetTextSizeInPixels(const std::string& text, float font_size) {
    if (text.empty()) return {0.0f, 0.0f};
    const FontAtlasData& font = Font();
    float line = 0.0f, widest = 0.0f, height = 0.0f;
    const auto end_line = [&] {
        widest = std::max(widest, line);
        height += FONT_PIXEL_HEIGHT * font_size;
        line = 0.0f;
    };
    for (const char c : text) {
        if (c == '\n') {
            end_line();
            continue;
        }
        if (IsPrintable(c)) line += font.packed_chars[static_cast<size_t>(c - FONT_FIRST_CHAR)].xadvance * font_size;
    }
    if (text.back() != '\n') end_line();
    return {widest, height * 0.5f};
}
