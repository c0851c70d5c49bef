// entity_manager.h: EntityManager, the moon's registry of entities and their
// fixed-step physics: queued entities join at SelfUpdate and get ids, the dead
// leave, bodies fall and collide with the blocks axis by axis. A by-value
// member of the Moon, main thread only. Invariant: every entity it holds,
// registered or queued, is deleted by it and by nobody else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "block.h"
#include "entity.h"

class ChunkManager;

class EntityManager {
public:
    EntityManager() = default;
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Queues the entity; it joins the world at the next SelfUpdate.
    void AddEntity(Entity* entity);
    Entity* GetEntityByID(uint64_t id) const;
    size_t GetEntityTotal() const { return entities_.size(); }
    size_t GetQueuedTotal() const { return entities_to_spawn_.size(); }
    // Living creatures that roam (green, brown and blue mobs, giraffes and
    // astronauts), those waiting to join included.
    size_t CountLivingCreatures() const;

    void Update(float delta_time);
    void RenderEntities(const glm::mat4& view, const glm::mat4& projection);
    // Runs every whole 1/60 s step in `accumulator`, lowers it, and
    // interpolates the drawn positions by what is left.
    void RunPhysics(double& accumulator);
    // Mob lighting, removal of the finished dead, registration of the queue.
    void SelfUpdate();

    // The blocks bodies collide with; without one everything is empty space.
    void SetChunkManager(const ChunkManager* chunks) { chunks_ = chunks; }

    void SetEntityCount(uint64_t count) { entity_count_ = count; }
    uint64_t GetEntityCount() const { return entity_count_; }

    // Per-chunk entity hooks called by the chunk manager and the moon. Only
    // the player exists so far, and it is never stored in a chunk, so there
    // is nothing to read or write yet; the entity files join with the kinds.
    void LoadInitialEntities() {}
    void LoadChunkEntities(glm::ivec3) {}
    void UnloadChunkEntities(glm::ivec3) {}
    void SaveAllEntities() {}

private:
    void Integrate(Entity& entity);
    void IntegrateBody(Entity& entity);
    void CheckGround(Entity& entity, glm::vec3 start);
    bool BoxHitsSolidBlock(const AABB& box) const;
    const BlockID* LoadedBlocks(glm::ivec3 chunk_coords) const;
    void ShadeMobsBySky();
    void RemoveFinishedDead();
    void RegisterQueued();

    std::unordered_map<uint64_t, Entity*> entities_;
    std::vector<Entity*> entities_to_spawn_;
    uint64_t entity_count_ = 0;
    const ChunkManager* chunks_ = nullptr;
};
