// chunk_manager.h: ChunkManager, the owner of the loaded chunks: the square
// patch streamed around the player (interior chunks drawn, a border ring that
// only holds blocks and internal light), the pool of reusable block arrays,
// the queue of chunk jobs and their dispatch to the worker pool, block edits
// and craters, uploads and drawing. Main thread only; chunk tasks never call
// into it (Chunk::PrepareJob captures what they need on dispatch).
// Invariants: every interior chunk has its eight neighbours in the map; a job
// of a border chunk never needs, pins or reads neighbours; a job that writes
// a chunk's light never runs while a neighbour's job reads it, and a job that
// reads neighbours never runs while one of them rebuilds its light; a chunk
// that left the patch is deleted only when no job of its own or of a
// neighbour runs, and its file is written before it can be read again (or,
// when the disk refused that write, it comes back from the refused file); a
// chunk whose entity store was held keeps its entities in the world (its
// place in `chunks_with_entities_` unchanged) until a store of it succeeds,
// even after it has left the map. Out of the map such a chunk is stored by
// an adjustment only while an entity stands in it (where none stands its
// records move with their creatures), and at the latest when the moon is left.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "block.h"
#include "block_array.h"
#include "chunk.h"
#include "chunk_generation.h"
#include "chunk_saver.h"
#include "frustum.h"
#include "moon_settings.h"
#include "slot_saves.h"
#include "write_refusals.h"

class ChunkWorkerPool;
class EntityManager;

struct BlockMemory {
    BlockArray blocks;
    bool in_use = false;
    uint64_t owner = 0;
};

// A queued job. An interior chunk's job that reads neighbours pins them when
// it is queued (`pinned`); the pins travel with the job to the pool, which
// releases them after the last task, or are released here when the job is
// dropped or cut to its border form.
struct ChunkJob {
    Chunk* chunk = nullptr;
    bool requires_neighbors = false;
    std::vector<ChunkTaskFn> tasks;
    std::vector<Chunk*> pinned;
};

struct ChunkTask {
    static constexpr ChunkTaskFn LOAD_BLOCKS = &Chunk::LoadBlocks;
    static constexpr ChunkTaskFn BUILD_LIGHTMAP_INTERNAL = &Chunk::BuildLightmapInternal;
    static constexpr ChunkTaskFn BUILD_LIGHTMAP_EXTERNAL = &Chunk::BuildLightmapExternal;
    static constexpr ChunkTaskFn UPDATE_VERTEX_LIGHTING = &Chunk::UpdateVertexLighting;
    static constexpr ChunkTaskFn BUILD_VERTICES = &Chunk::BuildVertices;
};

// The square of chunk columns around a centre: (2d + 3)^2 chunks, the outer
// ring being border chunks.
struct ChunkPatch {
    glm::ivec3 center{0};
    int render_distance = 1;

    int Reach() const { return render_distance + 1; }
    bool Contains(glm::ivec3 c) const;
    bool OnRing(glm::ivec3 c) const;
};

// A stack of one block kind thrown out of a crater at `voxel`.
struct CraterDrop {
    glm::ivec3 voxel{0};
    BlockID block = BlockID::air;
    int count = 0;
};

class ChunkManager {
public:
    ChunkManager() = default;
    ~ChunkManager();
    ChunkManager(const ChunkManager&) = delete;
    ChunkManager& operator=(const ChunkManager&) = delete;

    // The moon's set-up: Start with every worker; the block atlas is
    // uploaded at the first draw, so a moon lives without a display.
    void Init(int moon_id, const MoonSettings& moon_settings, EntityManager* entities);
    // Everything but the atlas: the chunk folder, the pool, the workers.
    // `entities` may be null (no entities follow the chunks); a worker
    // count of 0 takes one per hardware thread but one.
    void Start(int moon_id, const MoonSettings& moon_settings, EntityManager* entities, unsigned worker_count = 0);
    // Lets the workers finish what they were handed and stops them.
    void StopWorkerPool();

    // The moon of a chunk's blocks; the sun captured into every job.
    void SetWorld(int moon_id, const TerrainSettings& terrain);
    int GetMoonID() const { return moon_id_; }
    const TerrainSettings& GetTerrainSettings() const { return terrain_; }
    void SetSunValues(const SunValues& sun) { sun_ = sun; }
    const SunValues& GetSunValues() const { return sun_; }

    // Patch streaming around the current moon's player at the render distance
    // of the options, or around a given centre chunk.
    void CreateInitialPatch();
    void AdjustChunkPatch();
    void CreateInitialPatchAround(glm::ivec3 center_chunk, int render_distance);
    void AdjustChunkPatchAround(glm::ivec3 center_chunk, int render_distance);
    static glm::ivec3 PatchCenterFor(glm::vec3 position);

    // Entity loads due, then as many queued jobs as may run now.
    void HandleChunkJobs();
    void UploadReadyChunks();
    // Writes one block (y 1..127, in a loaded chunk) and queues rebuilds of
    // its chunk and of the neighbours light from it may reach.
    void HandlePlayerModification(glm::ivec3 voxel, BlockID block_placed);
    // Blasts a crater and returns the stacks it throws out, in order.
    std::vector<CraterDrop> HandleBrownMobExplosion(glm::ivec3 explosion_center);
    // Queues vertex relighting of every interior chunk that has a mesh.
    void UpdateGlobalLighting();

    Chunk* CreateChunk(glm::ivec3 chunk_coords, bool is_border_chunk);
    Chunk* GetChunk(glm::ivec3 chunk_coords) const;
    // The chunk's blocks, or null when it is not in the map or its blocks
    // are not loaded yet: such places are empty space for every reader.
    const BlockID* LoadedBlocks(glm::ivec3 chunk_coords) const;
    // The block at a world voxel; air outside loaded chunks and the world.
    BlockID GetBlockAt(glm::ivec3 voxel) const;
    std::vector<Chunk*> GetAllChunks() const;
    AdjacentNeighbors GetAdjacentNeighbors(glm::ivec3 chunk_coords) const;
    AllNeighbors GetAllNeighbors(glm::ivec3 chunk_coords) const;
    bool HasEntitiesInWorld(uint64_t chunk_id) const { return chunks_with_entities_.contains(chunk_id); }
    // Every chunk whose entities are in the world: out of the map, those
    // whose store was held.
    const std::unordered_set<uint64_t>& ChunksWithEntitiesInWorld() const { return chunks_with_entities_; }
    // Hears of every chunk and entity write the disk refuses or takes.
    const std::shared_ptr<WriteRefusals>& GetWriteRefusals() const { return refusals_; }
    // The chunk files kept, while the moon is played, because the disk refused them.
    RefusedChunkFiles GetRefusedChunkFiles() const { return saver_->Kept(); }

    BlockID* GetBlockMemory(uint64_t chunk_id);
    void ReuseBlockMemory(uint64_t chunk_id);
    // The chunk's array, out of the pool for good.
    BlockArray TakeBlockMemory(uint64_t chunk_id);

    // Interior chunks whose first mesh is uploaded (the loading gate).
    int GetLoadedChunkCount() const;
    // True when no job is queued or running, no chunk waits to leave and no
    // chunk waits for its entities.
    bool IsIdle() const;
    // The chunk of every queued job, front first.
    std::vector<glm::ivec3> GetQueuedJobChunks() const;

    // Leaving the moon, with the workers stopped: the manager is emptied
    // (chunks, their GPU buffers, queued jobs and the pool's arrays go), and
    // the returned step writes the loaded chunks from their own arrays and
    // finishes the writes of those that left before; it may run on any
    // thread, and once it has run no block array of this moon is alive.
    SlotSaves::Step TakeChunksForSaving();
    // Drawing (main thread, block shader in use): the interior chunks with a
    // mesh inside the frustum; their opaque faces; then, after the sky, their
    // see-through faces back to front from the camera.
    std::vector<Chunk*> VisibleChunks(const Plane* frustum) const;
    void RenderOpaqueChunks(const std::vector<Chunk*>& visible);
    void RenderSeeThroughChunks(std::vector<Chunk*> visible, glm::vec3 camera_position);

private:
    void UploadAtlas();
    void BindAtlas();
    enum JobKind : uint8_t { WRITES_LIGHT = 1, READS_NEIGHBORS = 2 };

    void QueueJob(ChunkJob job);
    void QueueNewChunkJob(Chunk* chunk);
    void RequestEntities(uint64_t chunk_id);
    void FilterQueue(const ChunkPatch& patch);
    std::vector<glm::ivec3> RemoveLeavingChunks(const ChunkPatch& patch);
    void StoreEntitiesOf(const std::vector<glm::ivec3>& chunks);
    Chunk* ReviveOrCreate(glm::ivec3 coords, bool is_border_chunk);
    void RetireIdleLeavingChunks(size_t limit);
    void DeleteChunk(Chunk* chunk);
    void ServeEntityLoads();
    void DispatchTurn();
    bool CanRunWhole(const ChunkJob& job) const;
    bool NeighborIsReading(const Chunk* chunk) const;
    uint8_t RunningKind(const Chunk* chunk) const;
    void Dispatch(Chunk* chunk, std::vector<ChunkTaskFn> tasks, std::vector<Chunk*> pinned);
    std::vector<Chunk*> NeighborsRead(const ChunkJob& job) const;
    void QueueBlockChange(Chunk* chunk);
    Chunk* LoadedChunk(glm::ivec3 chunk_coords) const;
    std::filesystem::path ChunkFolder() const;
    // A job for every chunk whose blocks are to be saved, carrying the
    // chunk's own array out of the pool.
    std::vector<ChunkSaveJob> TakeSaveJobs();

    unsigned texture_atlas_ = 0;
    std::vector<BlockMemory> block_memory_;
    std::deque<ChunkJob> job_queue_;
    std::vector<uint64_t> need_entities_;
    std::unordered_map<uint64_t, Chunk*> chunks_;
    ChunkWorkerPool* worker_pool_ = nullptr;
    std::unordered_set<uint64_t> chunks_with_entities_;

    int moon_id_ = 0;
    TerrainSettings terrain_;
    SunValues sun_;
    EntityManager* entities_ = nullptr;
    std::unordered_map<uint64_t, Chunk*> leaving_;    // out of the patch, a job may still use them
    std::unordered_map<const Chunk*, uint8_t> running_kind_;  // JobKind of each chunk's job in the pool
    std::shared_ptr<WriteRefusals> refusals_;
    std::shared_ptr<ChunkSaver> saver_;
};
