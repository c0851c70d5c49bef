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
#include "font_check.h"
#include "shader.h"
#include "storage.h"

namespace {

// Size cap handed to ReadFileCapped: 64 << 20 bytes, that is 64 MiB.
constexpr size_t MAX_FONT_FILE = 64u << 20;
// Vertex stride of every text buffer: x, y, s, t, then r, g, b, a. Render's two four-float
// attributes and GetVertexCount depend on this order.
constexpr int FLOATS_PER_VERTEX = 8;
// Empty pixels between glyphs in the atlas, widest first: the widest that
// lets every character fit is used.
constexpr int GLYPH_GAPS[] = {32, 8, 1};

struct SharedFont {
    FontAtlasData data;
    GLuint texture = 0;  // made at the first draw of any text
};

SharedFont& TheFont() {
    // Function-local static, so the atlas is packed once, at the first call from any text
    // constructor or measurement, with no OpenGL context needed.
    static SharedFont font{PackFontAtlas(Storage::FONTS / "ack.ttf"), 0};
    return font;
}

GLuint FontTexture() {
    SharedFont& font = TheFont();
    // A texture id of 0 means the texture is not made yet, so the upload happens once, at the
    // first draw.
    if (font.texture != 0) return font.texture;
    glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FONT_ATLAS_SIZE, FONT_ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.data.bitmap.data());
    // Small text samples averaged glyphs rather than a few texels of the full-size ones.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, font.data.top_mip_level);
    // Mip levels above top_mip_level are not used, so even the coarsest level sampled keeps
    // neighbouring glyphs apart.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return font.texture;
}

// Packs the characters with `gap` empty pixels between glyphs; whether all fit.
bool PackWithGap(const std::vector<uint8_t>& font, int gap, FontAtlasData& atlas) {
    // Clears the bitmap and metrics left by a wider gap that failed, so each retry starts from a
    // blank atlas.
    std::fill(atlas.bitmap.begin(), atlas.bitmap.end(), uint8_t{0});
    atlas.packed_chars = {};
    stbtt_pack_context context;
    // A stride of 0 means rows of exactly FONT_ATLAS_SIZE bytes, and gap is passed as stb's
    // padding between packed glyphs.
    if (stbtt_PackBegin(&context, atlas.bitmap.data(), FONT_ATLAS_SIZE, FONT_ATLAS_SIZE, 0, gap, nullptr) == 0)
        return false;
    // A non-zero result means every one of the 95 characters got a box.
    const bool fit = stbtt_PackFontRange(&context, font.data(), 0, FONT_PIXEL_HEIGHT, FONT_FIRST_CHAR,
                                         FONT_CHAR_COUNT, atlas.packed_chars.data()) != 0;
    stbtt_PackEnd(&context);
    return fit;
}

// A texel of mip level k spans 2^k atlas pixels and is blended with its
// neighbour, so a gap of g pixels keeps the levels below log2(g) clean.
int TopMipLevelForGap(int gap) {
    int level = 0;
    while ((4 << level) <= gap) ++level;
    return level;
}

// Grows every glyph's box by `margin` empty atlas pixels on each side (within
// the gap around it), so that a glyph drawn narrower than a window pixel
// still covers pixel centres and shows its averaged coverage.
void WidenGlyphBoxes(FontAtlasData& atlas, int margin) {
    for (stbtt_packedchar& p : atlas.packed_chars) {
        // Glyphs with an empty box, such as the space, are left unchanged.
        if (p.x1 == p.x0 || p.y1 == p.y0) continue;
        // Each margin is clamped to the distance to the atlas edge: a glyph at x0 = 3 with a
        // margin of 8 grows only 3 pixels to the left.
        const int left = std::min<int>(margin, p.x0), top = std::min<int>(margin, p.y0);
        const int right = std::min(margin, FONT_ATLAS_SIZE - p.x1), bottom = std::min(margin, FONT_ATLAS_SIZE - p.y1);
        p.x0 = static_cast<uint16_t>(p.x0 - left);
        p.y0 = static_cast<uint16_t>(p.y0 - top);
        p.x1 = static_cast<uint16_t>(p.x1 + right);
        p.y1 = static_cast<uint16_t>(p.y1 + bottom);
        // The offsets move by the same amounts as the box, so the widened quad stays centred where
        // the glyph was, only larger.
        p.xoff -= static_cast<float>(left);
        p.yoff -= static_cast<float>(top);
        p.xoff2 += static_cast<float>(right);
        p.yoff2 += static_cast<float>(bottom);
    }
}

// Matches the atlas range of 32 through 32 + 95 - 1 = 126, so c - FONT_FIRST_CHAR is always an
// index from 0 to 94.
bool IsPrintable(char c) { return c >= 32 && c <= 126; }

void AppendCorner(std::vector<float>& out, float x, float y, float s, float t, glm::vec4 color) {
    out.insert(out.end(), {x, y, s, t, color.r, color.g, color.b, color.a});
}

}  // namespace

FontAtlasData PackFontAtlas(const std::filesystem::path& font_file) {
    FontAtlasData atlas;
    // The bitmap is sized before any check, so even a failed load returns a full-size blank atlas.
    atlas.bitmap.assign(static_cast<size_t>(FONT_ATLAS_SIZE) * FONT_ATLAS_SIZE, 0);
    const auto file = ReadFileCapped(font_file, MAX_FONT_FILE);
    const std::string damage =
        file ? FontDamage(*file, FONT_FIRST_CHAR, FONT_CHAR_COUNT) : std::string("the file cannot be read");
    stbtt_fontinfo info;
    // The short-circuit means stbtt_InitFont runs only when FontDamage found nothing, which
    // happens only when the file was read.
    if (!damage.empty() || stbtt_InitFont(&info, file->data(), 0) == 0) {
        std::fprintf(stderr, "Font %s: %s\n", font_file.string().c_str(), damage.c_str());
        std::fputs("stbtt_InitFont() Failed!\n", stderr);
        return atlas;
    }
    atlas.font_loaded = true;
    // Tries gaps 32, 8 and 1 in turn. The first gap that fits is kept, and its boxes grow by gap /
    // 4 (8, 2 or 0). If none fits, the atlas keeps the gap-1 attempt at level 0.
    for (const int gap : GLYPH_GAPS) {
        atlas.all_glyphs_fit = PackWithGap(*file, gap, atlas);
        atlas.top_mip_level = TopMipLevelForGap(gap);
        if (!atlas.all_glyphs_fit) continue;
        WidenGlyphBoxes(atlas, gap / 4);
        break;
    }
    if (!atlas.all_glyphs_fit) std::fputs("Some characters did not fit the font atlas\n", stderr);
    // Texture coordinates of every character are computed once here, so Layout only reads them.
    for (int i = 0; i < FONT_CHAR_COUNT; ++i) {
        float pen_x = 0.0f, pen_y = 0.0f;  // scratch: only the texture coordinates are kept
        stbtt_GetPackedQuad(atlas.packed_chars.data(), FONT_ATLAS_SIZE, FONT_ATLAS_SIZE, i, &pen_x, &pen_y,
                            &atlas.aligned_quads[static_cast<size_t>(i)], 0);
    }
    return atlas;
}

const FontAtlasData& UIText::Font() { return TheFont().data; }

// Calling Font() makes sure the shared atlas is packed before any layout or measurement.
UIText::UIText() { Font(); }

UIText::UIText(const std::string& text, float font_size, glm::vec2 position, glm::vec4 color)
    : font_size_(font_size), position_(position), color_(color) {
    Font();
    SetText(text);
}

UIText::~UIText() {
    // Both ids are created only in Render, so a text that was never drawn has nothing to release.
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
    if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
}

void UIText::Layout() {
    const FontAtlasData& font = Font();
    const float s = font_size_;
    vertices_.clear();
    // Six vertices per character is an upper bound, because newlines and non-printable characters
    // add none.
    vertices_.reserve(text_.size() * 6 * FLOATS_PER_VERTEX);
    glm::vec2 pen = position_;
    for (const char c : text_) {
        if (c == '\n') {
            // A newline sends the pen back to the start x and down one line: 128 x 0.5 = 64 canvas
            // units at size 0.5.
            pen = {position_.x, pen.y - FONT_PIXEL_HEIGHT * s};
            continue;
        }
        if (!IsPrintable(c)) continue;
        const stbtt_packedchar& p = font.packed_chars[static_cast<size_t>(c - FONT_FIRST_CHAR)];
        const stbtt_aligned_quad& q = font.aligned_quads[static_cast<size_t>(c - FONT_FIRST_CHAR)];
        // Edges come from the packed box size scaled by s. stb's yoff is measured downward from
        // the baseline, so it is subtracted on the y-up canvas.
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
        // The pen moves by xadvance rather than by box width, so the widened boxes leave letter
        // spacing unchanged.
        pen.x += p.xadvance * s;
    }
    // Only marks the buffer for upload; Layout makes no OpenGL call, so text can be laid out
    // without a display.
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
    // At the first draw this creates the vertex array and buffer: attribute 0 takes x, y, s, t and
    // attribute 1 takes the colour at byte 16.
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
    // The upload comes before the empty check, so a text cleared to empty still replaces its old
    // buffer contents.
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
    // Each newline ends a line, and the last line is closed after the loop unless the text ends in
    // a newline. So "a\n\nb" counts three lines and "ab\n" counts one.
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
    // Each line adds FONT_PIXEL_HEIGHT x size and the total is halved, so "Hi" at size 0.5
    // measures 128 x 0.5 x 0.5 = 32 high.
    return {widest, height * 0.5f};
}
