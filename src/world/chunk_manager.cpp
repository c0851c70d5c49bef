// chunk_manager.cpp: see chunk_manager.h. Main thread only.
#include "chunk_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include <glad/gl.h>

#include "alchemy.h"
#include "chunk_file.h"
#include "chunk_worker_pool.h"
#include "coordinates.h"
#include "entity_manager.h"
#include "image.h"
#include "moon.h"
#include "options.h"
#include "rng.h"
#include "storage.h"

namespace {

constexpr int LIGHT_REACH = 9;  // the furthest a light level travels, in blocks
constexpr float CRATER_CORE_RADIUS = 2.5f;
constexpr int CRATER_HALF_SIZE = 3;

bool IsInternalTask(ChunkTaskFn task) {
    return task == ChunkTask::LOAD_BLOCKS || task == ChunkTask::BUILD_LIGHTMAP_INTERNAL;
}

bool HasTask(const std::vector<ChunkTaskFn>& tasks, ChunkTaskFn task) {
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

size_t LeadingInternalCount(const std::vector<ChunkTaskFn>& tasks) {
    size_t n = 0;
    while (n < tasks.size() && IsInternalTask(tasks[n])) ++n;
    return n;
}

bool BlocksLoaded(const Chunk* chunk) { return chunk->GetState() >= ChunkState::LIGHT_INTERNAL; }

// Loaded blocks are saved, except over a damaged file that had to stay in place.
bool BlocksToSave(const Chunk* chunk) { return BlocksLoaded(chunk) && !chunk->KeepsDamagedFile(); }
bool InternalLightDone(const Chunk* chunk) { return chunk->GetState() >= ChunkState::INTERNAL_DONE; }

// The job a border chunk may run: its leading load and internal-light tasks,
// without neighbours. None when it has no such task.
std::optional<ChunkJob> BorderForm(const ChunkJob& job) {
    const size_t lead = LeadingInternalCount(job.tasks);
    if (lead == 0) return std::nullopt;
    return ChunkJob{job.chunk, false, {job.tasks.begin(), job.tasks.begin() + static_cast<long>(lead)}, {}};
}

// Releases the pins a queued job took, from the list it took them from.
void ReleasePins(ChunkJob& job) {
    for (Chunk* neighbor : job.pinned) neighbor->Unpin();
    job.pinned.clear();
}

ChunkJob BlockChangeJob(Chunk* chunk) {
    return {chunk,
            true,
            {ChunkTask::BUILD_LIGHTMAP_INTERNAL, ChunkTask::BUILD_LIGHTMAP_EXTERNAL, ChunkTask::BUILD_VERTICES},
            {}};
}

ChunkJob PromotionJob(Chunk* chunk) {
    return {chunk, true, {ChunkTask::BUILD_LIGHTMAP_EXTERNAL, ChunkTask::BUILD_VERTICES}, {}};
}

ChunkJob RelightJob(Chunk* chunk) { return {chunk, true, {ChunkTask::UPDATE_VERTEX_LIGHTING}, {}}; }

// Empties a container and frees its storage, which clear() keeps.
template <typename Container>
void Release(Container& container) {
    Container().swap(container);
}

std::unordered_set<std::string> PathsOf(const std::vector<ChunkSaveJob>& jobs) {
    std::unordered_set<std::string> paths;
    for (const ChunkSaveJob& job : jobs) paths.insert(job.path.string());
    return paths;
}

}  // namespace

bool ChunkPatch::Contains(glm::ivec3 c) const {
    return std::abs(c.x - center.x) <= Reach() && std::abs(c.z - center.z) <= Reach();
}

bool ChunkPatch::OnRing(glm::ivec3 c) const {
    return Contains(c) && (std::abs(c.x - center.x) == Reach() || std::abs(c.z - center.z) == Reach());
}

ChunkManager::~ChunkManager() {
    delete worker_pool_;
    worker_pool_ = nullptr;
    saver_.reset();
    for (auto& [id, chunk] : leaving_) delete chunk;
    for (auto& [id, chunk] : chunks_) delete chunk;
    if (texture_atlas_ != 0) glDeleteTextures(1, &texture_atlas_);
}

// ---- set-up -------------------------------------------------------------

void ChunkManager::Init(int moon_id, const MoonSettings& moon_settings, EntityManager* entities) {
    Start(moon_id, moon_settings, entities);
}

void ChunkManager::UploadAtlas() {
    const Image atlas = LoadImageRGBA(Storage::IMAGES / "texture_atlas.png");
    texture_atlas_ = UploadTexture2D(atlas, TextureFilter::NEAREST);
    glBindTexture(GL_TEXTURE_2D, texture_atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void ChunkManager::Start(int moon_id, const MoonSettings& moon_settings, EntityManager* entities,
                         unsigned worker_count) {
    SetWorld(moon_id, TerrainOf(moon_settings));
    std::error_code ec;
    std::filesystem::create_directories(ChunkFolder(), ec);
    const int widest = 2 * MAX_RENDER_DISTANCE + 3;
    block_memory_.reserve(static_cast<size_t>(widest * widest));
    entities_ = entities;
    refusals_ = std::make_shared<WriteRefusals>();
    saver_ = std::make_shared<ChunkSaver>(refusals_);
    worker_pool_ = worker_count == 0 ? new ChunkWorkerPool() : new ChunkWorkerPool(worker_count);
}

void ChunkManager::StopWorkerPool() {
    delete worker_pool_;
    worker_pool_ = nullptr;
}

void ChunkManager::SetWorld(int moon_id, const TerrainSettings& terrain) {
    moon_id_ = moon_id;
    terrain_ = terrain;
}

std::filesystem::path ChunkManager::ChunkFolder() const { return Storage::MoonFolder(moon_id_) / "chunks"; }

// ---- lookups ------------------------------------------------------------

Chunk* ChunkManager::CreateChunk(glm::ivec3 chunk_coords, bool is_border_chunk) {
    Chunk* chunk = new Chunk({chunk_coords.x, 0, chunk_coords.z}, is_border_chunk, this);
    chunks_[chunk->GetID()] = chunk;
    return chunk;
}

Chunk* ChunkManager::GetChunk(glm::ivec3 chunk_coords) const {
    const auto it = chunks_.find(ChunkCoordsToID(chunk_coords));
    return it == chunks_.end() ? nullptr : it->second;
}

Chunk* ChunkManager::LoadedChunk(glm::ivec3 chunk_coords) const {
    Chunk* chunk = GetChunk(chunk_coords);
    return chunk && BlocksLoaded(chunk) ? chunk : nullptr;
}

const BlockID* ChunkManager::LoadedBlocks(glm::ivec3 chunk_coords) const {
    Chunk* chunk = LoadedChunk(chunk_coords);
    return chunk ? chunk->GetBlocks() : nullptr;
}

BlockID ChunkManager::GetBlockAt(glm::ivec3 voxel) const {
    if (voxel.y < 0 || voxel.y >= WORLD_HEIGHT_LIMIT) return BlockID::air;
    const BlockID* blocks = LoadedBlocks(VoxelToChunk(voxel));
    if (!blocks) return BlockID::air;
    const glm::ivec3 local = GlobalToLocalVoxel(voxel);
    return blocks[GetChunkIndex(local.x, local.y, local.z)];
}

std::vector<Chunk*> ChunkManager::GetAllChunks() const {
    std::vector<Chunk*> all;
    all.reserve(chunks_.size());
    for (const auto& [id, chunk] : chunks_) all.push_back(chunk);
    return all;
}

AdjacentNeighbors ChunkManager::GetAdjacentNeighbors(glm::ivec3 c) const {
    return {GetChunk({c.x, 0, c.z + 1}), GetChunk({c.x + 1, 0, c.z}), GetChunk({c.x, 0, c.z - 1}),
            GetChunk({c.x - 1, 0, c.z})};
}

AllNeighbors ChunkManager::GetAllNeighbors(glm::ivec3 c) const {
    return {GetChunk({c.x, 0, c.z + 1}),     GetChunk({c.x + 1, 0, c.z}),     GetChunk({c.x, 0, c.z - 1}),
            GetChunk({c.x - 1, 0, c.z}),     GetChunk({c.x + 1, 0, c.z + 1}), GetChunk({c.x - 1, 0, c.z + 1}),
            GetChunk({c.x + 1, 0, c.z - 1}), GetChunk({c.x - 1, 0, c.z - 1})};
}

bool ChunkManager::IsIdle() const {
    if (!job_queue_.empty() || !leaving_.empty() || !need_entities_.empty()) return false;
    return std::none_of(chunks_.begin(), chunks_.end(),
                        [](const auto& entry) { return entry.second->HasJobInFlight(); });
}

std::vector<glm::ivec3> ChunkManager::GetQueuedJobChunks() const {
    std::vector<glm::ivec3> coords;
    for (const ChunkJob& job : job_queue_) coords.push_back(job.chunk->GetCoords());
    return coords;
}

// ---- block pool ---------------------------------------------------------

BlockID* ChunkManager::GetBlockMemory(uint64_t chunk_id) {
    for (BlockMemory& memory : block_memory_) {
        if (!memory.in_use) {
            memory.in_use = true;
            memory.owner = chunk_id;
            return memory.blocks.get();
        }
    }
    block_memory_.push_back({MakeBlockArray(), true, chunk_id});
    return block_memory_.back().blocks.get();
}

BlockArray ChunkManager::TakeBlockMemory(uint64_t chunk_id) {
    for (auto it = block_memory_.begin(); it != block_memory_.end(); ++it) {
        if (it->in_use && it->owner == chunk_id) {
            BlockArray blocks = std::move(it->blocks);
            block_memory_.erase(it);
            return blocks;
        }
    }
    return nullptr;
}

void ChunkManager::ReuseBlockMemory(uint64_t chunk_id) {
    for (BlockMemory& memory : block_memory_) {
        if (memory.in_use && memory.owner == chunk_id) {
            memory.in_use = false;
            return;
        }
    }
}

// ---- the patch ----------------------------------------------------------

glm::ivec3 ChunkManager::PatchCenterFor(glm::vec3 position) { return VoxelToChunk(GetNearestVoxel(position)); }

void ChunkManager::CreateInitialPatch() {
    CreateInitialPatchAround(PatchCenterFor(Moon::GetCurrentMoon()->GetPlayer()->GetBodyPosition()),
                             OptionsManager::GetOptions().render_distance);
}

void ChunkManager::AdjustChunkPatch() {
    AdjustChunkPatchAround(PatchCenterFor(Moon::GetCurrentMoon()->GetPlayer()->GetBodyPosition()),
                           OptionsManager::GetOptions().render_distance);
}

void ChunkManager::CreateInitialPatchAround(glm::ivec3 center_chunk, int render_distance) {
    const ChunkPatch patch{center_chunk, render_distance};
    for (int x = center_chunk.x - patch.Reach(); x <= center_chunk.x + patch.Reach(); ++x) {
        for (int z = center_chunk.z - patch.Reach(); z <= center_chunk.z + patch.Reach(); ++z) {
            CreateChunk({x, 0, z}, patch.OnRing({x, 0, z}));
        }
    }
    for (const auto& [id, chunk] : chunks_) {
        QueueNewChunkJob(chunk);
        if (!chunk->IsBorderChunk()) chunks_with_entities_.insert(id);
    }
}

void ChunkManager::AdjustChunkPatchAround(glm::ivec3 center_chunk, int render_distance) {
    const ChunkPatch patch{center_chunk, render_distance};
    FilterQueue(patch);
    std::vector<glm::ivec3> storing = RemoveLeavingChunks(patch);

    std::vector<Chunk*> to_build;
    std::vector<Chunk*> to_convert;
    for (int x = center_chunk.x - patch.Reach(); x <= center_chunk.x + patch.Reach(); ++x) {
        for (int z = center_chunk.z - patch.Reach(); z <= center_chunk.z + patch.Reach(); ++z) {
            const glm::ivec3 coords(x, 0, z);
            const bool on_ring = patch.OnRing(coords);
            Chunk* chunk = GetChunk(coords);
            if (!chunk) {
                to_build.push_back(ReviveOrCreate(coords, on_ring));
            } else if (on_ring) {
                storing.push_back(coords);
                chunk->SetIsBorderChunk(true);
            } else if (chunk->IsBorderChunk()) {
                chunk->SetIsBorderChunk(false);
                to_convert.push_back(chunk);
            }
        }
    }
    StoreEntitiesOf(storing);
    for (Chunk* chunk : to_convert) {
        QueueJob(PromotionJob(chunk));
        RequestEntities(chunk->GetID());
    }
    for (Chunk* chunk : to_build) {
        QueueNewChunkJob(chunk);
        RequestEntities(chunk->GetID());
    }
    RetireIdleLeavingChunks(MAX_CHUNKS_RETIRED_PER_FRAME);
}

// Drops the queued jobs of chunks outside the patch and cuts those of ring
// chunks to their border form, releasing the pins they held.
void ChunkManager::FilterQueue(const ChunkPatch& patch) {
    std::deque<ChunkJob> kept;
    for (ChunkJob& job : job_queue_) {
        const glm::ivec3 coords = job.chunk->GetCoords();
        if (!patch.Contains(coords)) {
            ReleasePins(job);
        } else if (patch.OnRing(coords) && job.requires_neighbors) {
            ReleasePins(job);
            if (std::optional<ChunkJob> cut = BorderForm(job)) kept.push_back(std::move(*cut));
        } else {
            kept.push_back(std::move(job));
        }
    }
    job_queue_.swap(kept);
}

// Returns the coordinates of the chunks that left: their entities are to be stored.
std::vector<glm::ivec3> ChunkManager::RemoveLeavingChunks(const ChunkPatch& patch) {
    std::vector<glm::ivec3> left;
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        Chunk* chunk = it->second;
        if (patch.Contains(chunk->GetCoords())) {
            ++it;
            continue;
        }
        left.push_back(chunk->GetCoords());
        leaving_[it->first] = chunk;
        it = chunks_.erase(it);
    }
    return left;
}

// The entities of the ring and of the chunks that left are stored in one go,
// with those of every chunk out of the map where an entity stands; the
// entities of every chunk stored are then no longer in the world, while a
// chunk whose store was held keeps its place in `chunks_with_entities_`.
// Without an entity manager every chunk listed counts as stored.
void ChunkManager::StoreEntitiesOf(const std::vector<glm::ivec3>& chunks) {
    if (!entities_) {
        for (glm::ivec3 coords : chunks) chunks_with_entities_.erase(ChunkCoordsToID(coords));
        return;
    }
    for (const EntityManager::ChunkStore& store : entities_->UnloadEntitiesOfChunks(chunks)) {
        if (!store.held) chunks_with_entities_.erase(store.chunk_id);
    }
}

// A chunk that left but still waits for a job comes back as it is; any other
// is made anew once the first try of its last file write is over, from the
// file the disk refused, if any, else from its file or the terrain. A chunk whose store was
// held while it was away comes back with its entities still in the world.
Chunk* ChunkManager::ReviveOrCreate(glm::ivec3 coords, bool is_border_chunk) {
    const uint64_t id = ChunkCoordsToID(coords);
    if (auto it = leaving_.find(id); it != leaving_.end()) {
        Chunk* chunk = it->second;
        leaving_.erase(it);
        chunk->SetIsBorderChunk(is_border_chunk);
        chunks_[id] = chunk;
        return chunk;
    }
    std::optional<std::vector<uint8_t>> refused = saver_->WaitForFile(ChunkFilePath(moon_id_, id));
    Chunk* chunk = CreateChunk(coords, is_border_chunk);
    if (refused) chunk->LoadFromRefusedFile(std::move(*refused));
    return chunk;
}

// Deleting a chunk hands a copy of its blocks to the saver and frees its
// buffers; a frame does a few of them, so crossing a chunk border never
// stalls one frame with a whole row.
void ChunkManager::RetireIdleLeavingChunks(size_t limit) {
    for (auto it = leaving_.begin(); it != leaving_.end() && limit > 0;) {
        Chunk* chunk = it->second;
        if (chunk->HasJobInFlight() || chunk->GetPinCount() != 0) {
            ++it;
            continue;
        }
        it = leaving_.erase(it);
        DeleteChunk(chunk);
        --limit;
    }
}

void ChunkManager::DeleteChunk(Chunk* chunk) {
    chunk->MarkForDelete();
    if (BlocksToSave(chunk)) {
        saver_->Submit({chunk->GetFilePath(), CopyOfBlocks(chunk->GetBlocks()), chunk->HasUnsavedBlocks()});
    }
    ReuseBlockMemory(chunk->GetID());
    running_kind_.erase(chunk);
    delete chunk;
}

void ChunkManager::QueueNewChunkJob(Chunk* chunk) {
    ChunkJob job{chunk, true, {}, {}};
    const bool needs_load = chunk->GetState() == ChunkState::CREATED && !chunk->HasJobInFlight();
    if (needs_load) job.tasks.push_back(ChunkTask::LOAD_BLOCKS);
    job.tasks.insert(job.tasks.end(),
                     {ChunkTask::BUILD_LIGHTMAP_INTERNAL, ChunkTask::BUILD_LIGHTMAP_EXTERNAL, ChunkTask::BUILD_VERTICES});
    QueueJob(std::move(job));
}

// The neighbours a job reads, present in the map: all eight for external
// light, the four edge ones for meshing alone or relighting.
std::vector<Chunk*> ChunkManager::NeighborsRead(const ChunkJob& job) const {
    std::vector<Chunk*> found;
    if (!job.requires_neighbors) return found;
    const glm::ivec3 coords = job.chunk->GetCoords();
    const AllNeighbors all = GetAllNeighbors(coords);
    const size_t count = HasTask(job.tasks, ChunkTask::BUILD_LIGHTMAP_EXTERNAL) ? all.size() : 4;
    for (size_t i = 0; i < count; ++i) found.push_back(all[i]);
    return found;
}

// Border chunks get the border form; other jobs pin the neighbours they read
// (pins are taken here, on queueing, and released by the pool after the job).
void ChunkManager::QueueJob(ChunkJob job) {
    if (job.chunk->IsBorderChunk()) {
        if (job.requires_neighbors) {
            std::optional<ChunkJob> cut = BorderForm(job);
            if (!cut) return;
            job = std::move(*cut);
        }
    } else {
        for (Chunk* neighbor : NeighborsRead(job)) {
            if (!neighbor) continue;
            neighbor->Pin();
            job.pinned.push_back(neighbor);
        }
    }
    job_queue_.push_back(std::move(job));
}

void ChunkManager::RequestEntities(uint64_t chunk_id) {
    if (chunks_with_entities_.contains(chunk_id)) return;
    if (std::find(need_entities_.begin(), need_entities_.end(), chunk_id) != need_entities_.end()) return;
    need_entities_.push_back(chunk_id);
}

// ---- dispatch -----------------------------------------------------------

void ChunkManager::HandleChunkJobs() {
    RetireIdleLeavingChunks(MAX_CHUNKS_RETIRED_PER_FRAME);
    ServeEntityLoads();
    DispatchTurn();
}

void ChunkManager::ServeEntityLoads() {
    for (auto it = need_entities_.begin(); it != need_entities_.end();) {
        const glm::ivec3 coords = ChunkIDToCoords(*it);
        Chunk* chunk = GetChunk(coords);
        if (chunk && !InternalLightDone(chunk)) {
            ++it;
            continue;
        }
        if (chunk) {
            if (entities_) entities_->LoadChunkEntities(coords);
            chunks_with_entities_.insert(*it);
        }
        it = need_entities_.erase(it);
    }
}

// Jobs of one chunk must run in the order they were queued (an edit's rebuild
// after the chunk's load), so a front job whose chunk still has a job in
// flight is never rotated past: it holds the queue until a later turn. Jobs
// whose neighbours are not ready go to the back, so each frame looks at every
// job at most once instead of searching the queue.
void ChunkManager::DispatchTurn() {
    for (size_t turns = job_queue_.size(); turns > 0; --turns) {
        Chunk* chunk = job_queue_.front().chunk;
        if (chunk->HasJobInFlight()) return;
        ChunkJob job = std::move(job_queue_.front());
        job_queue_.pop_front();
        if (CanRunWhole(job)) {
            Dispatch(chunk, std::move(job.tasks), std::move(job.pinned));
            continue;
        }
        const size_t lead = LeadingInternalCount(job.tasks);
        if (lead == 0 || NeighborIsReading(chunk)) {
            job_queue_.push_back(std::move(job));
            continue;
        }
        // The pins stay with the rest of the job, which is what reads neighbours.
        std::vector<ChunkTaskFn> internal_tasks(job.tasks.begin(), job.tasks.begin() + static_cast<long>(lead));
        Dispatch(chunk, std::move(internal_tasks), {});
        job.tasks.erase(job.tasks.begin(), job.tasks.begin() + static_cast<long>(lead));
        job_queue_.push_back(std::move(job));
    }
}

// Whether the whole job may run now: its chunk's own light is built when the
// job starts past it, the neighbours it reads are lit and not rebuilding
// their light, and no neighbour is reading a light this job rewrites.
bool ChunkManager::CanRunWhole(const ChunkJob& job) const {
    const Chunk* chunk = job.chunk;
    const bool writes_light = HasTask(job.tasks, ChunkTask::LOAD_BLOCKS) ||
                              HasTask(job.tasks, ChunkTask::BUILD_LIGHTMAP_INTERNAL) ||
                              HasTask(job.tasks, ChunkTask::BUILD_LIGHTMAP_EXTERNAL);
    if (writes_light && NeighborIsReading(chunk)) return false;
    if (!IsInternalTask(job.tasks.front()) && !InternalLightDone(chunk)) return false;
    if (!job.requires_neighbors) return true;

    const auto ready = [this](const Chunk* n) {
        return n && InternalLightDone(n) && !(RunningKind(n) & WRITES_LIGHT);
    };
    const std::vector<Chunk*> read = NeighborsRead(job);
    return std::all_of(read.begin(), read.end(), ready);
}

bool ChunkManager::NeighborIsReading(const Chunk* chunk) const {
    const AllNeighbors all = GetAllNeighbors(chunk->GetCoords());
    return std::any_of(all.begin(), all.end(), [this](const Chunk* n) { return n && (RunningKind(n) & READS_NEIGHBORS); });
}

uint8_t ChunkManager::RunningKind(const Chunk* chunk) const {
    if (!chunk->HasJobInFlight()) return 0;
    const auto it = running_kind_.find(chunk);
    return it == running_kind_.end() ? 0 : it->second;
}

void ChunkManager::Dispatch(Chunk* chunk, std::vector<ChunkTaskFn> tasks, std::vector<Chunk*> pinned) {
    uint8_t kind = 0;
    for (ChunkTaskFn task : tasks) {
        if (IsInternalTask(task) || task == ChunkTask::BUILD_LIGHTMAP_EXTERNAL) kind |= WRITES_LIGHT;
        if (task == ChunkTask::BUILD_LIGHTMAP_EXTERNAL || task == ChunkTask::BUILD_VERTICES ||
            task == ChunkTask::UPDATE_VERTEX_LIGHTING)
            kind |= READS_NEIGHBORS;
    }
    running_kind_[chunk] = kind;
    chunk->MarkJobInFlight();
    chunk->PrepareJob();
    worker_pool_->SubmitJob({chunk, std::move(tasks), std::move(pinned)});
}

// Uploads stop once a frame has sent UPLOAD_BYTE_BUDGET bytes (a chunk is
// never cut in two); the rest go in the next frames.
void ChunkManager::UploadReadyChunks() {
    size_t uploaded = 0;
    for (auto& [id, chunk] : chunks_) {
        if (uploaded >= UPLOAD_BYTE_BUDGET) return;
        if (!chunk->IsBorderChunk() && chunk->HasMeshToUpload() && chunk->UploadVertices())
            uploaded += chunk->GetLastUploadBytes();
    }
}

// Counted afresh each time, so relights, edits and chunks leaving the patch
// can neither raise nor lower it: only a first mesh counts, once per chunk.
int ChunkManager::GetLoadedChunkCount() const {
    return static_cast<int>(std::count_if(chunks_.begin(), chunks_.end(), [](const auto& entry) {
        return !entry.second->IsBorderChunk() && entry.second->HasUploadedVertices();
    }));
}

// ---- edits --------------------------------------------------------------

void ChunkManager::QueueBlockChange(Chunk* chunk) { QueueJob(BlockChangeJob(chunk)); }

void ChunkManager::HandlePlayerModification(glm::ivec3 voxel, BlockID block_placed) {
    if (static_cast<unsigned>(voxel.y - 1) > 126u) return;
    Chunk* chunk = LoadedChunk(VoxelToChunk(voxel));
    if (!chunk) return;
    chunk->SetBlock(GlobalToLocalVoxel(voxel), block_placed);
    QueueBlockChange(chunk);

    const std::array<glm::ivec3, 4> probes = {
        VoxelToChunk(voxel + glm::ivec3(-LIGHT_REACH, 0, LIGHT_REACH)),
        VoxelToChunk(voxel + glm::ivec3(LIGHT_REACH, 0, LIGHT_REACH)),
        VoxelToChunk(voxel + glm::ivec3(LIGHT_REACH, 0, -LIGHT_REACH)),
        VoxelToChunk(voxel + glm::ivec3(-LIGHT_REACH, 0, -LIGHT_REACH)),
    };
    for (Chunk* neighbor : GetAllNeighbors(chunk->GetCoords())) {
        if (!neighbor || !BlocksLoaded(neighbor)) continue;
        const glm::ivec3 coords = neighbor->GetCoords();
        if (std::any_of(probes.begin(), probes.end(), [&](glm::ivec3 p) { return p.x == coords.x && p.z == coords.z; }))
            QueueBlockChange(neighbor);
    }
}

std::vector<CraterDrop> ChunkManager::HandleBrownMobExplosion(glm::ivec3 center) {
    std::vector<glm::ivec3> to_destroy;
    for (int x = center.x - CRATER_HALF_SIZE; x <= center.x + CRATER_HALF_SIZE; ++x) {
        for (int z = center.z - CRATER_HALF_SIZE; z <= center.z + CRATER_HALF_SIZE; ++z) {
            for (int y = center.y - CRATER_HALF_SIZE; y <= center.y + CRATER_HALF_SIZE; ++y) {
                if (y < 1 || y > WORLD_HEIGHT_LIMIT - 1) continue;
                const float distance = glm::length(glm::vec3(glm::ivec3(x, y, z) - center));
                if (distance <= CRATER_CORE_RADIUS || RNG().Range(1, 10) <= 6) to_destroy.push_back({x, y, z});
            }
        }
    }
    std::vector<CraterDrop> drops;
    if (to_destroy.empty()) return drops;

    std::vector<glm::ivec3> chunks_affected;
    CraterDrop batch;
    for (const glm::ivec3& voxel : to_destroy) {
        for (glm::ivec3 cell : {voxel, voxel + glm::ivec3(1, 0, 0), voxel - glm::ivec3(1, 0, 0),
                                voxel + glm::ivec3(0, 0, 1), voxel - glm::ivec3(0, 0, 1)}) {
            const glm::ivec3 coords = VoxelToChunk(cell);
            if (LoadedChunk(coords) &&
                std::find(chunks_affected.begin(), chunks_affected.end(), coords) == chunks_affected.end())
                chunks_affected.push_back(coords);
        }
        Chunk* chunk = LoadedChunk(VoxelToChunk(voxel));
        if (!chunk) continue;
        const glm::ivec3 local = GlobalToLocalVoxel(voxel);
        const BlockID block = chunk->GetBlocks()[GetChunkIndex(local.x, local.y, local.z)];
        if (block == BlockID::air) continue;
        BlockID result = block;
        if (block == BlockID::topsoil) {
            result = BlockID::dirt;
        } else if (RNG().Range(0, 4) == 0) {
            result = GetAlchemyProduct(block);
        }
        chunk->SetBlock(local, BlockID::air);
        if (batch.count > 0 && batch.block != result) drops.push_back({voxel, batch.block, batch.count});
        if (batch.count > 0 && batch.block == result) {
            ++batch.count;
        } else {
            batch = {voxel, result, 1};
        }
    }
    if (batch.count > 0) drops.push_back({to_destroy.back(), batch.block, batch.count});
    for (const glm::ivec3& coords : chunks_affected) QueueBlockChange(GetChunk(coords));
    return drops;
}

void ChunkManager::UpdateGlobalLighting() {
    for (auto& [id, chunk] : chunks_) {
        if (!chunk->IsBorderChunk() && chunk->HasUploadedVertices()) QueueJob(RelightJob(chunk));
    }
}

// ---- saving and drawing -------------------------------------------------

// The loaded chunks' arrays leave the pool with their jobs, so nothing is
// copied; the chunks go with them (their buffers freed here, on the main
// thread), and so does the saver with the writes of chunks that left
// earlier and the files the disk refused. The saver finishes first: what it
// holds is older than the loaded chunks, which may have come back from a
// refused file since (so such a kept file is not lost when its last try is
// refused). The step is false when changes to a chunk were lost. The pool's
// other arrays belonged to chunks now gone and are freed, and every
// container gives its storage back, not only its entries.
SlotSaves::Step ChunkManager::TakeChunksForSaving() {
    RetireIdleLeavingChunks(leaving_.size());
    auto jobs = std::make_shared<std::vector<ChunkSaveJob>>(TakeSaveJobs());
    for (auto& [id, chunk] : chunks_) delete chunk;
    Release(chunks_);
    Release(block_memory_);
    Release(job_queue_);
    Release(running_kind_);
    Release(need_entities_);
    Release(chunks_with_entities_);
    std::shared_ptr<ChunkSaver> saver = std::move(saver_);
    return [jobs, saver]() mutable {
        const bool kept_files_saved = saver->Stop(PathsOf(*jobs));
        saver.reset();
        return WriteChunkFiles(std::move(*jobs)) && kept_files_saved;
    };
}

std::vector<ChunkSaveJob> ChunkManager::TakeSaveJobs() {
    std::vector<ChunkSaveJob> jobs;
    for (auto& [id, chunk] : chunks_)
        if (BlocksToSave(chunk))
            jobs.push_back({chunk->GetFilePath(), TakeBlockMemory(id), chunk->HasUnsavedBlocks()});
    return jobs;
}

std::vector<Chunk*> ChunkManager::VisibleChunks(const Plane* frustum) const {
    std::vector<Chunk*> visible;
    for (const auto& [id, chunk] : chunks_) {
        if (!chunk->HasUploadedVertices() || chunk->IsBorderChunk()) continue;
        const glm::ivec3 c = chunk->GetCoords();
        if (ChunkInFrustum(frustum, static_cast<float>(c.x * CHUNK_SIZE), static_cast<float>(c.z * CHUNK_SIZE)))
            visible.push_back(chunk);
    }
    return visible;
}

void ChunkManager::BindAtlas() {
    if (texture_atlas_ == 0) UploadAtlas();
    glBindTexture(GL_TEXTURE_2D, texture_atlas_);
    glDepthFunc(GL_LESS);
}

void ChunkManager::RenderOpaqueChunks(const std::vector<Chunk*>& visible) {
    BindAtlas();
    for (Chunk* chunk : visible) chunk->RenderOpaques();
}

// Blended faces go last, over the sky, farthest chunk first, and write no
// depth, so see-through faces behind nearer ones still show.
void ChunkManager::RenderSeeThroughChunks(std::vector<Chunk*> visible, glm::vec3 camera_position) {
    const auto distance = [camera_position](const Chunk* chunk) {
        const glm::vec2 center = glm::vec2(chunk->GetCoords().x, chunk->GetCoords().z) * float(CHUNK_SIZE) +
                                 glm::vec2(CHUNK_SIZE / 2.0f);
        const glm::vec2 offset = center - glm::vec2(camera_position.x, camera_position.z);
        return glm::dot(offset, offset);
    };
    std::sort(visible.begin(), visible.end(),
              [&distance](const Chunk* a, const Chunk* b) { return distance(a) > distance(b); });
    BindAtlas();
    glDepthMask(GL_FALSE);
    for (Chunk* chunk : visible) chunk->RenderTransparents();
    glDepthMask(GL_TRUE);
}
