// shader.h: Shader, one OpenGL program built from a vertex and a fragment
// source file together with the vertex layout meshes drawn with it use, and
// ShaderManager, the six shared shaders of the game. Main thread only (the
// thread that owns the OpenGL context).
// Invariant: uniforms are set by name on the current program, so a caller
// makes its shader current with Use before setting any of them. Each name's
// location is asked of OpenGL once per program: the answers are kept until
// the shader is compiled again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

// Entry i: (component count, OpenGL component type) of vertex attribute i;
// attributes are interleaved in list order.
using VertexAttribs = std::vector<std::pair<uint64_t, int>>;

class Shader {
public:
    Shader() = default;
    Shader(std::filesystem::path fragment_shader_path, std::filesystem::path vertex_shader_path,
           VertexAttribs vertex_attribs);

    void SetFragmentShader(const std::filesystem::path& path);
    void SetVertexShader(const std::filesystem::path& path, const VertexAttribs& vertex_attribs);

    // Builds the program from the two files. Compile and link failures print
    // their log to standard output; the program id is kept whatever happens.
    void Compile();
    void Use() const;
    uint32_t GetID() const { return id_; }
    VertexAttribs GetVertexAttribs() const { return vertex_attribs_; }

    void SetInt(const char* name, int value) const;
    void SetFloat(const char* name, float value) const;
    void SetVec2(const char* name, const glm::vec2& value) const;
    void SetVec3(const char* name, const glm::vec3& value) const;
    void SetVec4(const char* name, const glm::vec4& value) const;
    void SetMat3(const char* name, const glm::mat3& value) const;
    void SetMat4(const char* name, const glm::mat4& value) const;

private:
    struct UniformSlot {
        std::string name;
        int location;
    };

    int UniformLocation(const char* name) const;

    uint32_t id_ = 0;
    std::filesystem::path vertex_shader_path_;
    std::filesystem::path fragment_shader_path_;
    VertexAttribs vertex_attribs_;
    // The locations of the names set so far on `id_`, -1 included (a name the
    // program lacks); a program has few uniforms, so a list is searched.
    mutable std::vector<UniformSlot> uniform_slots_;
};

class ShaderManager {
public:
    // Points the six shaders at their files in Storage::SHADERS and compiles
    // them, in the order they are declared below.
    static void CompileAllShaders();

    static Shader UI_IMAGE_SHADER;
    static Shader UI_TEXT_SHADER;
    static Shader BLOCK_SHADER;
    static Shader SIMPLE_UNLIT_SHADER;
    static Shader MOB_SHADER;
    static Shader SKYBOX_SHADER;
};
