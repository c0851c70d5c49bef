// mesh.h: Mesh, the general drawable: a vertex array, one vertex buffer of
// interleaved vertices laid out by its shader's attribute list, and one 2D
// texture, drawn as triangles. Main thread only: construction and destruction
// create and delete OpenGL objects.
// Invariant: every texture upload reads exactly width * height * channels
// bytes of a buffer that holds them; bad images become a 1x1 stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include "function_ref.h"
#include "shader.h"

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A shader with another program makes the next upload lay out the
    // attributes again.
    void SetShader(Shader& shader);
    Shader* GetShader() const { return shader_; }

    // Uploads `count` interleaved vertices. The buffer only grows: uploads of
    // no more vertices than the last one overwrite its beginning.
    void SetVertexData(const void* data, size_t count, unsigned int usage);

    // Pixels with 1 to 4 channels, bottom row first; `filter` is an OpenGL
    // filter for magnification, and for minification too unless
    // `mip_levels` (then trilinear over mip levels, see FillTexture2D).
    void SetTexture(const uint8_t* data, int width, int height, int channels, int filter, bool mip_levels = false);
    // Loads an image file (flipped so its first row is the bottom row).
    void SetTexture(const std::filesystem::path& path, int filter);
    // Draws with a texture owned elsewhere (several meshes sharing one
    // skin); its owner keeps it alive as long as this mesh draws.
    void SetSharedTexture(unsigned int texture);

    // Makes the shader current, lets `pre_draw` set uniforms, then draws.
    // Nothing is allocated, however much the callable captures.
    void Render(FunctionRef<void(Shader*)> pre_draw);
    void Render();

    size_t GetBytesPerVertex() const { return bytes_per_vertex_; }
    size_t GetVertexCount() const { return vertex_count_; }

    static size_t GetTypeSize(int gl_type);

private:
    void SetupAttribs();
    void Draw();
    void OwnTexture();

    Shader* shader_ = nullptr;
    bool setup_attribs_ = false;
    uint64_t bytes_per_vertex_ = 0;
    uint64_t vertex_count_ = 0;
    uint32_t vao_ = 0;
    uint32_t vbo_ = 0;
    uint32_t tex_ = 0;
    bool owns_texture_ = true;
};
