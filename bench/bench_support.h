// bench_support.h: what the benchmarks share: a scratch data root with the
// build's assets, removed at exit so a run leaves nothing behind, its slots
// emptied for a fresh moon, and one hidden window with an OpenGL 3.3 core
// context. Main thread only; each is set up once per run. Nothing is removed
// while a moon left in it is still being saved in the background.
#pragma once

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "slot_saves.h"
#include "storage.h"

// A fresh folder of its own under the system's temporary folder, removed
// when the program ends, once every moon left is saved.
class ScratchFolder {
public:
    ScratchFolder() {
        SlotSaves::WaitForAll();  // the saver is made first, so it outlives this folder
        std::string pattern = (std::filesystem::temp_directory_path() / "dustreach-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        SlotSaves::WaitForAll();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points the user data at a scratch folder and resolves the asset folders.
inline void InitBenchStorage() {
    static const ScratchFolder scratch;
    static const bool done = [] {
        setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
        Storage::Init();
        return true;
    }();
    (void)done;
}

// Empties slot `slot` of the scratch data root, once the moon last left there
// is saved, so the next moon there starts fresh.
inline void ClearBenchSlot(int slot) {
    InitBenchStorage();
    SlotSaves::WaitFor(slot);
    std::error_code ec;
    std::filesystem::remove_all(Storage::MoonFolder(slot), ec);
}

// A hidden window of the given size, current and with OpenGL loaded; null
// without a display. The first call decides the size.
inline GLFWwindow* HiddenBenchWindow(int width, int height) {
    static GLFWwindow* window = [&]() -> GLFWwindow* {
        InitBenchStorage();
        if (glfwInit() != GLFW_TRUE) return nullptr;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* created = glfwCreateWindow(width, height, "bench", nullptr, nullptr);
        if (created == nullptr) return nullptr;
        glfwMakeContextCurrent(created);
        return gladLoadGL(glfwGetProcAddress) != 0 ? created : nullptr;
    }();
    return window;
}
