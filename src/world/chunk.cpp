// chunk.cpp: see chunk.h. The record, pins, job capture, loading and the GPU
// buffer sets. Lighting and meshing live in chunk_light.cpp and
// chunk_mesh.cpp.
#include "chunk.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "chunk_file.h"
#include "file_io.h"
#include "chunk_generation.h"
#include "chunk_manager.h"
#include "coordinates.h"

// --- Lightmap ------------------------------------------------------------------

Lightmap::Lightmap() : levels_(new uint8_t[BLOCKS_IN_CHUNK]()) {}

Lightmap::~Lightmap() { delete[] levels_; }

void Lightmap::ClearBlockLight() {
    // Keeps the high four bits (sky level) and zeroes the low four (block level): a byte 0x73, sky
    // 7 and block 3, becomes 0x70.
    for (int i = 0; i < BLOCKS_IN_CHUNK; ++i) levels_[i] &= 0xF0;
}

// --- Chunk record --------------------------------------------------------------

Chunk::Chunk(glm::ivec3 coords, bool is_border_chunk, ChunkManager* chunk_manager)
    : chunk_manager_(chunk_manager),
      is_border_chunk_(is_border_chunk),
      coords_(coords.x, 0, coords.z),
      blocks_(chunk_manager->GetBlockMemory(ChunkCoordsToID(coords))) {}

// DeleteBufferSets returns at once when no upload made GL objects, so a chunk that never uploaded
// is destroyed without any GL call.
Chunk::~Chunk() { DeleteBufferSets(); }

uint64_t Chunk::GetID() const { return ChunkCoordsToID(coords_); }

ChunkState Chunk::GetState() const {
    const ChunkState state = state_.load(std::memory_order_acquire);
    // RENDERABLE is never stored; it is derived here. After an upload meshes_uploaded_ equals
    // meshes_built_, so READY_TO_UPLOAD reads as RENDERABLE; once a task builds a newer mesh the
    // counts differ and the chunk reads READY_TO_UPLOAD until the next upload.
    return state == ChunkState::READY_TO_UPLOAD && has_uploaded_vertices_ && !HasMeshToUpload()
               ? ChunkState::RENDERABLE
               : state;
}

void Chunk::PrepareJob() {
    // Replaces the whole context, so each job sees the neighbours present at its own hand-off; the
    // tasks read only this copy.
    job_ = {chunk_manager_->GetAllNeighbors(coords_), chunk_manager_->GetSunValues(), chunk_manager_->GetMoonID(),
            chunk_manager_->GetTerrainSettings()};
}

std::filesystem::path Chunk::GetFilePath() const {
    return ChunkFilePath(chunk_manager_->GetMoonID(), GetID());
}

void Chunk::LoadFromRefusedFile(std::vector<uint8_t> file) {
    refused_file_ = std::move(file);
    unsaved_blocks_ = true;
}

void Chunk::SetBlock(glm::ivec3 local_voxel, BlockID block) {
    // The flag is a main-thread field, so it is set outside the lock; the array write takes the
    // exclusive lock against workers reading this chunk.
    unsaved_blocks_ = true;
    std::unique_lock lock(data_mutex_);
    blocks_[GetChunkIndex(local_voxel.x, local_voxel.y, local_voxel.z)] = block;
}

BlockID Chunk::GetBlock(glm::ivec3 local_voxel) const {
    std::shared_lock lock(data_mutex_);
    return blocks_[GetChunkIndex(local_voxel.x, local_voxel.y, local_voxel.z)];
}

void Chunk::LoadBlocks() {
    SetState(ChunkState::LOADING_BLOCKS);
    const std::filesystem::path path = ChunkFilePath(job_.moon_id, GetID());
    // Sources are tried in order: the refused bytes, the file on disk, then the terrain generator;
    // the first that decodes wins, all under the exclusive data lock.
    std::unique_lock lock(data_mutex_);
    if (!refused_file_.empty()) {
        const bool decoded = DecodeChunkFile(refused_file_, blocks_);
        // Swapping with an empty vector frees the bytes' storage whether or not they decoded.
        std::vector<uint8_t>().swap(refused_file_);
        if (decoded) return;
    }
    std::error_code ec;
    // symlink_status does not follow a link, so a link at the path counts as present; the
    // error_code overload reports failures in ec instead of throwing.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        if (LoadChunkFromDisk(path, blocks_)) return;
        // An undecodable file is moved aside; if that fails the flag is raised so KeepsDamagedFile
        // tells the writer never to overwrite it.
        if (!SetAsideDamagedFile(path)) damaged_file_in_place_.store(true, std::memory_order_release);
    }
    // Reached when no source decoded. The generator's column fill writes every cell, so whatever a
    // failed decode left in blocks_ is overwritten.
    GenerateChunk(blocks_, coords_.x, coords_.z, job_.terrain);
}

void Chunk::CopySideSlice(int axis, int position, BlockID* blocks, uint8_t* light) const {
    std::shared_lock lock(data_mutex_);
    // Each (x, z) column's 128 y values are adjacent and all columns of one x are consecutive, so
    // the x = position slice is one contiguous block while a z = position slice needs one copy per
    // column; e.g. axis 2, x = 3 lands at destination offset 384. Any axis other than 0 is taken
    // as z.
    constexpr size_t COLUMN = WORLD_HEIGHT_LIMIT;
    if (axis == 0) {
        const size_t offset = static_cast<size_t>(GetChunkIndex(position, 0, 0));
        std::memcpy(blocks, blocks_ + offset, CHUNK_SIZE * COLUMN);
        std::memcpy(light, lightmap_.Data() + offset, CHUNK_SIZE * COLUMN);
        return;
    }
    for (int x = 0; x < CHUNK_SIZE; ++x) {
        const size_t offset = static_cast<size_t>(GetChunkIndex(x, 0, position));
        std::memcpy(blocks + x * COLUMN, blocks_ + offset, COLUMN);
        std::memcpy(light + x * COLUMN, lightmap_.Data() + offset, COLUMN);
    }
}

// --- GPU buffer sets -------------------------------------------------------------

namespace {

void SetBlockVertexLayout() {
    // Attribute i takes the i-th entry of BLOCK_VERTEX_LAYOUT as unnormalized floats;
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at that moment, so the VBO
    // must be bound first.
    constexpr GLsizei STRIDE = sizeof(BlockVertex);
    GLuint index = 0;
    for (const BlockVertexAttribute& attribute : BLOCK_VERTEX_LAYOUT) {
        glVertexAttribPointer(index, attribute.components, GL_FLOAT, GL_FALSE, STRIDE,
                              reinterpret_cast<void*>(attribute.offset));
        glEnableVertexAttribArray(index++);
    }
}

void CreateBufferSet(unsigned& vao, unsigned& vbo, unsigned& ebo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The element buffer binding is part of the bound VAO's state, so this ties the EBO to this
    // VAO; unbinding the VAO afterwards keeps later binds from changing it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    SetBlockVertexLayout();
    glBindVertexArray(0);
}

// Uploads one mesh into one buffer set: storage grows only when needed.
void UploadMesh(unsigned vao, unsigned vbo, unsigned ebo, size_t& recorded_index_count,
                const std::vector<BlockVertex>& vertices, const std::vector<uint16_t>& indices) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const auto vertex_bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(BlockVertex));
    const auto index_bytes = static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t));
    // glBufferData reallocates only when this mesh has more indices than the last upload into the
    // set; otherwise glBufferSubData overwrites the front of the old storage. E.g. 600 then 900
    // indices reallocate, 900 then 300 overwrite. An empty mesh sends nothing.
    if (recorded_index_count < indices.size()) {
        glBufferData(GL_ARRAY_BUFFER, vertex_bytes, vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, index_bytes, indices.data(), GL_STATIC_DRAW);
    } else if (!indices.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, vertices.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, indices.data());
    }
    recorded_index_count = indices.size();
    glBindVertexArray(0);
}

// Draws a mesh whose index list restarts every MAX_QUADS_PER_DRAW quads: each
// range is drawn with its own base vertex, so 16-bit indices never overflow.
void DrawMesh(unsigned vao, size_t index_count) {
    if (index_count == 0) return;
    glBindVertexArray(vao);
    constexpr size_t INDICES_PER_RANGE = MAX_QUADS_PER_DRAW * 6;
    constexpr size_t VERTICES_PER_RANGE = MAX_QUADS_PER_DRAW * 4;
    // With MAX_QUADS_PER_DRAW at 16384 a range holds 98304 indices over 65536 vertices. For 120000
    // indices, range 0 draws 98304 from byte 0; range 1 draws the remaining 21696 from byte 196608
    // with base vertex 65536.
    for (size_t first = 0, range = 0; first < index_count; first += INDICES_PER_RANGE, ++range) {
        const size_t count = std::min(INDICES_PER_RANGE, index_count - first);
        const void* offset = reinterpret_cast<void*>(first * sizeof(uint16_t));
        if (range == 0) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, offset);
        } else {
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                                     const_cast<void*>(offset), static_cast<GLint>(range * VERTICES_PER_RANGE));
        }
    }
    glBindVertexArray(0);
}

}  // namespace

void Chunk::CreateBufferSets() {
    for (int set = 0; set < 2; ++set) {
        CreateBufferSet(opaque_vaos_[set], opaque_vbos_[set], opaque_ebos_[set]);
        CreateBufferSet(transparent_vaos_[set], transparent_vbos_[set], transparent_ebos_[set]);
    }
    has_buffer_sets_ = true;
}

void Chunk::DeleteBufferSets() {
    if (!has_buffer_sets_) return;
    glDeleteVertexArrays(2, opaque_vaos_.data());
    glDeleteVertexArrays(2, transparent_vaos_.data());
    glDeleteBuffers(2, opaque_vbos_.data());
    glDeleteBuffers(2, opaque_ebos_.data());
    glDeleteBuffers(2, transparent_vbos_.data());
    glDeleteBuffers(2, transparent_ebos_.data());
    has_buffer_sets_ = false;
}

bool Chunk::UploadVertices() {
    // try_to_lock: the main thread never waits for a worker writing the meshes; it gets false and
    // can retry later.
    std::unique_lock lock(mesh_mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !HasMeshToUpload()) return false;
    const uint32_t built = meshes_built_.load(std::memory_order_acquire);
    if (!has_buffer_sets_) CreateBufferSets();
    // Fills the set not being drawn (gl_index_ 0 gives target 1) and switches gl_index_ only after
    // both meshes are in, so rendering never reads a half-filled set.
    const unsigned target = 1 - gl_index_;
    UploadMesh(opaque_vaos_[target], opaque_vbos_[target], opaque_ebos_[target], opaque_index_counts_[target],
               opaque_vertices_, opaque_indices_);
    UploadMesh(transparent_vaos_[target], transparent_vbos_[target], transparent_ebos_[target],
               transparent_index_counts_[target], transparent_vertices_, transparent_indices_);
    gl_index_ = target;
    last_upload_bytes_ = (opaque_vertices_.size() + transparent_vertices_.size()) * sizeof(BlockVertex) +
                         (opaque_indices_.size() + transparent_indices_.size()) * sizeof(uint16_t);
    has_uploaded_vertices_ = true;
    meshes_uploaded_ = built;
    return true;
}

void Chunk::RenderOpaques() {
    if (!has_uploaded_vertices_) return;
    DrawMesh(opaque_vaos_[gl_index_], opaque_index_counts_[gl_index_]);
}

void Chunk::RenderTransparents() {
    if (!has_uploaded_vertices_) return;
    DrawMesh(transparent_vaos_[gl_index_], transparent_index_counts_[gl_index_]);
}
