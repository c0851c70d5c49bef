// shader.cpp: see shader.h. Main thread only.
#include "shader.h"

#include <glad/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "block.h"
#include "file_io.h"
#include "storage.h"

namespace fs = std::filesystem;

Shader ShaderManager::UI_IMAGE_SHADER;
Shader ShaderManager::UI_TEXT_SHADER;
Shader ShaderManager::BLOCK_SHADER;
Shader ShaderManager::SIMPLE_UNLIT_SHADER;
Shader ShaderManager::MOB_SHADER;
Shader ShaderManager::SKYBOX_SHADER;

namespace {

// The cap is one mebibyte; a larger or unreadable source becomes an empty string.
constexpr size_t MAX_SHADER_SOURCE = 1u << 20;
// Logs longer than this are cut to 511 characters plus the terminator.
constexpr GLsizei MAX_LOG = 512;

// The whole file as text; empty when it cannot be read, which then fails to
// compile and is reported with the compile log.
std::string ReadSource(const fs::path& path) {
    const auto bytes = ReadFileCapped(path, MAX_SHADER_SOURCE);
    if (!bytes) {
        std::printf("Cannot read shader source %s\n", path.c_str());
        return {};
    }
    return std::string(bytes->begin(), bytes->end());
}

void PrintFailure(const char* message, const char* log) {
    std::printf("%s%s\n", message, log);
    // stdout is flushed so the failure text is out at once.
    std::fflush(stdout);
}

GLuint CompileStage(GLenum stage, const fs::path& path, const char* failure_message) {
    const std::string source = ReadSource(path);
    const char* text = source.c_str();
    // The shader object is returned even when compilation failed; the link then fails and reports
    // it too.
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[MAX_LOG] = {};
        glGetShaderInfoLog(shader, MAX_LOG, nullptr, log);
        PrintFailure(failure_message, log);
    }
    return shader;
}

void CompileFromAssets(Shader& shader, const char* vertex_file, const char* fragment_file,
                       const VertexAttribs& attribs) {
    // This sets the attribute list that Mesh::SetupAttribs later reads through GetVertexAttribs.
    shader.SetFragmentShader(Storage::SHADERS / fragment_file);
    shader.SetVertexShader(Storage::SHADERS / vertex_file, attribs);
    shader.Compile();
}

}  // namespace

Shader::Shader(fs::path fragment_shader_path, fs::path vertex_shader_path, VertexAttribs vertex_attribs)
    : vertex_shader_path_(std::move(vertex_shader_path)),
      fragment_shader_path_(std::move(fragment_shader_path)),
      vertex_attribs_(std::move(vertex_attribs)) {}

void Shader::SetFragmentShader(const fs::path& path) { fragment_shader_path_ = path; }

void Shader::SetVertexShader(const fs::path& path, const VertexAttribs& vertex_attribs) {
    vertex_shader_path_ = path;
    vertex_attribs_ = vertex_attribs;
}

void Shader::Compile() {
    const GLuint vertex =
        CompileStage(GL_VERTEX_SHADER, vertex_shader_path_, "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n");
    const GLuint fragment =
        CompileStage(GL_FRAGMENT_SHADER, fragment_shader_path_, "ERROR::SHADER::FRAGMENT::COMPILATION_FAILED\n");
    // A recompile always replaces the program, even one that fails, so the id changes.
    if (id_ != 0) glDeleteProgram(id_);
    id_ = glCreateProgram();
    // Cached locations belong to the old program, so they are dropped.
    uniform_slots_.clear();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // The stages can be deleted right after linking; the program keeps what it linked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    // A failed link leaves id_ set to that program, and Use still binds it.
    if (ok != GL_TRUE) {
        char log[MAX_LOG] = {};
        glGetProgramInfoLog(id_, MAX_LOG, nullptr, log);
        PrintFailure("ERROR::SHADER::PROGRAM::LINKING_FAILED\n", log);
    }
}

void Shader::Use() const { glUseProgram(id_); }

// Names are searched linearly in the cache. A miss queries OpenGL once and caches the result,
// including -1 for a name the program lacks, and OpenGL ignores uniform calls at -1.
int Shader::UniformLocation(const char* name) const {
    for (const UniformSlot& slot : uniform_slots_) {
        if (std::strcmp(slot.name.c_str(), name) == 0) return slot.location;
    }
    const int location = glGetUniformLocation(id_, name);
    uniform_slots_.push_back({name, location});
    return location;
}

// Every setter writes to the program currently in use, not to id_, so Use must come first, as
// Mesh::Render does.
void Shader::SetInt(const char* name, int value) const { glUniform1i(UniformLocation(name), value); }

void Shader::SetFloat(const char* name, float value) const { glUniform1f(UniformLocation(name), value); }

void Shader::SetVec2(const char* name, const glm::vec2& value) const {
    glUniform2fv(UniformLocation(name), 1, glm::value_ptr(value));
}

void Shader::SetVec3(const char* name, const glm::vec3& value) const {
    glUniform3fv(UniformLocation(name), 1, glm::value_ptr(value));
}

void Shader::SetVec4(const char* name, const glm::vec4& value) const {
    glUniform4fv(UniformLocation(name), 1, glm::value_ptr(value));
}

void Shader::SetMat3(const char* name, const glm::mat3& value) const {
    glUniformMatrix3fv(UniformLocation(name), 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::SetMat4(const char* name, const glm::mat4& value) const {
    glUniformMatrix4fv(UniformLocation(name), 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderManager::CompileAllShaders() {
    // This is one four-float attribute, giving a 16-byte vertex in Mesh.
    const VertexAttribs xyuv = {{4, GL_FLOAT}};
    // Three floats plus two floats give a 20-byte vertex, with the second attribute at offset 12.
    const VertexAttribs position_uv = {{3, GL_FLOAT}, {2, GL_FLOAT}};
    // Chunk meshes lay out their own vertices; this list only describes them.
    VertexAttribs block;
    // Each entry of the block layout becomes a float attribute with its component count.
    for (const BlockVertexAttribute& attribute : BLOCK_VERTEX_LAYOUT) block.emplace_back(attribute.components, GL_FLOAT);
    CompileFromAssets(UI_IMAGE_SHADER, "ui_image.vert", "ui_image.frag", xyuv);
    CompileFromAssets(UI_TEXT_SHADER, "ui_text.vert", "ui_text.frag", xyuv);
    CompileFromAssets(BLOCK_SHADER, "block.vert", "block.frag", block);
    CompileFromAssets(SIMPLE_UNLIT_SHADER, "simple_unlit.vert", "simple_unlit.frag", position_uv);
    CompileFromAssets(MOB_SHADER, "mob.vert", "mob.frag", position_uv);
    // The skybox vertex is three floats, or 12 bytes.
    CompileFromAssets(SKYBOX_SHADER, "skybox.vert", "skybox.frag", {{3, GL_FLOAT}});
}
