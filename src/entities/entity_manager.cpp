// entity_manager.cpp: see entity_manager.h. Main thread only; block reads go
// through the chunk manager, where chunks not loaded yet are empty space.
#include "entity_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "block.h"
#include "chunk_manager.h"
#include "constants.h"
#include "coordinates.h"
#include "creature_kinds.h"
#include "dropped_item.h"
#include "entity_files.h"
#include "frustum.h"
#include "minilight.h"
#include "mining.h"
#include "moon.h"
#include "player.h"
#include "shader.h"
#include "slug.h"
#include "storage.h"

namespace {

constexpr double STEP_SECONDS = static_cast<double>(FIXED_DELTA_TIME);
constexpr float GROUND_TOLERANCE = 0.01f;
constexpr float SLUG_TIP_LENGTH = 0.2f;
constexpr float SLUG_HIT_DISTANCE = 0.01f;
constexpr float NO_MOB_DISTANCE = 10000.0f;
constexpr uint64_t LAST_ENTITY_ID = FIRST_IMPOSSIBLE_ENTITY_ID - 1;  // the last id a reader accepts

bool IsSolidForEntities(BlockID block) { return block != BlockID::air && block != BlockID::minilight; }

bool IsMob(EntityType type) {
    return type == EntityType::GREEN_MOB || type == EntityType::BROWN_MOB || type == EntityType::BLUE_MOB ||
           type == EntityType::GIRAFFE || type == EntityType::ASTRONAUT;
}

}  // namespace

EntityManager::~EntityManager() {
    for (auto& [id, entity] : entities_) delete entity;
    for (Entity* entity : entities_to_spawn_) delete entity;
    DeleteRemoved();
}

void EntityManager::AddEntity(Entity* entity) { entities_to_spawn_.push_back(entity); }

Entity* EntityManager::GetEntityByID(uint64_t id) const {
    auto it = entities_.find(id);
    return it == entities_.end() ? nullptr : it->second;
}

size_t EntityManager::CountLivingCreatures() const {
    const auto roams = [](const Entity* entity) { return IsMob(entity->GetType()) && !entity->IsDead(); };
    size_t living = 0;
    for (const auto& [id, entity] : entities_) living += roams(entity);
    for (const Entity* entity : entities_to_spawn_) living += roams(entity);
    return living;
}

Entity* EntityManager::GetNearestMob(uint64_t id, float max_distance) const {
    const Entity* asking = GetEntityByID(id);
    if (!asking) return nullptr;
    Entity* nearest = nullptr;
    float best = NO_MOB_DISTANCE;
    for (const auto& [other_id, entity] : entities_) {
        if (other_id == id || !IsMob(entity->GetType())) continue;
        const float d = glm::distance(asking->GetBodyPosition(), entity->GetBodyPosition());
        if (d < best && d < max_distance) {
            best = d;
            nearest = entity;
        }
    }
    return nearest;
}

template <typename Visit>
void EntityManager::WalkEntities(Visit&& visit) {
    const size_t walk = walk_cursors_.size();
    walk_cursors_.push_back(entities_.begin());
    while (walk_cursors_[walk] != entities_.end()) {
        Entity* entity = walk_cursors_[walk]->second;
        ++walk_cursors_[walk];
        visit(*entity);
    }
    walk_cursors_.pop_back();
    if (walk_cursors_.empty()) DeleteRemoved();
}

EntityManager::EntityMap::iterator EntityManager::RemoveEntity(EntityMap::iterator it) {
    for (EntityMap::iterator& cursor : walk_cursors_) {
        if (cursor == it) ++cursor;
    }
    Entity* entity = it->second;
    store_.ScheduleRecordRemoval(entity->GetID());
    const EntityMap::iterator next = entities_.erase(it);
    if (walk_cursors_.empty()) {
        delete entity;
    } else {
        removed_.push_back(entity);
    }
    return next;
}

void EntityManager::DeleteRemoved() {
    for (Entity* entity : removed_) delete entity;
    removed_.clear();
}

void EntityManager::Update(float delta_time) {
    WalkEntities([delta_time](Entity& entity) { entity.Update(delta_time); });
}

void EntityManager::RenderEntities(const glm::mat4& view, const glm::mat4& projection) {
    Frustum frustum;
    GetFrustumPlanes(projection * view, frustum.data());
    WalkEntities([&](Entity& entity) {
        if (entity.MayBeSeen(frustum.data())) entity.Render(view, projection);
    });
}

void EntityManager::DestroyMinilightAt(glm::ivec3 voxel) {
    for (auto it = entities_.begin(); it != entities_.end(); ++it) {
        if (it->second->GetType() != EntityType::MINILIGHT) continue;
        if (static_cast<const Minilight*>(it->second)->GetVoxel() != voxel) continue;
        RemoveEntity(it);
        return;
    }
}

void EntityManager::TakeCrater(const std::vector<CraterDrop>& drops) {
    for (const CraterDrop& drop : drops) {
        const ItemID item = BrokenBlockDrop(drop.block);
        if (item != ItemID::none) AddEntity(NewThrownStack(glm::vec3(drop.voxel), item, drop.count));
    }
    DestroyMinilightsWithoutBlock();
}

// A minilight whose block is gone from a loaded chunk goes too.
void EntityManager::DestroyMinilightsWithoutBlock() {
    for (auto it = entities_.begin(); it != entities_.end();) {
        if (it->second->GetType() == EntityType::MINILIGHT && !MinilightBlockStands(*static_cast<Minilight*>(it->second))) {
            it = RemoveEntity(it);
        } else {
            ++it;
        }
    }
}

bool EntityManager::MinilightBlockStands(const Minilight& minilight) const {
    const glm::ivec3 voxel = minilight.GetVoxel();
    if (voxel.y < 0 || voxel.y >= WORLD_HEIGHT_LIMIT) return true;  // never placed there by the moon: leave it be
    const BlockID* blocks = LoadedBlocks(VoxelToChunk(voxel));
    if (!blocks) return true;
    const glm::ivec3 local = GlobalToLocalVoxel(voxel);
    return blocks[GetChunkIndex(local.x, local.y, local.z)] == BlockID::minilight;
}

// A stack already picked up (dead, waiting for removal) is in the inventory
// and can't be taken a second time.
bool EntityManager::DestroyItemNear(ItemID item, glm::vec3 position, float radius) {
    for (auto it = entities_.begin(); it != entities_.end(); ++it) {
        const Entity* entity = it->second;
        if (entity->GetType() != EntityType::DROPPED_ITEM || entity->IsDead()) continue;
        if (static_cast<const DroppedItem*>(entity)->GetItem() != item) continue;
        if (glm::distance(entity->GetBodyPosition(), position) >= radius) continue;
        RemoveEntity(it);
        return true;
    }
    return false;
}

void EntityManager::SelfUpdate() {
    ShadeMobsBySky();
    RemoveFinishedDead();
    RegisterQueued();
}

// Creatures are lit by the sun's phase: a little brighter than the sky
// angle's sine, never below 0.8.
void EntityManager::ShadeMobsBySky() {
    // No sky without a moon; no shader to shade with before one is compiled
    // (a moon without a display).
    if (!Moon::GetCurrentMoon() || ShaderManager::MOB_SHADER.GetID() == 0) return;
    const float lighting = std::clamp(std::sin(Moon::GetCurrentMoon()->GetSkyboxAngleClamped() + SUN_ANGLE_OFFSET), 0.8f, 1.0f);
    ShaderManager::MOB_SHADER.Use();
    ShaderManager::MOB_SHADER.SetFloat("u_lighting", lighting);
}

void EntityManager::RemoveFinishedDead() {
    for (auto it = entities_.begin(); it != entities_.end();) {
        if (it->second->IsDead() && it->second->IsDeathAnimationDone()) {
            it = RemoveEntity(it);
        } else {
            ++it;
        }
    }
}

// An entity that arrives somewhere no voxel can name is turned away here,
// before physics ever looks it up (the player is sent to the spawn point).
void EntityManager::RegisterQueued() {
    for (Entity* entity : entities_to_spawn_) {
        if (!IsUsableVector(entity->next_position_) || !IsUsableVector(entity->velocity_)) {
            if (entity->GetType() != EntityType::PLAYER) {
                std::fprintf(stderr, "Entity of kind %d not added: its position or velocity is not finite\n",
                             static_cast<int>(entity->GetType()));
                store_.ScheduleRecordRemoval(entity->GetID());
                delete entity;
                continue;
            }
            DiscardNonFinite(*entity);
        }
        if (entity->GetID() == 0 && entity->GetType() != EntityType::PLAYER) entity->SetID(NextID());
        // An id already taken (a file written after the counter was last
        // saved, a hand-copied file) is never a reason to lose the entity.
        while (!entities_.emplace(entity->GetID(), entity).second) entity->SetID(NextID());
    }
    entities_to_spawn_.clear();
}

uint64_t EntityManager::NextID() {
    if (entity_count_ >= LAST_ENTITY_ID) return NextFreeID();
    CoverIDsThrough(entity_count_ + 1);
    return ++entity_count_;
}

// Past the counter's end (a damaged or hand-made moon file): the lowest id
// that no entity in the world, queued, or stored holds. The counter stays
// at the end, so the next visit searches afresh.
uint64_t EntityManager::NextFreeID() {
    if (!ids_in_use_) ids_in_use_ = IDsInUse();
    while (ids_in_use_->contains(next_free_id_)) ++next_free_id_;
    ids_in_use_->insert(next_free_id_);
    return next_free_id_++;
}

std::unordered_set<uint64_t> EntityManager::IDsInUse() {
    std::unordered_set<uint64_t> ids;
    for (uint64_t id : store_.StoredIDs()) ids.insert(id);
    for (const auto& [id, entity] : entities_) ids.insert(id);
    for (const Entity* entity : entities_to_spawn_) ids.insert(entity->GetID());
    for (const Entity* entity : removed_) ids.insert(entity->GetID());
    return ids;
}

// Ids beyond the moon file's counter are recorded there first, a whole
// reservation at a time, so a crash never leaves stored ids above it.
void EntityManager::CoverIDsThrough(uint64_t id) {
    if (id <= reserved_through_) return;
    const uint64_t through = std::min(id + ENTITY_ID_RESERVATION - 1, LAST_ENTITY_ID);
    if (reserve_ids_ && !reserve_ids_(through))
        std::fprintf(stderr, "Could not record entity ids up to %llu in the moon's file\n",
                     static_cast<unsigned long long>(through));
    reserved_through_ = through;
}

void EntityManager::RunPhysics(double& accumulator) {
    if (std::isnan(accumulator) || accumulator < 0.0) accumulator = 0.0;
    accumulator = std::min(accumulator, MAX_FRAME_DELTA);  // a longer stall is dropped, not caught up
    while (accumulator >= STEP_SECONDS) {
        WalkEntities([this](Entity& entity) {
            entity.FixedUpdate();
            Integrate(entity);
        });
        accumulator -= STEP_SECONDS;
    }
    const float alpha = static_cast<float>(accumulator / STEP_SECONDS);
    for (auto& [id, entity] : entities_) {
        entity->position_ = entity->prev_position_ + (entity->next_position_ - entity->prev_position_) * alpha;
    }
}

void EntityManager::Integrate(Entity& entity) {
    if (entity.GetType() == EntityType::MINILIGHT) return;
    if (!IsUsableVector(entity.next_position_) || !IsUsableVector(entity.velocity_)) {
        DiscardNonFinite(entity);
        return;
    }
    // Nothing but the player moves where the ground is not loaded yet: it
    // waits, frozen, until its chunk is there.
    if (entity.GetType() != EntityType::PLAYER && IsOverMissingChunk(entity)) {
        entity.prev_position_ = entity.next_position_;
        return;
    }
    if (entity.GetType() == EntityType::SLUG) {
        IntegrateSlug(static_cast<Slug&>(entity));
    } else {
        IntegrateBody(entity);
    }
}

// Reports an entity whose position or velocity went out of bounds; the
// player goes back to the spawn point at rest, any other entity is removed.
void EntityManager::DiscardNonFinite(Entity& entity) {
    if (entity.GetType() == EntityType::PLAYER) {
        std::fprintf(stderr, "Player position or velocity not finite; back to the spawn point\n");
        entity.PlaceAt(PLAYER_SPAWN_POSITION);
        entity.velocity_ = glm::vec3(0.0f);
        entity.is_grounded_ = false;
        return;
    }
    std::fprintf(stderr, "Entity %llu of kind %d removed: its position or velocity is not finite\n",
                 static_cast<unsigned long long>(entity.GetID()), static_cast<int>(entity.GetType()));
    const auto it = entities_.find(entity.GetID());
    if (it != entities_.end() && it->second == &entity) RemoveEntity(it);
}

bool EntityManager::IsOverMissingChunk(const Entity& entity) const {
    return chunks_ && !LoadedBlocks(VoxelToChunk(GetNearestVoxel(entity.next_position_)));
}

void EntityManager::IntegrateBody(Entity& e) {
    const glm::vec3 v = e.velocity_;
    AABB& box = e.aabb_;
    const glm::vec3 start = e.next_position_;
    e.prev_position_ = start;
    glm::vec3 p = start;

    if (!e.is_grounded_) {
        const float gravity = e.GetType() == EntityType::PLAYER ? PLAYER_GRAVITY : MOB_GRAVITY;
        e.velocity_.y -= gravity * FIXED_DELTA_TIME;
    }
    for (int axis : {0, 2}) {
        p[axis] += v[axis] * FIXED_DELTA_TIME;
        box.center[axis] = p[axis];
        if (BoxHitsSolidBlock(box)) {
            p[axis] = box.center[axis] = start[axis];
            e.velocity_[axis] = 0.0f;
        }
    }
    p.y += v.y * FIXED_DELTA_TIME;
    box.center.y = p.y;
    if (BoxHitsSolidBlock(box)) {
        if (v.y <= 0.0f) {
            e.is_grounded_ = true;
            p.y = std::floor(start.y - box.extents.y) + 0.5f + box.extents.y;
        } else {
            p.y = start.y;
        }
        box.center.y = p.y;
        e.velocity_.y = 0.0f;
    } else {
        CheckGround(e, start);
    }
    e.next_position_ = p;
}

// The foot block is the one whose top face the bottom of the box rests on,
// found from the bottom itself so that bodies of any height stand on it.
void EntityManager::CheckGround(Entity& e, glm::vec3 start) {
    const float bottom = start.y - e.aabb_.extents.y;
    const glm::ivec3 centre = GetNearestVoxel(start);
    const glm::ivec3 foot(centre.x, static_cast<int>(std::floor(bottom)), centre.z);
    if (foot.y < 0 || foot.y > WORLD_HEIGHT_LIMIT - 2) return;
    const BlockID* blocks = LoadedBlocks(VoxelToChunk(foot));
    if (!blocks) return;
    const glm::ivec3 local = GlobalToLocalVoxel(foot);
    const BlockID foot_block = blocks[GetChunkIndex(local.x, local.y, local.z)];
    e.is_on_ice_ = foot_block == BlockID::water;
    if (foot_block == BlockID::air || std::fabs(bottom - (std::floor(bottom) + 0.5f)) > GROUND_TOLERANCE)
        e.is_grounded_ = false;
}

// A flying slug moves on from its physics position like every body, so its
// speed is the same at any frame rate; its tip is 0.2 blocks ahead of it. A
// slug that has hit something is dead and flies no more, even when more
// steps run before it is removed.
void EntityManager::IntegrateSlug(Slug& slug) {
    if (!slug.IsFlying() || slug.IsDead()) return;
    const float speed = glm::length(slug.velocity_);
    const glm::vec3 heading = speed > 0.0f ? slug.velocity_ / speed : glm::vec3(0.0f);
    if (SlugHitsEntity(slug, slug.next_position_ + heading * SLUG_TIP_LENGTH)) return;

    slug.prev_position_ = slug.next_position_;
    slug.next_position_ += slug.velocity_ * FIXED_DELTA_TIME;
    const glm::ivec3 probe = GetNearestVoxel(slug.next_position_ + heading * SLUG_TIP_LENGTH);
    if (probe.y < 0 || probe.y > WORLD_HEIGHT_LIMIT - 1) return;
    const BlockID* blocks = LoadedBlocks(VoxelToChunk(probe));
    if (!blocks) return;
    const glm::ivec3 local = GlobalToLocalVoxel(probe);
    if (!IsSolidForEntities(blocks[GetChunkIndex(local.x, local.y, local.z)])) return;
    slug.SetIsFlying(false);
    slug.prev_position_ = slug.position_ = slug.next_position_;
}

// Damages the first damageable entity, other than the shooter, whose box is
// within reach of the tip; the slug dies in the hit.
bool EntityManager::SlugHitsEntity(Slug& slug, glm::vec3 tip) {
    for (auto& [id, target] : entities_) {
        if (!target->CanBeDamaged() || target->GetID() == slug.GetSourceID()) continue;
        const AABB& box = target->aabb_;
        const glm::vec3 closest = glm::clamp(tip, box.center - box.extents, box.center + box.extents);
        if (glm::distance(tip, closest) >= SLUG_HIT_DISTANCE) continue;
        target->Damage(slug.GetDamage());
        slug.SetIsDead(true);
        NotifyOfAttacker(*target, slug.GetSourceID());
        return true;
    }
    return false;
}

const BlockID* EntityManager::LoadedBlocks(glm::ivec3 chunk_coords) const {
    return chunks_ ? chunks_->LoadedBlocks(chunk_coords) : nullptr;
}

bool EntityManager::BoxHitsSolidBlock(const AABB& box) const {
    const glm::ivec3 low = GetNearestVoxel(box.center - box.extents);
    const glm::ivec3 high = GetNearestVoxel(box.center + box.extents);
    if (high.y >= WORLD_HEIGHT_LIMIT || low.y < 0) return false;
    for (int x = low.x; x <= high.x; ++x) {
        for (int z = low.z; z <= high.z; ++z) {
            const glm::ivec3 column(x, 0, z);
            const BlockID* blocks = LoadedBlocks(VoxelToChunk(column));
            if (!blocks) continue;
            const glm::ivec3 local = GlobalToLocalVoxel(column);
            for (int y = low.y; y <= high.y; ++y) {
                if (IsSolidForEntities(blocks[GetChunkIndex(local.x, y, local.z)])) return true;
            }
        }
    }
    return false;
}

// ---- per-chunk entity files and natural spawning ----------------------------

void EntityManager::SetChunkManager(const ChunkManager* chunks) {
    chunks_ = chunks;
    if (chunks_) store_.Open(EntityFolderOf(Storage::MoonFolder(chunks_->GetMoonID())), chunks_->GetWriteRefusals());
}

void EntityManager::FlushEntityFiles() { store_.Flush(); }

void EntityManager::LoadInitialEntities() {
    initial_entities_loaded_ = true;
    if (!chunks_ || !store_.HasFolder()) return;
    for (Chunk* chunk : chunks_->GetAllChunks()) {
        if (!chunk->IsBorderChunk() && store_.HasFile(chunk->GetID())) ReadChunkFile(chunk->GetID());
    }
}

void EntityManager::LoadChunkEntities(glm::ivec3 chunk_coords) {
    if (!chunks_ || !store_.HasFolder()) return;
    const uint64_t chunk_id = ChunkCoordsToID(chunk_coords);
    // A damaged file still in place was read once; its entities never left.
    if (store_.HoldsDamagedFile(chunk_id)) return;
    if (store_.HasFile(chunk_id)) {
        ReadChunkFile(chunk_id);
    } else if (chunks_->GetChunk(chunk_coords)) {
        SpawnNaturalPopulation(chunk_coords);
    }
}

void EntityManager::ReadChunkFile(uint64_t chunk_id) {
    const auto taken = [this](uint64_t id) { return FindEntity(id) != nullptr; };
    for (const EntityRecord& record : store_.ReadChunk(chunk_id, taken)) {
        Entity* entity = BuildEntity(record);
        if (!entity) continue;
        entity_count_ = std::max(entity_count_, record.ID());
        AddEntity(entity);
    }
    CoverIDsThrough(entity_count_);
}

// The registered or queued entity with that id, or null.
Entity* EntityManager::FindEntity(uint64_t id) const {
    if (Entity* registered = GetEntityByID(id)) return registered;
    const auto queued = std::find_if(entities_to_spawn_.begin(), entities_to_spawn_.end(),
                                     [id](const Entity* e) { return e->GetID() == id; });
    return queued == entities_to_spawn_.end() ? nullptr : *queued;
}

void EntityManager::SpawnNaturalPopulation(glm::ivec3 chunk_coords) {
    const BlockID* blocks = chunks_->LoadedBlocks(chunk_coords);
    if (!blocks) return;
    const auto column_height = [blocks](int x, int z) { return ColumnSpawnHeight(blocks, x, z); };
    for (const SpawnPlan& plan : PlanNaturalSpawns(chunks_->GetTerrainSettings().seed, chunk_coords.x,
                                                   chunk_coords.z, wildlife_level_, column_height)) {
        if (Entity* entity = BuildSpawned(plan)) AddEntity(entity);
    }
}

// One pass sorts every entity into the chunks being stored, adding those out
// of the map where one stands; they are stored in one batch and leave the
// world, but for those the store kept there. A stalled writer holds every
// store, so then nobody is sorted: the creatures that held chunks keep in the
// world out of the map grow in number with the distance travelled, and
// sorting them at every adjustment would too.
std::vector<EntityManager::ChunkStore> EntityManager::UnloadEntitiesOfChunks(const std::vector<glm::ivec3>& chunk_coords) {
    if (!chunks_) return {};
    if (store_.HoldsEveryStore()) return AllHeld(chunk_coords);
    std::vector<EntityStore::ChunkEntities> chunks;
    for (glm::ivec3 coords : chunk_coords) {
        const uint64_t id = ChunkCoordsToID(coords);
        chunks.push_back({id, ChunkEntitiesInWorld(id), {}});
    }
    SortIntoChunks(chunks);
    if (chunks.empty()) return {};
    const EntityStore::Kept kept = store_.Store(chunks, Locator());
    TakeOutOfWorld(chunks, kept);
    std::vector<ChunkStore> stores;
    stores.reserve(chunks.size());
    for (const EntityStore::ChunkEntities& chunk : chunks)
        stores.push_back({chunk.chunk_id, kept.held_chunks.contains(chunk.chunk_id)});
    return stores;
}

std::vector<EntityManager::ChunkStore> EntityManager::AllHeld(const std::vector<glm::ivec3>& chunk_coords) {
    std::vector<ChunkStore> stores;
    stores.reserve(chunk_coords.size());
    for (glm::ivec3 coords : chunk_coords) stores.push_back({ChunkCoordsToID(coords), true});
    return stores;
}

void EntityManager::TakeOutOfWorld(const std::vector<EntityStore::ChunkEntities>& chunks, const EntityStore::Kept& kept) {
    std::unordered_set<const Entity*> queued_out;
    for (const EntityStore::ChunkEntities& chunk : chunks) {
        if (kept.held_chunks.contains(chunk.chunk_id)) continue;
        for (Entity* entity : chunk.standing) {
            if (kept.entities.contains(entity->GetID())) continue;
            const auto it = entities_.find(entity->GetID());
            if (it != entities_.end() && it->second == entity) {
                RemoveEntity(it);
            } else {
                queued_out.insert(entity);
            }
        }
    }
    if (queued_out.empty()) return;
    std::erase_if(entities_to_spawn_, [&](Entity* e) {
        if (!queued_out.contains(e)) return false;
        delete e;
        return true;
    });
}

SlotSaves::Step EntityManager::TakeEntitiesForSaving() {
    if (!chunks_) return [] { return true; };
    std::vector<EntityStore::ChunkEntities> chunks = EveryChunkToStore();
    SortIntoChunks(chunks);
    EntityStore::LastStore last = store_.StoreForLeaving(chunks, Locator());
    const bool every_living_one_stored = ReportNotStored(chunks, last.held_chunks) == 0;
    return [write = std::move(last.write), every_living_one_stored] { return write() && every_living_one_stored; };
}

void EntityManager::SaveAllEntities() { TakeEntitiesForSaving()(); }

// The chunks of the map, and those out of it whose entities are in the world
// (their store was held): such a file may still hold records the store keeps
// no account of (of entities stored before they had an id), and only a store
// of the chunk drops them. Sorting the entities adds the chunks out of the
// map where one stands.
std::vector<EntityStore::ChunkEntities> EntityManager::EveryChunkToStore() const {
    std::vector<EntityStore::ChunkEntities> chunks;
    for (Chunk* chunk : chunks_->GetAllChunks()) chunks.push_back({chunk->GetID(), ChunkEntitiesInWorld(chunk->GetID()), {}});
    for (uint64_t id : chunks_->ChunksWithEntitiesInWorld()) {
        if (!chunks_->GetChunk(ChunkIDToCoords(id))) chunks.push_back({id, ChunkEntitiesInWorld(id), {}});
    }
    return chunks;
}

size_t EntityManager::ReportNotStored(const std::vector<EntityStore::ChunkEntities>& chunks,
                                      const std::unordered_set<uint64_t>& held) const {
    size_t not_stored = 0;
    for (const EntityStore::ChunkEntities& chunk : chunks) {
        if (!held.contains(chunk.chunk_id)) continue;
        const auto living = std::count_if(chunk.standing.begin(), chunk.standing.end(),
                                          [](const Entity* e) { return !e->IsDead(); });
        std::fprintf(stderr, "%lld entities of chunk %llu were not stored: its damaged file could not be set aside\n",
                     static_cast<long long>(living), static_cast<unsigned long long>(chunk.chunk_id));
        not_stored += static_cast<size_t>(living);
    }
    return not_stored;
}

// Until the first patch's files have been read, nothing of theirs is in the
// world: a moon left while it loads keeps them whole.
bool EntityManager::ChunkEntitiesInWorld(uint64_t chunk_id) const {
    return initial_entities_loaded_ && chunks_->HasEntitiesInWorld(chunk_id);
}

// Every entity but the player, registered ones first, goes to the chunk it
// stands in when that chunk is listed; a chunk out of the map where one
// stands is listed then, since nothing else would list it. Dead creatures
// that still owe their loot throw it out first, so it is stored with them.
void EntityManager::SortIntoChunks(std::vector<EntityStore::ChunkEntities>& chunks) {
    std::unordered_map<uint64_t, size_t> index;
    for (size_t i = 0; i < chunks.size(); ++i) index.emplace(chunks[i].chunk_id, i);
    const auto place = [&](Entity* entity) {
        if (entity->GetType() == EntityType::PLAYER) return;
        const std::optional<uint64_t> chunk_id = StandingChunkID(*entity);
        if (!chunk_id) return;
        auto it = index.find(*chunk_id);
        if (it == index.end()) {
            if (chunks_->GetChunk(ChunkIDToCoords(*chunk_id))) return;  // in the map, not stored now
            it = index.emplace(*chunk_id, chunks.size()).first;
            chunks.push_back({*chunk_id, ChunkEntitiesInWorld(*chunk_id), {}});
        }
        if (entity->IsDead()) {
            if (Entity* drop = TakePendingDrop(*entity)) AddEntity(drop);
        }
        chunks[it->second].standing.push_back(entity);
    };
    for (auto& [id, entity] : entities_) place(entity);
    for (size_t i = 0; i < entities_to_spawn_.size(); ++i) place(entities_to_spawn_[i]);
}

EntityStore::Locate EntityManager::Locator() {
    return [this](uint64_t id) -> std::optional<EntityStore::Whereabouts> {
        Entity* entity = FindEntity(id);
        const std::optional<uint64_t> chunk_id = entity && !entity->IsDead() ? StandingChunkID(*entity) : std::nullopt;
        if (!chunk_id) return std::nullopt;
        return EntityStore::Whereabouts{entity, *chunk_id};
    };
}
