// storage.h: Storage, the folders the game reads and writes, resolved once at
// start-up on the main thread and constant afterwards.
#pragma once

#include <filesystem>

class Storage {
public:
    // Resolves the asset folders beside the executable and the user folders,
    // creating the user folders (and their parents) when missing, and
    // removes what is left of slots that a killed run was deleting.
    static void Init();

    static std::filesystem::path IMAGES;
    static std::filesystem::path SHADERS;
    static std::filesystem::path SOUNDS;
    static std::filesystem::path FONTS;
    static std::filesystem::path USER_DATA;
    static std::filesystem::path MOONS;
    static std::filesystem::path SCREENSHOTS;

    // MOONS / "moon<slot>"
    static std::filesystem::path MoonFolder(int slot);

private:
    static std::filesystem::path GetAssetPath();
    static std::filesystem::path GetDataPath();
};
