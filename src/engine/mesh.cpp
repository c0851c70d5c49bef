// mesh.cpp: see mesh.h. Main thread only.
#include "mesh.h"

#include <glad/gl.h>

#include <vector>

#include "image.h"

namespace {

// Grey or grey-and-alpha pixels widened to RGBA, so the upload never reads
// more bytes per pixel than the caller holds.
std::vector<uint8_t> WidenToRGBA(const uint8_t* data, size_t pixel_count, int channels) {
    // The output always has four bytes per pixel, whatever the input channel count; three pixels
    // give a 12-byte vector.
    std::vector<uint8_t> rgba(pixel_count * 4);
    for (size_t i = 0; i < pixel_count; ++i) {
        const uint8_t grey = data[i * channels];
        // One channel gets an opaque alpha of 255, and two channels take the second byte. For
        // example, the grey-alpha input {10,200, 20,100} becomes {10,10,10,200, 20,20,20,100}.
        const uint8_t alpha = channels == 2 ? data[i * channels + 1] : 255;
        rgba[i * 4 + 0] = grey;
        rgba[i * 4 + 1] = grey;
        rgba[i * 4 + 2] = grey;
        rgba[i * 4 + 3] = alpha;
    }
    return rgba;
}

}  // namespace

Mesh::Mesh() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // A new mesh starts with a texture of its own (owns_texture_ is true), so SetTexture fills
    // this name until SetSharedTexture replaces it.
    glGenTextures(1, &tex_);
}

Mesh::~Mesh() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    // A shared texture is left for its owner to delete.
    if (owns_texture_) glDeleteTextures(1, &tex_);
}

void Mesh::SetShader(Shader& shader) {
    // Only a switch to a different program forces a new layout. A first shader, or one with the
    // same program id, keeps setup_attribs_ as it is.
    if (shader_ != nullptr && shader_->GetID() != shader.GetID()) setup_attribs_ = false;
    shader_ = &shader;
}

size_t Mesh::GetTypeSize(int gl_type) {
    switch (gl_type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        case GL_INT:
        case GL_UNSIGNED_INT:
        case GL_FLOAT: return 4;
        case GL_DOUBLE: return 8;
        // An unlisted type counts as one byte, so the stride and the offsets still advance.
        default: return 1;
    }
}

void Mesh::SetupAttribs() {
    // Attribute i of the shader's list becomes vertex attribute index i.
    const VertexAttribs attribs = shader_->GetVertexAttribs();
    bytes_per_vertex_ = 0;
    // The full stride is summed first because every pointer call needs it. For {3 float, 2 float}
    // the stride is 20 bytes and the offsets are 0 and 12.
    for (const auto& [count, type] : attribs) bytes_per_vertex_ += count * GetTypeSize(type);
    uint64_t offset = 0;
    for (size_t i = 0; i < attribs.size(); ++i) {
        const auto [count, type] = attribs[i];
        glVertexAttribPointer(static_cast<GLuint>(i), static_cast<GLint>(count), static_cast<GLenum>(type), GL_FALSE,
                              static_cast<GLsizei>(bytes_per_vertex_), reinterpret_cast<const void*>(offset));
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        offset += count * GetTypeSize(type);
    }
    setup_attribs_ = true;
}

void Mesh::SetVertexData(const void* data, size_t count, unsigned int usage) {
    if (shader_ == nullptr) return;  // no layout to upload by
    // The VAO and the buffer are bound before SetupAttribs, so the pointers are recorded in this
    // mesh's VAO and refer to vbo_.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (!setup_attribs_) SetupAttribs();
    const auto size = static_cast<GLsizeiptr>(bytes_per_vertex_ * count);
    // The buffer is reallocated only when there are more vertices than in the last upload. Because
    // vertex_count_ then takes the new count, growing again after a smaller upload also
    // reallocates.
    if (count > vertex_count_)
        glBufferData(GL_ARRAY_BUFFER, size, data, usage);
    else
        glBufferSubData(GL_ARRAY_BUFFER, 0, size, data);
    vertex_count_ = count;
}

// A mesh that drew with a shared texture gets its own again before a fill,
// so the fill never overwrites another mesh's skin.
void Mesh::OwnTexture() {
    // A texture already owned keeps its name, so the fill replaces its contents.
    if (owns_texture_) return;
    // A fresh name leaves the shared texture untouched.
    glGenTextures(1, &tex_);
    owns_texture_ = true;
}

void Mesh::SetTexture(const uint8_t* data, int width, int height, int channels, int filter, bool mip_levels) {
    OwnTexture();
    if (data == nullptr || width <= 0 || height <= 0 || channels < 1 || channels > 4) {
        const Image stand_in = StandInImage();
        FillTexture2D(tex_, stand_in.pixels.data(), stand_in.width, stand_in.height, true, filter, mip_levels);
        return;
    }
    if (channels >= 3) {
        // Three channels pass false as the alpha flag and four pass true.
        FillTexture2D(tex_, data, width, height, channels == 4, filter, mip_levels);
        return;
    }
    // Width is widened to size_t before the multiply, so the pixel count is computed in size_t.
    const std::vector<uint8_t> rgba = WidenToRGBA(data, static_cast<size_t>(width) * height, channels);
    FillTexture2D(tex_, rgba.data(), width, height, true, filter, mip_levels);
}

void Mesh::SetTexture(const std::filesystem::path& path, int filter) {
    OwnTexture();
    const Image image = LoadImageRGBA(path);
    FillTexture2D(tex_, image.pixels.data(), image.width, image.height, true, filter);
}

void Mesh::SetSharedTexture(unsigned int texture) {
    // The texture this mesh owned is deleted before the name is replaced, and the destructor never
    // deletes the borrowed one.
    if (owns_texture_) glDeleteTextures(1, &tex_);
    owns_texture_ = false;
    tex_ = texture;
}

void Mesh::Render(FunctionRef<void(Shader*)> pre_draw) {
    if (shader_ == nullptr) return;
    shader_->Use();
    // The callable runs after Use, so uniforms it sets go to this shader's program.
    pre_draw(shader_);
    Draw();
}

void Mesh::Render() {
    if (shader_ == nullptr) return;
    shader_->Use();
    Draw();
}

void Mesh::Draw() {
    // The VAO and texture are bound on every draw because other meshes bind their own in between.
    glBindVertexArray(vao_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertex_count_));
}
