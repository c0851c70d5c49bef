// Entities: one fixed physics step and one per-frame update of 1,000 dropped
// stacks on a loaded 4 x 4 chunk patch of flat rock with pillars, half of
// them resting and half sliding (into pillars, along walls) or falling. One
// core; target under 1 ms per step.
#include <benchmark/benchmark.h>

#include <vector>

#include "chunk_manager.h"
#include "coordinates.h"
#include "dropped_item.h"
#include "entity_manager.h"

namespace {

// The stacks are spread over 40 columns 3 blocks apart and 25 rows 4.8 blocks apart, so x runs
// from 2.5 to 119.5 and z from 2.5 to 117.7.
constexpr int PATCH_CHUNKS = 4;
constexpr int GROUND = 64;
constexpr int STACKS = 1000;
constexpr int STEPS_BETWEEN_RESETS = 600;

struct StackField {
    ChunkManager chunks;
    EntityManager entities;
    std::vector<DroppedItem*> stacks;

    StackField() {
        chunks.SetWorld(7, TerrainSettings{1, 0.5f, 0.5f});
        for (int cx = 0; cx < PATCH_CHUNKS; ++cx)
            for (int cz = 0; cz < PATCH_CHUNKS; ++cz) {
                Chunk* chunk = chunks.CreateChunk({cx, 0, cz}, false);
                for (int x = 0; x < CHUNK_SIZE; ++x)
                    for (int z = 0; z < CHUNK_SIZE; ++z)
                        for (int y = 0; y < WORLD_HEIGHT_LIMIT; ++y) {
                            // Pillars stand at every local x and z divisible by 8 and rise three
                            // blocks above the flat ground, giving sliding stacks something to
                            // hit.
                            const bool pillar = x % 8 == 0 && z % 8 == 0 && y <= GROUND + 3;
                            chunk->GetBlocks()[GetChunkIndex(x, y, z)] =
                                y <= GROUND || pillar ? BlockID::rock : BlockID::air;
                        }
                chunk->SetState(ChunkState::LIGHT_INTERNAL);
            }
        entities.SetChunkManager(&chunks);
        for (int i = 0; i < STACKS; ++i) {
            // Every stack starts at the origin; Reset gives each its real place and motion.
            stacks.push_back(new DroppedItem({0, glm::vec3(0.0f), ItemID::rock, 1, 0.0f}));
            entities.AddEntity(stacks.back());
        }
        entities.SelfUpdate();
        Reset();
    }

    // Even stacks rest on the ground, odd ones slide or drop from above.
    void Reset() {
        for (int i = 0; i < STACKS; ++i) {
            DroppedItem* stack = stacks[i];
            const float x = 2.5f + static_cast<float>(i % 40) * 3.0f;
            const float z = 2.5f + static_cast<float>(i / 40) * 4.8f;
            const bool resting = i % 2 == 0;
            // Stacks with i % 4 of 0 or 2 rest, 1 slides at ground height, and 3 falls from GROUND
            // + 6. For example, i = 3 lands at x 11.5, z 2.5, is not grounded, and moves at (2, 0,
            // -1).
            const glm::vec3 at(x, resting || i % 4 == 1 ? GROUND + 0.625f : GROUND + 6.0f, z);
            stack->PlaceAt(at);
            stack->SetGrounded(at.y < GROUND + 1.0f);
            stack->SetVelocity(resting ? glm::vec3(0.0f) : glm::vec3(2.0f, 0.0f, (i % 3) - 1.0f));
        }
    }
};

// The field is built once on first use and shared by both benchmarks, so each starts from whatever
// state the other left.
StackField& Field() {
    static StackField field;
    return field;
}

void BM_PhysicsStep(benchmark::State& state) {
    StackField& field = Field();
    int steps = 0;
    for (auto _ : state) {
        // The accumulator is set fresh each iteration to one FIXED_DELTA_TIME, so each iteration
        // asks for a single step.
        double accumulator = FIXED_DELTA_TIME;
        field.entities.RunPhysics(accumulator);
        // Every 600 steps the stacks are put back so the moving half keeps moving, with the reset
        // kept out of the timing.
        if (++steps % STEPS_BETWEEN_RESETS == 0) {
            state.PauseTiming();
            field.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["entities"] = static_cast<double>(field.entities.GetEntityTotal());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_EntityUpdate(benchmark::State& state) {
    StackField& field = Field();
    for (auto _ : state) field.entities.Update(FIXED_DELTA_TIME);
    state.counters["entities"] = static_cast<double>(field.entities.GetEntityTotal());
}
BENCHMARK(BM_EntityUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
