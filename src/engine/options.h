// options.h: Options, the user's settings, and OptionsManager, which keeps the
// one copy in memory and its 24-byte file "options.dat". Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct Options {
    float sfx_volume = 0.5f;
    float music_volume = 0.5f;
    float sensitivity = 1.0f;
    int32_t render_distance = 3;
    bool show_fog = true;
    bool show_gui = true;
    bool show_debug_info = false;
    bool fullscreen = false;
    bool vsync = false;
};

constexpr size_t OPTIONS_FILE_SIZE = 24;
using OptionsBytes = std::array<uint8_t, OPTIONS_FILE_SIZE>;

// The file image: the nine fields in order, then three padding bytes.
OptionsBytes EncodeOptions(const Options& options, const std::array<uint8_t, 3>& padding);

// Overlays `size` file bytes on the image of the defaults (a short file
// replaces only what it covers), then mends values that would break the game.
Options DecodeOptions(const uint8_t* bytes, size_t size, std::array<uint8_t, 3>& padding);

// Keeps every field in the range the options screen can set.
Options MendOptions(Options options);

class OptionsManager {
public:
    // Reads "options.dat", or writes the defaults when there is none. A file
    // that is there but cannot be read (unreadable, too large, not a regular
    // file) is set aside as "options.dat.bad" and the defaults written; when
    // it cannot be set aside it stays and is never saved over.
    static void Init();
    static Options GetOptions();
    static void SetOptions(const Options& options);
    static void SaveOptions();

private:
    static Options _options;
    static std::array<uint8_t, 3> _padding;
    static bool _damaged_file_in_place;
};
