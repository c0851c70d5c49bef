// image.h: PNG loading and 2D texture upload shared by every drawing module,
// with mip levels for the pictures that are drawn smaller than their art.
// Loading and halving are thread-agnostic; uploads need the main thread's
// OpenGL context.
// Invariant: an Image always holds width * height * 4 bytes (RGBA8), so no
// upload ever reads past its pixels, whatever the file's own channel count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, bottom row first (flipped at load)
    bool loaded = false;          // false: this is the 1x1 stand-in
};

// Loads a PNG flipped vertically as RGBA8. A file that cannot be read gives a
// 1x1 magenta stand-in, and the failure is reported once per path.
Image LoadImageRGBA(const std::filesystem::path& path);

enum class TextureFilter { NEAREST, LINEAR };

// The 1x1 magenta image drawn in place of pixels that cannot be had.
Image StandInImage();

// Uploads an image as a GL_RGBA8 2D texture (no mipmaps, edges clamped) and
// returns its name.
unsigned int UploadTexture2D(const Image& image, TextureFilter filter);

// Fills the existing 2D texture `texture` with RGB8 or RGBA8 rows, edges
// clamped, `gl_filter` for magnifying. Without `mip_levels` it has no mip
// levels and `gl_filter` minifies too; with them it is minified trilinearly
// from its mip levels, so that drawn smaller it shows its area average.
void FillTexture2D(unsigned int texture, const uint8_t* pixels, int width, int height, bool has_alpha, int gl_filter,
                   bool mip_levels = false);

// The next mip level of RGB8 or RGBA8 pixels (`channels` 3 or 4): each texel
// is the area average of the texels under it, colours weighted by their
// alpha, so the level drawn over any ground looks like the level below
// averaged. Sizes halve as OpenGL halves them, rounding down; a texel of a
// halved odd size covers a little over 2 texels (all 3 of a 3-wide level)
// and takes each by the part of it that it covers.
std::vector<uint8_t> HalveMipLevel(const uint8_t* pixels, int width, int height, int channels);

// Writes RGB8 rows (bottom row first, as read back from OpenGL) as a PNG
// through a temporary file. Returns false when nothing was written.
bool WritePNG(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb_bottom_up);
