// bench_support.h: what the benchmarks share: a scratch data root with the
// build's assets, removed at exit so a run leaves nothing behind, and one
// hidden window with an OpenGL 3.3 core context. Main thread only; each is
// set up once per run.
#pragma once

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "storage.h"

// A fresh folder of its own under the system's temporary folder, removed
// when the program ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dustreach-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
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
