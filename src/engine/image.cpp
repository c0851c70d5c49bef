// image.cpp: see image.h. The one place the stb image codecs are compiled.
#include "image.h"

#include <glad/gl.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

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

void FillTexture2D(unsigned int texture, const uint8_t* pixels, int width, int height, bool has_alpha, int gl_filter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, has_alpha ? GL_RGBA8 : GL_RGB8, width, height, 0, has_alpha ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, pixels);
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
