// options.cpp: see options.h.
#include "options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "constants.h"
#include "file_io.h"
#include "storage.h"

// Shared by every caller; Init resets all three members.
Options OptionsManager::_options;
std::array<uint8_t, 3> OptionsManager::_padding{};
bool OptionsManager::_damaged_file_in_place = false;

namespace {

// The five bools fill bytes 16 to 20, so the padding occupies bytes 21 to 23 of the 24.
constexpr size_t PADDING_OFFSET = 21;

template <typename T>
void Put(OptionsBytes& bytes, size_t offset, T value) {
    // memcpy writes the value's bytes at any offset without an alignment requirement, in the
    // machine's own byte order.
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
T Get(const OptionsBytes& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A NaN or infinite value, including negative infinity, takes the fallback; anything else is
// clamped to [0, max]. A volume of 1.7 becomes 1.0, and a NaN volume becomes the default 0.5.
float MendUnit(float value, float fallback, float max) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, 0.0f, max);
}

}  // namespace

OptionsBytes EncodeOptions(const Options& o, const std::array<uint8_t, 3>& padding) {
    OptionsBytes bytes{};
    Put(bytes, 0, o.sfx_volume);
    Put(bytes, 4, o.music_volume);
    Put(bytes, 8, o.sensitivity);
    Put(bytes, 12, o.render_distance);
    bytes[16] = o.show_fog;
    bytes[17] = o.show_gui;
    bytes[18] = o.show_debug_info;
    bytes[19] = o.fullscreen;
    bytes[20] = o.vsync;
    // The padding read from the file is written back unchanged.
    std::copy(padding.begin(), padding.end(), bytes.begin() + PADDING_OFFSET);
    return bytes;
}

Options MendOptions(Options o) {
    const Options defaults;
    o.sfx_volume = MendUnit(o.sfx_volume, defaults.sfx_volume, 1.0f);
    o.music_volume = MendUnit(o.music_volume, defaults.music_volume, 1.0f);
    o.sensitivity = MendUnit(o.sensitivity, defaults.sensitivity, 2.0f);
    // For example, 0 becomes 1.
    o.render_distance = std::clamp(o.render_distance, 1, MAX_RENDER_DISTANCE);
    return o;
}

Options DecodeOptions(const uint8_t* data, size_t size, std::array<uint8_t, 3>& padding) {
    // Starting from the image of the defaults means a short file keeps the defaults past its end.
    // An 8-byte file sets only the two volumes, and bytes past 24 are ignored.
    OptionsBytes bytes = EncodeOptions(Options{}, {0, 0, 0});
    std::memcpy(bytes.data(), data, std::min(size, OPTIONS_FILE_SIZE));
    Options o;
    o.sfx_volume = Get<float>(bytes, 0);
    o.music_volume = Get<float>(bytes, 4);
    o.sensitivity = Get<float>(bytes, 8);
    o.render_distance = Get<int32_t>(bytes, 12);
    // Any nonzero byte reads as true.
    o.show_fog = bytes[16] != 0;
    o.show_gui = bytes[17] != 0;
    o.show_debug_info = bytes[18] != 0;
    o.fullscreen = bytes[19] != 0;
    o.vsync = bytes[20] != 0;
    std::copy(bytes.begin() + PADDING_OFFSET, bytes.end(), padding.begin());
    return MendOptions(o);
}

void OptionsManager::Init() {
    _options = Options{};
    _padding = {};
    _damaged_file_in_place = false;
    const auto path = Storage::USER_DATA / "options.dat";
    RemoveStaleTemporaryFiles(Storage::USER_DATA, false);
    // Anything larger than a few records is not an options file; read only its head.
    if (auto bytes = ReadFileCapped(path, 1 << 16)) {
        // Any bytes read, even an empty file, are decoded, and nothing is saved here.
        _options = DecodeOptions(bytes->data(), bytes->size(), _padding);
        return;
    }
    std::error_code ec;
    // symlink_status counts a dangling link as present. If the status query fails, exists is
    // false, so the defaults are saved.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        // The player's settings may still be in there: keep them beside, or
        // in place, but never save the defaults over them.
        std::fprintf(stderr, "options.dat cannot be read; using the default options\n");
        // While the flag is set, every later SaveOptions refuses to write.
        _damaged_file_in_place = !SetAsideDamagedFile(path);
        if (_damaged_file_in_place) return;
    }
    // This is reached when there is no file, or when the unreadable one was moved aside.
    SaveOptions();
}

// A copy is returned. Callers change it and hand it back through SetOptions, as the F3 key does.
Options OptionsManager::GetOptions() { return _options; }

// The options are neither mended nor saved here.
void OptionsManager::SetOptions(const Options& options) { _options = options; }

void OptionsManager::SaveOptions() {
    if (_damaged_file_in_place) {
        std::fprintf(stderr, "Did not save the options over the unreadable options.dat\n");
        return;
    }
    const OptionsBytes bytes = EncodeOptions(_options, _padding);
    // A failed write is only logged; the options in memory stay as set.
    if (!WriteFileAtomically(Storage::USER_DATA / "options.dat", bytes.data(), bytes.size()))
        std::fprintf(stderr, "Cannot write options.dat\n");
}
