// image.cpp: see image.h. The one place the stb image codecs are compiled.
#include "image.h"

#include <glad/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <numeric>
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

// The source texels along one axis under one destination texel, and the
// share of each that lies under it. Shrinking `size` texels to `half`, a
// destination texel covers size / half of them: 1 or 2 when the size is 1
// or even, just over 2 (3 for a size of 3) when it is odd, so never more
// than 3. Shares are in units of 1 / half of a source texel over their
// common factor: halving an even size weighs each of the two texels 1.
struct Footprint {
    int first = 0;                        // the first source texel covered
    int count = 0;                        // how many from `first` on
    std::array<uint32_t, 3> shares = {};  // the share of each
    uint32_t total = 0;                   // of all the shares
};

Footprint FootprintOf(int index, int size, int half) {
    const int64_t start = static_cast<int64_t>(index) * size, end = start + size;
    const int64_t unit = std::gcd(size, half);
    Footprint footprint;
    footprint.first = static_cast<int>(start / half);
    for (int64_t texel = footprint.first; texel * half < end; ++texel) {
        const int64_t covered = std::min(end, (texel + 1) * half) - std::max(start, texel * half);
        footprint.shares[footprint.count++] = static_cast<uint32_t>(covered / unit);
    }
    footprint.total = static_cast<uint32_t>(size / unit);
    return footprint;
}

// sum / count rounded to nearest, halves up, for a quotient of 0 to 255.
// Halving an even size keeps its sums within 32 bits, where dividing is
// much quicker; an odd size weighs texels in parts of the whole picture, so
// on a large one the count alone can pass 32 bits while a black sum is 0.
uint8_t RoundedQuotient(uint64_t sum, uint64_t count) {
    const uint64_t rounded = sum + count / 2;
    if (rounded <= UINT32_MAX && count <= UINT32_MAX)
        return static_cast<uint8_t>(static_cast<uint32_t>(rounded) / static_cast<uint32_t>(count));
    return static_cast<uint8_t>(rounded / count);
}

// Colour sums of the texels under one destination texel (footprints across
// and up), each texel weighted by its share times, with BY_ALPHA, its
// alpha; the last sum is that of the weights.
template <int CHANNELS, bool BY_ALPHA>
std::array<uint64_t, 4> WeightedSums(const uint8_t* pixels, int width, const Footprint& across, const Footprint& up) {
    std::array<uint64_t, 4> sums = {0, 0, 0, 0};
    for (int j = 0; j < up.count; ++j) {
        const uint8_t* texel = &pixels[(static_cast<size_t>(up.first + j) * width + across.first) * CHANNELS];
        for (int i = 0; i < across.count; ++i, texel += CHANNELS) {
            const uint64_t weight = static_cast<uint64_t>(up.shares[j]) * across.shares[i] * (BY_ALPHA ? texel[3] : 1u);
            for (int c = 0; c < 3; ++c) sums[c] += texel[c] * weight;
            sums[3] += weight;
        }
    }
    return sums;
}

// The texels under one destination texel averaged into `out` by the share
// of each that lies under it, colours weighted by alpha; a fully clear
// footprint keeps its plain average colour.
template <int CHANNELS>
void AverageFootprint(const uint8_t* pixels, int width, const Footprint& across, const Footprint& up, uint8_t* out) {
    constexpr bool HAS_ALPHA = CHANNELS == 4;
    std::array<uint64_t, 4> sums = WeightedSums<CHANNELS, HAS_ALPHA>(pixels, width, across, up);
    const uint64_t alpha_sum = sums[3];
    if (alpha_sum == 0) sums = WeightedSums<CHANNELS, false>(pixels, width, across, up);
    for (int c = 0; c < 3; ++c) out[c] = RoundedQuotient(sums[c], sums[3]);
    if (HAS_ALPHA) out[3] = RoundedQuotient(alpha_sum, static_cast<uint64_t>(across.total) * up.total);
}

// Every destination texel of the `half_width` x `half_height` level.
template <int CHANNELS>
void HalveInto(const uint8_t* pixels, int width, int height, int half_width, int half_height, uint8_t* half) {
    std::vector<Footprint> columns;
    for (int x = 0; x < half_width; ++x) columns.push_back(FootprintOf(x, width, half_width));
    for (int y = 0; y < half_height; ++y) {
        const Footprint row = FootprintOf(y, height, half_height);
        for (int x = 0; x < half_width; ++x, half += CHANNELS)
            AverageFootprint<CHANNELS>(pixels, width, columns[x], row, half);
    }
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
    if (channels == 4)
        HalveInto<4>(pixels, width, height, half_width, half_height, half.data());
    else
        HalveInto<3>(pixels, width, height, half_width, half_height, half.data());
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
