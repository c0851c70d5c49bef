// chunk.h: Chunk, one 32 x 128 x 32 column of the world with its blocks, its
// light (Lightmap), its pipeline state and its two meshes (opaque and
// transparent, each with two GPU buffer sets so the drawn one is never filled).
//
// Threads and the job protocol:
// - The main thread creates, pins, edits, uploads, draws and deletes a chunk.
// - One worker at a time runs the tasks of the chunk's job: the main thread
//   marks the job in flight before handing it to the pool, and the pool marks
//   it done after the job's last task, after releasing the neighbour pins the
//   job took. Workers running neighbours' jobs read this chunk's blocks and
//   light; the pins keep it alive meanwhile.
// - The pipeline state is written by the job's tasks only; the main thread's
//   "mesh uploaded" mark is its own field (see GetState).
// - Blocks are written by the first job's load task and afterwards only by the
//   main thread's edits, so the main thread may read them without the lock;
//   every other reader and every writer takes `data_mutex_`.
// Invariants: the block and light arrays are guarded by `data_mutex_` (tasks
// that write them hold it exclusively, readers share it, and no task ever
// holds its own lock while taking a neighbour's, so locks never nest); the
// mesh arrays are guarded by `mesh_mutex_`, so an upload never reads vertices a
// relight is writing. Everything a task needs from outside its chunk (the
// neighbours, the sun, the moon id and the terrain settings) is captured on
// the main thread by PrepareJob when the job is handed to the pool; tasks never
// touch the chunk map, the manager or the moon.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include <glm/glm.hpp>

#include "block.h"
#include "chunk_generation.h"
#include "constants.h"
#include "coordinates.h"

class ChunkManager;
class Chunk;

enum class ChunkState : int32_t {
    CREATED = 0,
    LOADING_BLOCKS = 1,
    LIGHT_INTERNAL = 2,
    INTERNAL_DONE = 3,
    LIGHT_EXTERNAL = 4,
    UPDATING_VERTEX_LIGHTING = 5,
    BUILDING_VERTICES = 6,
    READY_TO_UPLOAD = 7,
    RENDERABLE = 8,
};

// A chunk task: a Chunk member function run on a worker thread.
using ChunkTaskFn = void (Chunk::*)();

// One byte of light per voxel: sky level in the high four bits, block level in
// the low four. Levels in use are 0 to 9. No bounds checks.
class Lightmap {
public:
    Lightmap();
    ~Lightmap();
    Lightmap(const Lightmap&) = delete;
    Lightmap& operator=(const Lightmap&) = delete;

    uint8_t GetSkyLevel(glm::ivec3 p) const { return GetSkyLevel(Index(p)); }
    uint8_t GetSkyLevel(int x, int y, int z) const { return GetSkyLevel(Index(x, y, z)); }
    uint8_t GetSkyLevel(int index) const { return levels_[index] >> 4; }

    void SetSkyLevel(uint8_t level, glm::ivec3 p) { SetSkyLevel(level, Index(p)); }
    void SetSkyLevel(uint8_t level, int x, int y, int z) { SetSkyLevel(level, Index(x, y, z)); }
    void SetSkyLevel(uint8_t level, int index) {
        levels_[index] = static_cast<uint8_t>((level << 4) | (levels_[index] & 0x0F));
    }

    uint8_t GetBlockLevel(glm::ivec3 p) const { return GetBlockLevel(Index(p)); }
    uint8_t GetBlockLevel(int x, int y, int z) const { return GetBlockLevel(Index(x, y, z)); }
    uint8_t GetBlockLevel(int index) const { return levels_[index] & 0x0F; }

    void SetBlockLevel(uint8_t level, glm::ivec3 p) { SetBlockLevel(level, Index(p)); }
    void SetBlockLevel(uint8_t level, int x, int y, int z) { SetBlockLevel(level, Index(x, y, z)); }
    void SetBlockLevel(uint8_t level, int index) {
        levels_[index] = static_cast<uint8_t>(level | (levels_[index] & 0xF0));
    }

    uint8_t GetCombinedLight(glm::ivec3 p) const { return levels_[Index(p)]; }
    uint8_t GetCombinedLight(int x, int y, int z) const { return levels_[Index(x, y, z)]; }

    void ClearBlockLight();

    // The raw 131072 bytes, for the light passes and for tests.
    uint8_t* Data() { return levels_; }
    const uint8_t* Data() const { return levels_; }

private:
    static int Index(glm::ivec3 p) { return GetChunkIndex(p.x, p.y, p.z); }
    static int Index(int x, int y, int z) { return GetChunkIndex(x, y, z); }

    uint8_t* levels_;
};

// One merged face produced by the greedy mesher.
struct MeshQuad {
    BlockID block;
    glm::ivec3 base_coords;  // local voxel of the quad's origin cell
    glm::vec3 du;
    glm::vec3 dv;
    bool back_face;
    uint8_t light;  // combined light byte of the open voxel in front of the face
};

// 16-bit indices address 65536 vertices: a mesh's index list restarts every
// MAX_QUADS_PER_DRAW quads and each such range is drawn with its own base vertex.
constexpr size_t MAX_QUADS_PER_DRAW = 16384;

// The sky values vertex light depends on, read from the moon on the main thread.
struct SunValues {
    glm::vec3 sunlight_direction{0.0f, -1.0f, 0.0f};
    float skybox_angle_clamped = LIGHT_PHASE_ANGLE;
};

// The sun terms of one mesh build or relight.
struct SunTerms {
    glm::vec3 sunlight_direction;
    float sin_world_time;
    float ambient_light;
    float sunlight_factor;
};
SunTerms ComputeSunTerms(const SunValues& sun);

// The (red_green, blue) light of a face of `block` with inward normal `normal`
// whose open voxel holds the given sky and block levels.
glm::vec2 ComputeVertexLight(BlockID block, int sky_level, int block_level, glm::vec3 normal, const SunTerms& sun);

// Neighbour order of every lookup: (x, z+1), (x+1, z), (x, z-1), (x-1, z),
// then (x+1, z+1), (x-1, z+1), (x+1, z-1), (x-1, z-1).
using AdjacentNeighbors = std::array<Chunk*, 4>;
using AllNeighbors = std::array<Chunk*, 8>;

// What a job's tasks need from outside the chunk, captured on the main thread
// when the job is handed to the pool.
struct ChunkJobContext {
    AllNeighbors neighbors{};  // as found in the map; null where none is
    SunValues sun;
    int moon_id = 0;
    TerrainSettings terrain;
};

class Chunk {
public:
    // Main thread. Takes a block array from the manager's pool. Creates no GL
    // objects: the buffer sets are made at the first upload, so chunks can be
    // built and run without a window.
    Chunk(glm::ivec3 coords, bool is_border_chunk, ChunkManager* chunk_manager);
    ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    // Main thread: the pipeline state as the tasks left it, RENDERABLE once the
    // last mesh they built is uploaded.
    ChunkState GetState() const;
    // Tasks (and tests standing in for them) only.
    void SetState(ChunkState state) { state_.store(state, std::memory_order_release); }
    uint64_t GetID() const;
    glm::ivec3 GetCoords() const { return coords_; }
    BlockID* GetBlocks() { return blocks_; }
    const Lightmap& GetLightmap() const { return lightmap_; }

    bool IsBorderChunk() const { return is_border_chunk_; }
    void SetIsBorderChunk(bool is_border_chunk) { is_border_chunk_ = is_border_chunk; }
    bool HasUploadedVertices() const { return has_uploaded_vertices_; }
    // Main thread: a mesh was built that is not uploaded yet.
    bool HasMeshToUpload() const { return meshes_built_.load(std::memory_order_acquire) != meshes_uploaded_; }

    // Set by the main thread right before a job goes to the pool, cleared by
    // the pool after the job's last task: at most one job per chunk runs.
    void MarkJobInFlight() { job_in_flight_.store(true, std::memory_order_release); }
    void MarkJobDone() { job_in_flight_.store(false, std::memory_order_release); }
    bool HasJobInFlight() const { return job_in_flight_.load(std::memory_order_acquire); }

    void MarkForDelete() { marked_for_delete_.store(true, std::memory_order_release); }
    bool IsMarkedForDelete() const { return marked_for_delete_.load(std::memory_order_acquire); }

    void Pin() { pins_.fetch_add(1, std::memory_order_acq_rel); }
    void Unpin() { pins_.fetch_sub(1, std::memory_order_acq_rel); }
    int32_t GetPinCount() const { return pins_.load(std::memory_order_acquire); }

    // Main thread, right before a job of this chunk goes to the pool (after
    // MarkJobInFlight): captures the neighbours present in the map, the sun,
    // the moon id and the terrain settings for the job's tasks.
    void PrepareJob();

    // MOONS / "moon<id>" / "chunks" / "<id>.chunk" of the manager's moon.
    std::filesystem::path GetFilePath() const;
    // A damaged file of this chunk could not be set aside: it is never written over.
    bool KeepsDamagedFile() const { return damaged_file_in_place_.load(std::memory_order_acquire); }
    // Main thread, before the chunk's first job: the disk refused the chunk's
    // last write, so its blocks are to be loaded from that file's bytes.
    void LoadFromRefusedFile(std::vector<uint8_t> file);
    // Main thread: the blocks hold what neither the chunk's file nor the
    // terrain generator gives back (an edit, or blocks the disk refused).
    bool HasUnsavedBlocks() const { return unsaved_blocks_; }

    // Main thread: edits one local voxel under the data lock, so jobs of this
    // chunk and of its neighbours never see a half-made change.
    void SetBlock(glm::ivec3 local_voxel, BlockID block);
    BlockID GetBlock(glm::ivec3 local_voxel) const;

    // Tasks (worker thread).
    void LoadBlocks();
    void BuildLightmapInternal();
    void BuildLightmapExternal();
    void UpdateVertexLighting();
    void BuildVertices();

    // Any thread. Copies, under this chunk's shared data lock, the blocks and
    // light of the 32 x 128 side slice at local x = position (axis 0) or local
    // z = position (axis 2); index: other horizontal coordinate * 128 + y.
    void CopySideSlice(int axis, int position, BlockID* blocks, uint8_t* light) const;

    // The merged faces of this chunk; reads the back (z-1) and left (x-1)
    // neighbours, treating a missing one as air in the dark.
    std::vector<MeshQuad> GreedyMesh(const AdjacentNeighbors& neighbors);

    // Main thread. Uploads the finished meshes into the idle buffer set and
    // draws from it. Returns false, changing nothing, when the chunk is not
    // READY_TO_UPLOAD or a job is writing its vertices at this moment.
    bool UploadVertices();
    // Main thread: the bytes the last upload sent to the GPU.
    size_t GetLastUploadBytes() const { return last_upload_bytes_; }
    void RenderOpaques();
    void RenderTransparents();

    // Read-only views for the manager, tests and tools (not while a job runs).
    const std::vector<BlockVertex>& GetOpaqueVertices() const { return opaque_vertices_; }
    const std::vector<uint16_t>& GetOpaqueIndices() const { return opaque_indices_; }
    const std::vector<BlockVertex>& GetTransparentVertices() const { return transparent_vertices_; }
    const std::vector<uint16_t>& GetTransparentIndices() const { return transparent_indices_; }
    unsigned GetGLIndex() const { return gl_index_; }
    size_t GetOpaqueIndexCount(unsigned set) const { return opaque_index_counts_[set]; }
    size_t GetTransparentIndexCount(unsigned set) const { return transparent_index_counts_[set]; }
    unsigned GetOpaqueVAO(unsigned set) const { return opaque_vaos_[set]; }

private:
    void CreateBufferSets();
    void DeleteBufferSets();

    ChunkManager* chunk_manager_;
    std::atomic<ChunkState> state_{ChunkState::CREATED};
    std::atomic<bool> job_in_flight_{false};
    std::atomic<uint32_t> meshes_built_{0};  // counted by the tasks that write the meshes
    uint32_t meshes_uploaded_ = 0;            // main thread: meshes_built_ at the last upload
    size_t last_upload_bytes_ = 0;            // main thread
    bool has_uploaded_vertices_ = false;
    bool is_border_chunk_;
    glm::ivec3 coords_;
    BlockID* blocks_;
    Lightmap lightmap_;
    std::atomic<int32_t> pins_{0};
    std::atomic<bool> marked_for_delete_{false};
    std::atomic<bool> damaged_file_in_place_{false};
    bool unsaved_blocks_ = false;            // main thread
    std::vector<uint8_t> refused_file_;      // set before the first job, taken by LoadBlocks

    std::vector<BlockVertex> opaque_vertices_;
    std::vector<uint16_t> opaque_indices_;
    std::array<unsigned, 2> opaque_vaos_{};
    std::array<unsigned, 2> opaque_vbos_{};
    std::array<unsigned, 2> opaque_ebos_{};
    std::array<size_t, 2> opaque_index_counts_{};
    std::vector<BlockVertex> transparent_vertices_;
    std::vector<uint16_t> transparent_indices_;
    std::array<unsigned, 2> transparent_vaos_{};
    std::array<unsigned, 2> transparent_vbos_{};
    std::array<unsigned, 2> transparent_ebos_{};
    std::array<size_t, 2> transparent_index_counts_{};
    unsigned gl_index_ = 0;
    bool has_buffer_sets_ = false;

    // Captured by PrepareJob on the main thread; read by this chunk's tasks.
    ChunkJobContext job_;

    mutable std::shared_mutex data_mutex_;  // blocks_ and lightmap_
    std::mutex mesh_mutex_;                 // the four mesh arrays
};
