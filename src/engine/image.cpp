// image.cpp: see image.h. The one place the stb image codecs are compiled.
#include "image.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <glm/glm.hpp>

#include "file_io.h"

namespace {

void ReportOnce(const std::filesystem::path& path, const char* why) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(path.string()).second)
        std::fprintf(stderr, "Cannot load image %s (%s); drawing a stand-in\n", path.c_str(), why);
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void SetTextureParameters(int min_filter, int mag_filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void UploadLevel(int level, const uint8_t* pixels, int width, int height, bool has_alpha) {
    glTexImage2D(GL_TEXTURE_2D, level, has_alpha ? GL_RGBA8 : GL_RGB8, width, height, 0, has_alpha ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, pixels);
}

// The 2 x 2 texels from `corner` (clamped to the picture) averaged into
// `out`, colours weighted by alpha; a fully clear block keeps its plain
// average colour.
void AverageTexelBlock(const uint8_t* pixels, int width, int height, int channels, glm::ivec2 corner, uint8_t* out) {
    uint32_t weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0}, alpha_sum = 0;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int x = std::min(corner.x + dx, width - 1), y = std::min(corner.y + dy, height - 1);
            const uint8_t* texel = &pixels[(static_cast<size_t>(y) * width + x) * channels];
            const uint32_t alpha = channels == 4 ? texel[3] : 255u;
            alpha_sum += alpha;
            for (int c = 0; c < 3; ++c) {
                weighted[c] += texel[c] * alpha;
                plain[c] += texel[c];
            }
        }
    }
    // Sums divided with rounding to nearest.
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>(alpha_sum > 0 ? (weighted[c] + alpha_sum / 2) / alpha_sum : (plain[c] + 2) / 4);
    if (channels == 4) out[3] = static_cast<uint8_t>((alpha_sum + 2) / 4);
}

// Level 0 and every halving down to 1 x 1.
void UploadMipLevels(const uint8_t* pixels, int width, int height, bool has_alpha) {
    const int channels = has_alpha ? 4 : 3;
    UploadLevel(0, pixels, width, height, has_alpha);
    std::vector<uint8_t> level;
    int count = 1;
    while (width > 1 || height > 1) {
        level = HalveMipLevel(count == 1 ? pixels : level.data(), width, height, channels);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        UploadLevel(count++, level.data(), width, height, has_alpha);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
}

}  // namespace

Image StandInImage() {
    Image image;
    image.width = 1;
    image.height = 1;
    image.pixels = {255, 0, 255, 255};
    return image;
}

Image LoadImageRGBA(const std::filesystem::path& path) {
    constexpr size_t MAX_IMAGE_FILE = 64u << 20;
    const auto file = ReadFileCapped(path, MAX_IMAGE_FILE);
    if (!file) {
        ReportOnce(path, "missing or unreadable");
        return StandInImage();
    }
    int width = 0, height = 0, channels = 0;
    // The flip flag is per thread in stb_image, so set it right before each load.
    stbi_set_flip_vertically_on_load_thread(1);
    stbi_uc* pixels = stbi_load_from_memory(file->data(), static_cast<int>(file->size()), &width, &height,
                                            &channels, 4);
    if (pixels == nullptr || width <= 0 || height <= 0) {
        if (pixels) stbi_image_free(pixels);
        ReportOnce(path, stbi_failure_reason() ? stbi_failure_reason() : "not a PNG");
        return StandInImage();
    }
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    image.loaded = true;
    stbi_image_free(pixels);
    return image;
}

unsigned int UploadTexture2D(const Image& image, TextureFilter filter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    FillTexture2D(texture, image.pixels.data(), image.width, image.height, true,
                  filter == TextureFilter::NEAREST ? GL_NEAREST : GL_LINEAR);
    return texture;
}

std::vector<uint8_t> HalveMipLevel(const uint8_t* pixels, int width, int height, int channels) {
    const int half_width = std::max(width / 2, 1), half_height = std::max(height / 2, 1);
    std::vector<uint8_t> half(static_cast<size_t>(half_width) * half_height * channels);
    for (int y = 0; y < half_height; ++y)
        for (int x = 0; x < half_width; ++x)
            AverageTexelBlock(pixels, width, height, channels, {2 * x, 2 * y},
                              &half[(static_cast<size_t>(y) * half_width + x) * channels]);
    return half;
}

void FillTexture2D(unsigned int texture, const uint8_t* pixels, int width, int height, bool has_alpha, int gl_filter,
                   bool mip_levels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    SetTextureParameters(mip_levels ? GL_LINEAR_MIPMAP_LINEAR : gl_filter, gl_filter);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mip_levels)
        UploadMipLevels(pixels, width, height, has_alpha);
    else
        UploadLevel(0, pixels, width, height, has_alpha);
}

bool WritePNG(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb_bottom_up) {
    if (width <= 0 || height <= 0 || rgb_bottom_up.size() < static_cast<size_t>(width) * height * 3) return false;
    constexpr int PNG_COMPRESSION = 4;  // quick enough for a screenshot in the middle of play
    std::vector<uint8_t> png;
    stbi_flip_vertically_on_write(1);
    stbi_write_png_compression_level = PNG_COMPRESSION;
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb_bottom_up.data(), width * 3) == 0)
        return false;
    return WriteFileAtomically(path, png.data(), png.size());
}
