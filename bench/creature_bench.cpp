// Creatures: one frame of a mixed population of all six kinds, 200 creatures
// standing 8 blocks around the player, for the update (every creature's
// Update and one physics step) and for the drawing (main-thread time of the
// draw calls, under Xvfb) seen from the player's eye, so that half of them
// stand behind it: once as the world draws them, skipping what the view
// cannot show, and once drawing every one. Run with --benchmark_repetitions
// and read the medians; the drawing is skipped without a display.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "astronaut.h"
#include "bench_support.h"
#include "blue_mob.h"
#include "brown_mob.h"
#include "coordinates.h"
#include "frustum.h"
#include "giraffe.h"
#include "green_mob.h"
#include "moon.h"
#include "shader.h"
#include "options.h"
#include "turret.h"

namespace {

constexpr int SLOT = 3;
constexpr int POPULATION = 200;
constexpr float RING_RADIUS = 8.0f;
constexpr float FRAME_SECONDS = 1.0f / 60.0f;

Entity* MakeCreature(int index, glm::vec3 position) {
    switch (index % 6) {
        case 0: {
            BrownMobData data{};
            data.position = position;
            data.health = 280;
            return new BrownMob(data);
        }
        case 1: {
            GiraffeData data{};
            data.position = position;
            data.health = 100;
            return new Giraffe(data);
        }
        case 2: {
            BlueMobData data{};
            data.position = position;
            data.health = 30;
            data.level = index % 3;
            return new BlueMob(data);
        }
        case 4: return new GreenMob({0, position, 0.0f, 30, {}});
        case 5: return new Turret(Turret::Placed(GetNearestVoxel(position), index % 5));
        default: {
            AstronautData data{};
            data.position = position;
            data.health = 100;
            data.level = index % 4;
            return new Astronaut(data);
        }
    }
}

// A creative moon (nobody chases the player) with loaded ground and the
// population standing on it around the player.
struct CreatureScene {
    std::unique_ptr<Moon> moon;
    std::vector<Entity*> creatures;  // owned by the moon's entity manager

    CreatureScene() {
        Options options = OptionsManager::GetOptions();
        options.render_distance = 8;  // the fog the creatures are drawn under
        OptionsManager::SetOptions(options);
        MoonSettings settings;
        settings.is_creative = true;
        settings.wildlife_level = 0.0f;
        ClearBenchSlot(SLOT);
        moon = std::make_unique<Moon>(SLOT, settings);
        ChunkManager& chunks = moon->GetChunkManager();
        chunks.CreateInitialPatchAround({0, 0, 0}, 1);
        while (!chunks.IsIdle()) chunks.HandleChunkJobs();
        const glm::vec3 center(16.0f, 0.0f, 16.0f);
        moon->GetPlayer()->PlaceAt(center + glm::vec3(0.0f, GroundAt(center), 0.0f));
        for (int i = 0; i < POPULATION; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / POPULATION;
            glm::vec3 at = center + RING_RADIUS * glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
            at.y = GroundAt(at) + 1.5f;
            creatures.push_back(MakeCreature(i, at));
            moon->GetEntityManager().AddEntity(creatures.back());
        }
        moon->GetEntityManager().SelfUpdate();
    }

    float GroundAt(glm::vec3 at) const {
        int y = WORLD_HEIGHT_LIMIT - 1;
        const glm::ivec3 voxel = GetNearestVoxel(at);
        while (y > 0 && moon->GetChunkManager().GetBlockAt({voxel.x, y, voxel.z}) == BlockID::air) --y;
        return static_cast<float>(y + 1);
    }
};

void BM_CreatureUpdate(benchmark::State& state) {
    CreatureScene scene;
    EntityManager& entities = scene.moon->GetEntityManager();
    double accumulator = 0.0;
    for (auto _ : state) {
        accumulator += FRAME_SECONDS;
        entities.RunPhysics(accumulator);
        entities.Update(FRAME_SECONDS);
    }
    state.counters["creatures"] = static_cast<double>(entities.CountLivingCreatures());
}
BENCHMARK(BM_CreatureUpdate)->Unit(benchmark::kMillisecond);

// Draws one frame of the scene from the player's eye, looking along +x.
template <typename DrawFrame>
void DrawCreatureFrames(benchmark::State& state, DrawFrame draw_frame) {
    if (glfwInit() != GLFW_TRUE) {
        state.SkipWithError("no display");
        return;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(640, 360, "bench", nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    glfwMakeContextCurrent(window);
    gladLoadGL(glfwGetProcAddress);
    {
        CreatureScene scene;
        ShaderManager::CompileAllShaders();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        const glm::vec3 eye = scene.moon->GetPlayer()->GetDrawnPosition() + glm::vec3(0.0f, 0.7f, 0.0f);
        const glm::mat4 view = glm::lookAt(eye, eye + glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 projection = glm::perspective(glm::radians(70.0f), 16.0f / 9.0f, 0.1f, 1000.0f);
        draw_frame(scene, view, projection);  // the models and skins are made here
        for (auto _ : state) {
            draw_frame(scene, view, projection);
            state.PauseTiming();
            glFinish();  // the driver's own work stays out of the main thread's time
            state.ResumeTiming();
        }
        state.counters["creatures"] = static_cast<double>(scene.creatures.size());
        Frustum frustum;
        GetFrustumPlanes(projection * view, frustum.data());
        int in_view = 0;
        for (const Entity* creature : scene.creatures) in_view += creature->MayBeSeen(frustum.data());
        state.counters["in view"] = in_view;
    }
    glfwDestroyWindow(window);
    glfwTerminate();
}

void BM_CreatureDraw(benchmark::State& state) {
    DrawCreatureFrames(state, [](CreatureScene& scene, const glm::mat4& view, const glm::mat4& projection) {
        scene.moon->GetEntityManager().RenderEntities(view, projection);
    });
}
BENCHMARK(BM_CreatureDraw)->Unit(benchmark::kMillisecond);

// Every creature drawn, in view or not: what the frame costs without the
// view test.
void BM_CreatureDrawEvery(benchmark::State& state) {
    DrawCreatureFrames(state, [](CreatureScene& scene, const glm::mat4& view, const glm::mat4& projection) {
        for (Entity* creature : scene.creatures) creature->Render(view, projection);
    });
}
BENCHMARK(BM_CreatureDrawEvery)->Unit(benchmark::kMillisecond);

}  // namespace
