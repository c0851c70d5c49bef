// entity_manager.h: EntityManager, the moon's registry of entities and their
// fixed-step physics: queued entities join at SelfUpdate and get ids, the dead
// leave, bodies fall and collide with the blocks axis by axis, slugs fly, hit
// and stick, and the creatures and the moon ask it for mobs and remove stacks
// and minilights; chunks' entities are read back, spawned and stored through
// its EntityStore. A by-value member of the Moon, main thread only.
// Invariants: every entity it holds, registered or queued, is deleted by it
// and by nobody else; an entity taken out while a walk over the registry runs
// leaves the registry at once but is deleted only when the walk is over, so
// neither the walk nor the entity being updated ever touches freed memory;
// no position or velocity that is not finite reaches a voxel lookup; no id
// at or past FIRST_IMPOSSIBLE_ENTITY_ID is ever handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "block.h"
#include "entity.h"
#include "entity_store.h"
#include "item.h"
#include "slot_saves.h"

class ChunkManager;
struct CraterDrop;
class Minilight;
class Slug;

class EntityManager {
public:
    EntityManager() = default;
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Queues the entity; it joins the world at the next SelfUpdate.
    void AddEntity(Entity* entity);
    // A registered entity (queued ones are not found), or null.
    Entity* GetEntityByID(uint64_t id) const;
    // The nearest green, brown or blue mob, giraffe or astronaut to the
    // entity `id` (body to body), closer than `max_distance`; never that
    // entity itself.
    Entity* GetNearestMob(uint64_t id, float max_distance) const;
    size_t GetEntityTotal() const { return entities_.size(); }
    size_t GetQueuedTotal() const { return entities_to_spawn_.size(); }
    // Living creatures that roam (green, brown and blue mobs, giraffes and
    // astronauts), those waiting to join included.
    size_t CountLivingCreatures() const;

    void Update(float delta_time);
    // Draws every entity that may be seen through the view: those whose
    // drawn box lies wholly outside it are skipped.
    void RenderEntities(const glm::mat4& view, const glm::mat4& projection);
    // Runs every whole 1/60 s step in `accumulator` (at most a quarter of a
    // second of them; a longer stall is dropped), lowers it, and
    // interpolates the drawn positions by what is left.
    void RunPhysics(double& accumulator);
    // Mob lighting, removal of the finished dead, registration of the queue.
    void SelfUpdate();

    // Removes the minilight attached to `voxel`, if any.
    void DestroyMinilightAt(glm::ivec3 voxel);
    // After a crater: throws its drops as mining would drop them and
    // removes the minilights whose blocks it blasted away.
    void TakeCrater(const std::vector<CraterDrop>& drops);
    // Removes one live stack of `item` whose body is closer than `radius` to
    // `position`; true when one was taken.
    bool DestroyItemNear(ItemID item, glm::vec3 position, float radius);

    // The blocks bodies collide with. Without one there is no world at all:
    // everything moves through open space.
    // Its moon's entity files are opened with it.
    void SetChunkManager(const ChunkManager* chunks);

    // The counter as the moon's file holds it: ids up to it are taken. Once
    // it reaches the last id a reader accepts, new entities take the lowest
    // ids that nothing in the world or in the moon's files holds.
    void SetEntityCount(uint64_t count) { entity_count_ = reserved_through_ = count; }
    uint64_t GetEntityCount() const { return entity_count_; }
    // Records that every id up to the given one may be in use (the moon
    // writes it to its file); true when it was recorded. Called before an id
    // beyond the last recorded one is handed out or read back.
    void SetIdReservation(std::function<bool(uint64_t)> reserve) { reserve_ids_ = std::move(reserve); }

    // Natural spawning fills new chunks by this level (clamped to 0..1).
    void SetWildlifeLevel(float wildlife_level) { wildlife_level_ = wildlife_level; }

    // Per-chunk entity files (kept by the EntityStore): the interior of the
    // first patch is read back; a chunk joining later is read back or,
    // without a file, populated from the seed; chunks leaving the interior
    // are stored together and their entities leave the world; at the moon's
    // end everything is stored without leaving. Every store also takes in
    // each chunk out of the map where an entity stands, so no entity in the
    // world is left out of every store that lands; a stalled writer holds
    // every chunk, so a store then takes in nothing more.
    void LoadInitialEntities();
    void LoadChunkEntities(glm::ivec3 chunk_coords);
    // What became of a chunk a store took in: stored (its entities left the
    // world) or held (they stay there, for a later store to take).
    struct ChunkStore {
        uint64_t chunk_id;
        bool held;
    };
    // Stores the listed chunks and those out of the map where an entity
    // stands; returns what became of each of them. While the entity writer
    // is stalled every listed chunk is held and no entity is looked at.
    std::vector<ChunkStore> UnloadEntitiesOfChunks(const std::vector<glm::ivec3>& chunk_coords);
    // The moon is left: every chunk of the map, every chunk out of it whose
    // entities are in the world and every one where an entity stands is
    // stored (entities that cannot be are counted on stderr, with the
    // reason), and the returned step writes the files; the moon runs it on
    // the slot's saving thread. The step is false when an entity was not
    // stored or the files could not land.
    SlotSaves::Step TakeEntitiesForSaving();
    // The same step, run at once: the files are written, or reported as lost
    // when the disk still refuses them.
    void SaveAllEntities();
    // Blocks until every stored file has reached the disk or the disk refuses
    // a batch: one it refused before is tried once more, one it refuses
    // meanwhile waits for a later try (stores are written in the background
    // so a moving patch never waits for them).
    void FlushEntityFiles();

private:
    using EntityMap = std::unordered_map<uint64_t, Entity*>;

    // Calls `visit` on every registered entity; `visit` may take entities out.
    template <typename Visit>
    void WalkEntities(Visit&& visit);
    // Takes an entity out of the registry and deletes it (after the walk in
    // progress, if any). Returns the entry after it.
    EntityMap::iterator RemoveEntity(EntityMap::iterator it);
    void DeleteRemoved();

    void Integrate(Entity& entity);
    void IntegrateBody(Entity& entity);
    void IntegrateSlug(Slug& slug);
    bool SlugHitsEntity(Slug& slug, glm::vec3 tip);
    void DestroyMinilightsWithoutBlock();
    bool MinilightBlockStands(const Minilight& minilight) const;
    void CheckGround(Entity& entity, glm::vec3 start);
    bool BoxHitsSolidBlock(const AABB& box) const;
    bool IsOverMissingChunk(const Entity& entity) const;
    void DiscardNonFinite(Entity& entity);
    const BlockID* LoadedBlocks(glm::ivec3 chunk_coords) const;
    void ShadeMobsBySky();
    void RemoveFinishedDead();
    void RegisterQueued();
    uint64_t NextID();
    uint64_t NextFreeID();
    std::unordered_set<uint64_t> IDsInUse();
    void CoverIDsThrough(uint64_t id);

    void ReadChunkFile(uint64_t chunk_id);
    Entity* FindEntity(uint64_t id) const;
    void SpawnNaturalPopulation(glm::ivec3 chunk_coords);
    bool ChunkEntitiesInWorld(uint64_t chunk_id) const;
    static std::vector<ChunkStore> AllHeld(const std::vector<glm::ivec3>& chunk_coords);
    void SortIntoChunks(std::vector<EntityStore::ChunkEntities>& chunks);
    void TakeOutOfWorld(const std::vector<EntityStore::ChunkEntities>& chunks, const EntityStore::Kept& kept);
    std::vector<EntityStore::ChunkEntities> EveryChunkToStore() const;
    // Says on stderr what the held chunks keep unstored; returns how many living entities.
    size_t ReportNotStored(const std::vector<EntityStore::ChunkEntities>& chunks,
                           const std::unordered_set<uint64_t>& held) const;
    EntityStore::Locate Locator();

    EntityMap entities_;
    std::vector<Entity*> entities_to_spawn_;
    uint64_t entity_count_ = 0;       // the last id handed out or read back
    uint64_t reserved_through_ = 0;   // the counter the moon's file holds
    std::function<bool(uint64_t)> reserve_ids_;
    // Once the counter is spent: every id held or handed out, gathered at the
    // first id needed, and where the search for a free one goes on.
    std::optional<std::unordered_set<uint64_t>> ids_in_use_;
    uint64_t next_free_id_ = 1;
    const ChunkManager* chunks_ = nullptr;
    bool initial_entities_loaded_ = false;  // the first patch's files were read
    std::vector<EntityMap::iterator> walk_cursors_;  // the next entry of every walk in progress
    std::vector<Entity*> removed_;                   // out of the registry, deleted when the walks end
    float wildlife_level_ = 0.5f;
    EntityStore store_;
};
