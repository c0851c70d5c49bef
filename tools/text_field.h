// text_field.h: a line of TrueType text as a field of signed distances, so an
// image generator can fill, outline, bevel and glow words from one lookup.
// Host tools only. A Font is read once and only read afterwards, so any
// number of jobs may build fields from it at the same time.
// The including tool defines STB_TRUETYPE_IMPLEMENTATION once, before this.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <stb_truetype.h>

namespace art {

class Font {
public:
    // Reads a TrueType file; prints the path and stays unusable when it fails.
    explicit Font(const char* path) {
        if (FILE* file = std::fopen(path, "rb")) {
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            data_.resize(size > 0 ? size_t(size) : 0);
            const bool read = !data_.empty() && std::fread(data_.data(), 1, data_.size(), file) == data_.size();
            std::fclose(file);
            ok_ = read && stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
        }
        if (!ok_) std::fprintf(stderr, "cannot read the font %s\n", path);
    }

    bool Ok() const { return ok_; }
    const stbtt_fontinfo* Info() const { return &info_; }

private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

// Distances in pixels, positive inside the glyphs, reaching `reach` pixels
// around them. Coordinates are relative to the pen start on the baseline,
// y growing downwards as in image files.
class TextField {
public:
    // `cap_height`: the height of a capital H in pixels; `tracking`: extra
    // pixels between letters.
    TextField(const Font& font, const std::string& text, float cap_height, float tracking, float reach) : reach_(reach) {
        if (!font.Ok()) return;
        const stbtt_fontinfo* info = font.Info();
        int x0, y0, x1, y1;
        stbtt_GetCodepointBox(info, 'H', &x0, &y0, &x1, &y1);
        const float scale = cap_height / float(y1);
        int ascent, descent, gap;
        stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
        const int pad = int(std::ceil(reach)) + 2;

        struct Placed {
            int codepoint;
            float pen;
        };
        std::vector<Placed> placed;
        float pen = 0.0f;
        for (size_t i = 0; i < text.size(); ++i) {
            int advance, bearing;
            stbtt_GetCodepointHMetrics(info, text[i], &advance, &bearing);
            placed.push_back({text[i], pen});
            pen += advance * scale + tracking;
            if (i + 1 < text.size()) pen += stbtt_GetCodepointKernAdvance(info, text[i], text[i + 1]) * scale;
        }
        advance_ = text.empty() ? 0.0f : pen - tracking;
        origin_ = glm::vec2(float(pad), std::ceil(ascent * scale) + pad);
        width_ = int(std::ceil(advance_)) + 2 * pad;
        height_ = int(std::ceil((ascent - descent) * scale)) + 2 * pad;
        distances_.assign(size_t(width_) * height_, -reach_);

        const float units_per_pixel = 127.0f / (reach + 1.0f);
        for (const Placed& glyph : placed) {
            int w, h, xoff, yoff;
            unsigned char* sdf = stbtt_GetCodepointSDF(info, scale, glyph.codepoint, pad, 128, units_per_pixel, &w, &h, &xoff, &yoff);
            if (!sdf) continue;
            const int left = int(std::lround(origin_.x + glyph.pen)) + xoff, top = int(origin_.y) + yoff;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int fx = left + x, fy = top + y;
                    if (fx < 0 || fy < 0 || fx >= width_ || fy >= height_) continue;
                    float& d = distances_[size_t(fy) * width_ + fx];
                    d = std::max(d, (float(sdf[y * w + x]) - 128.0f) / units_per_pixel);
                }
            stbtt_FreeSDF(sdf, nullptr);
        }
    }

    // Width of the laid-out line from the pen start to the last advance.
    float Advance() const { return advance_; }

    // Bilinear lookup at a point relative to the pen start on the baseline.
    float At(glm::vec2 p) const {
        const glm::vec2 f = p + origin_ - glm::vec2(0.5f);
        const int x = int(std::floor(f.x)), y = int(std::floor(f.y));
        const float tx = f.x - x, ty = f.y - y;
        auto d = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= width_ || py >= height_) return -reach_;
            return distances_[size_t(py) * width_ + px];
        };
        const float top = d(x, y) + (d(x + 1, y) - d(x, y)) * tx;
        const float bottom = d(x, y + 1) + (d(x + 1, y + 1) - d(x, y + 1)) * tx;
        return top + (bottom - top) * ty;
    }

private:
    float reach_;
    float advance_ = 0.0f;
    glm::vec2 origin_{0.0f};
    int width_ = 0;
    int height_ = 0;
    std::vector<float> distances_;
};

}  // namespace art
