// storage.cpp: see storage.h. Main thread, start-up only.
#include "storage.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "file_io.h"
#include "platform.h"

namespace fs = std::filesystem;

// Empty until Init; before then MoonFolder(0) is just "moon0".
fs::path Storage::IMAGES;
fs::path Storage::SHADERS;
fs::path Storage::SOUNDS;
fs::path Storage::FONTS;
fs::path Storage::USER_DATA;
fs::path Storage::MOONS;
fs::path Storage::SCREENSHOTS;

namespace {

void EnsureFolder(const fs::path& folder) {
    // The error_code form reports failure instead of throwing, so a folder that cannot be made is
    // printed and start-up goes on; a folder that already exists is not an error.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) std::fprintf(stderr, "Cannot create folder %s: %s\n", folder.c_str(), ec.message().c_str());
}

}  // namespace

fs::path Storage::GetAssetPath() {
    // Composed, not normalised: <exe folder>/../share/dustreach/assets.
    return platform::ExecutablePath().parent_path() / ".." / "share/dustreach" / "assets";
}

fs::path Storage::GetDataPath() {
    fs::path root = platform::UserDataRoot();
    if (root.empty()) {
        std::fprintf(stderr, "No home folder is known; keeping user data in the current folder\n");
        root = fs::current_path();
    }
    return root;
}

// Slot 3 gives MOONS / "moon3".
fs::path Storage::MoonFolder(int slot) { return MOONS / ("moon" + std::to_string(slot)); }

void Storage::Init() {
    const fs::path assets = GetAssetPath();
    IMAGES = assets / "images";
    SHADERS = assets / "shaders";
    SOUNDS = assets / "sounds";
    FONTS = assets / "fonts";

    USER_DATA = GetDataPath() / "Dustreach";
    MOONS = USER_DATA / "moons";
    SCREENSHOTS = USER_DATA / "screenshots";
    EnsureFolder(USER_DATA);
    EnsureFolder(MOONS);
    // Runs after MOONS exists and before the folders of slots 0 to 3 are ensured, so those folders
    // are made after the cleanup rather than before it.
    RemoveStaleFolderLeftovers(MOONS);  // slots whose reset a killed run left half done
    for (int slot = 0; slot < 4; ++slot) EnsureFolder(MoonFolder(slot));
    EnsureFolder(SCREENSHOTS);
}
