// entity_world.h: a small hand-built world for entity tests: a 2 x 2 patch of
// loaded chunks (voxels 0..63 in x and z) of rock up to layer 64 under air,
// an entity manager colliding with it, blocks set by hand, and a test
// entity with a box whose only behaviour is counting its steps.
#pragma once

#include <gtest/gtest.h>

#include "entity_manager.h"
#include "world_support.h"

inline constexpr int GROUND_TOP = 64;  // the highest rock layer

// A body of any box size that does nothing but be simulated.
class Prop : public Entity {
public:
    explicit Prop(glm::vec3 position, glm::vec3 half_size = glm::vec3(0.125f),
                      EntityType type = EntityType::GREEN_MOB, uint64_t id = 0) {
        type_ = type;
        id_ = id;
        position_ = prev_position_ = next_position_ = aabb_.center = position;
        aabb_.extents = half_size;
        health_ = 25;
        death_animation_done_ = true;
    }
    void Update(float) override { ++updates; }
    void FixedUpdate() override { ++fixed_updates; }
    void Render(const glm::mat4&, const glm::mat4&) override {}
    void SetCanBeDamaged(bool can) { can_be_damaged_ = can; }
    int updates = 0;
    int fixed_updates = 0;
};

class EntityWorld : public WorldFixture {
protected:
    EntityWorld() {
        for (int cx = 0; cx < 2; ++cx)
            for (int cz = 0; cz < 2; ++cz) {
                MakeFilled(cx, cz, [](int, int y, int) { return y <= GROUND_TOP ? BlockID::rock : BlockID::air; })
                    ->SetState(ChunkState::LIGHT_INTERNAL);
            }
        entities_.SetChunkManager(&manager_);
    }

    void SetBlock(glm::ivec3 voxel, BlockID block) {
        manager_.GetChunk(VoxelToChunk(voxel))->SetBlock(GlobalToLocalVoxel(voxel), block);
    }

    // Registers the entity at once, as the next housekeeping pass would.
    template <typename T>
    T* Add(T* entity) {
        entities_.AddEntity(entity);
        entities_.SelfUpdate();
        return entity;
    }

    // Runs `count` physics steps, one frame each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            double accumulator = FIXED_DELTA_TIME;
            entities_.RunPhysics(accumulator);
        }
    }

    EntityManager entities_;
};
