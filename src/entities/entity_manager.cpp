// entity_manager.cpp: see entity_manager.h. Main thread only; block reads go
// through the chunk manager, where chunks not loaded yet are empty space.
#include "entity_manager.h"

#include <algorithm>
#include <cmath>

#include "block.h"
#include "chunk_manager.h"
#include "constants.h"
#include "coordinates.h"
#include "moon.h"
#include "shader.h"

namespace {

constexpr double STEP_SECONDS = static_cast<double>(FIXED_DELTA_TIME);
constexpr float GROUND_TOLERANCE = 0.01f;

bool IsSolidForEntities(BlockID block) { return block != BlockID::air && block != BlockID::minilight; }

}  // namespace

EntityManager::~EntityManager() {
    for (auto& [id, entity] : entities_) delete entity;
    for (Entity* entity : entities_to_spawn_) delete entity;
}

void EntityManager::AddEntity(Entity* entity) { entities_to_spawn_.push_back(entity); }

Entity* EntityManager::GetEntityByID(uint64_t id) const {
    auto it = entities_.find(id);
    return it == entities_.end() ? nullptr : it->second;
}

size_t EntityManager::CountLivingCreatures() const {
    const auto roams = [](const Entity* entity) {
        return entity->GetType() >= EntityType::GREEN_MOB && entity->GetType() <= EntityType::ASTRONAUT &&
               !entity->IsDead();
    };
    size_t living = 0;
    for (const auto& [id, entity] : entities_) living += roams(entity);
    for (const Entity* entity : entities_to_spawn_) living += roams(entity);
    return living;
}

void EntityManager::Update(float delta_time) {
    for (auto& [id, entity] : entities_) entity->Update(delta_time);
}

void EntityManager::RenderEntities(const glm::mat4& view, const glm::mat4& projection) {
    for (auto& [id, entity] : entities_) entity->Render(view, projection);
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
    const float lighting = std::clamp(std::sin(Moon::GetCurrentMoon()->GetSkyboxAngleClamped() + 0.08726646f), 0.8f, 1.0f);
    ShaderManager::MOB_SHADER.Use();
    ShaderManager::MOB_SHADER.SetFloat("u_lighting", lighting);
}

void EntityManager::RemoveFinishedDead() {
    for (auto it = entities_.begin(); it != entities_.end();) {
        if (it->second->IsDead() && it->second->IsDeathAnimationDone()) {
            delete it->second;
            it = entities_.erase(it);
        } else {
            ++it;
        }
    }
}

void EntityManager::RegisterQueued() {
    for (Entity* entity : entities_to_spawn_) {
        if (entity->GetID() == 0 && entity->GetType() != EntityType::PLAYER) entity->SetID(++entity_count_);
        if (!entities_.emplace(entity->GetID(), entity).second) delete entity;
    }
    entities_to_spawn_.clear();
}

void EntityManager::RunPhysics(double& accumulator) {
    while (accumulator >= STEP_SECONDS) {
        for (auto& [id, entity] : entities_) {
            entity->FixedUpdate();
            Integrate(*entity);
        }
        accumulator -= STEP_SECONDS;
    }
    const float alpha = static_cast<float>(accumulator / STEP_SECONDS);
    for (auto& [id, entity] : entities_) {
        entity->position_ = entity->prev_position_ + (entity->next_position_ - entity->prev_position_) * alpha;
    }
}

void EntityManager::Integrate(Entity& entity) {
    if (entity.GetType() == EntityType::MINILIGHT) return;
    IntegrateBody(entity);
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

void EntityManager::CheckGround(Entity& e, glm::vec3 start) {
    const glm::ivec3 voxel = GetNearestVoxel(start);
    if (voxel.y < 1 || voxel.y > WORLD_HEIGHT_LIMIT - 1) return;
    const BlockID* blocks = LoadedBlocks(VoxelToChunk(voxel));
    if (!blocks) return;
    const glm::ivec3 foot = GlobalToLocalVoxel(voxel - glm::ivec3(0, 1, 0));
    const BlockID foot_block = blocks[GetChunkIndex(foot.x, foot.y, foot.z)];
    e.is_on_ice_ = foot_block == BlockID::water;
    const float bottom = start.y - e.aabb_.extents.y;
    if (foot_block == BlockID::air || std::fabs(bottom - (std::floor(bottom) + 0.5f)) > GROUND_TOLERANCE)
        e.is_grounded_ = false;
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
