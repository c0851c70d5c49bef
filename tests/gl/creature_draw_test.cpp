// Creatures drawn with their skins: a green mob and a turret show their own
// faces (not the stand-in), every creature of a kind draws with one shared
// skin, and a creature far beyond the fog's end takes the fog's colour.
// Every kind's model, in any pose, stays inside the box the view test uses;
// and a frame of creatures allocates nothing and asks no uniform location
// twice.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "creature_kinds.h"
#include "entity_manager.h"
#include "frustum.h"
#include "green_mob.h"
#include "moon.h"
#include "options.h"
#include "shader_suite.h"
#include "turret.h"

namespace {

// Allocations made on this thread so far; every allocation of the test
// program passes through the operator new below.
thread_local size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Counts the uniform location lookups the program asks of OpenGL while it
// lives.
class UniformLookupCounter {
public:
    UniformLookupCounter() : real_(glad_glGetUniformLocation) {
        lookups_ = 0;
        forward_ = real_;
        glad_glGetUniformLocation = &Count;
    }
    ~UniformLookupCounter() { glad_glGetUniformLocation = real_; }
    size_t Lookups() const { return lookups_; }

private:
    static GLint GLAD_API_PTR Count(GLuint program, const GLchar* name) {
        ++lookups_;
        return forward_(program, name);
    }
    PFNGLGETUNIFORMLOCATIONPROC real_;
    static inline PFNGLGETUNIFORMLOCATIONPROC forward_ = nullptr;
    static inline size_t lookups_ = 0;
};

constexpr EntityType CREATURE_KINDS[] = {EntityType::GREEN_MOB, EntityType::BROWN_MOB, EntityType::BLUE_MOB,
                                         EntityType::GIRAFFE,   EntityType::ASTRONAUT, EntityType::TURRET};

Creature* MakeCreature(EntityType type, glm::vec3 at) {
    if (type == EntityType::TURRET) return new Turret(Turret::Placed(glm::ivec3(at), 1));
    return static_cast<Creature*>(NewCreature(type, at, 1));
}

class CreatureDraw : public ShaderSuite {
protected:
    void SetUp() override {
        ShaderSuite::SetUp();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ShaderManager::MOB_SHADER.Use();
        ShaderManager::MOB_SHADER.SetFloat("u_lighting", 1.0f);
    }

    // Looks at the origin from `distance` blocks along +z.
    static void Draw(Entity& entity, float distance, float fov_degrees = 30.0f) {
        const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, distance), glm::vec3(0), glm::vec3(0, 1, 0));
        const glm::mat4 projection = glm::perspective(glm::radians(fov_degrees), 4.0f / 3.0f, 0.1f, 1000.0f);
        entity.Render(view, projection);
    }

    static std::array<int, 4> CentrePixel() {
        std::array<uint8_t, 4> p{};
        glReadPixels(WIDTH / 2, HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2], p[3]};
    }
};

bool IsStandIn(const std::array<int, 4>& p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }

TEST_F(CreatureDraw, GreenMobsAndTurretsWearTheirOwnSkins) {
    GreenMob mob({1, {0, 0, 0}, 0.0f, 30, {}});
    Draw(mob, 4.0f);
    const auto mob_face = CentrePixel();
    EXPECT_FALSE(IsStandIn(mob_face));
    EXPECT_GT(mob_face[0] + mob_face[1] + mob_face[2], 0) << "something was drawn";

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Turret turret(Turret::Placed({0, 0, 0}, 0));
    Draw(turret, 4.0f);
    const auto turret_face = CentrePixel();
    EXPECT_FALSE(IsStandIn(turret_face));
    EXPECT_NE(turret_face, mob_face) << "two kinds, two skins";

    GreenMob second({2, {0, 0, 0}, 0.0f, 30, {}});
    Draw(second, 4.0f);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    Draw(mob, 4.0f);
    GLint bound_again = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_again);
    EXPECT_EQ(bound, bound_again) << "one skin for every green mob";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CreatureDraw, AFarCreatureFadesIntoTheFog) {
    auto moon = std::make_unique<Moon>(0, MoonSettings{});
    const glm::vec4 fog = moon->GetFogColor();
    ASSERT_GT(fog.a, 0.99f) << "fog shown";
    const float fog_end = 0.85f * static_cast<float>(OptionsManager::GetOptions().render_distance) * CHUNK_SIZE;
    GreenMob mob({1, {0, 0, 0}, 0.0f, 30, {}});
    Draw(mob, fog_end + 20.0f, 2.0f);  // a narrow view: the mob still fills the centre
    const auto far = CentrePixel();
    EXPECT_NEAR(far[0], fog.r * 255.0f, 2.0f);
    EXPECT_NEAR(far[1], fog.g * 255.0f, 2.0f);
    EXPECT_NEAR(far[2], fog.b * 255.0f, 2.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(mob, 4.0f);
    const auto near = CentrePixel();
    EXPECT_GT(std::abs(near[0] - far[0]) + std::abs(near[1] - far[1]) + std::abs(near[2] - far[2]), 30)
        << "near the mob shows its skin, not the fog";
    moon.reset();
}

TEST_F(CreatureDraw, EveryPoseStaysInsideTheBoxTheViewTestUses) {
    glDisable(GL_CULL_FACE);  // a part poking through a face may show its back
    // An orthographic view of the slab of space from `near` to `far` blocks
    // out from the centre of the creature's drawn box along `out`; returns
    // whether the creature may be seen there and how many pixels its
    // drawing covered.
    const auto view_slab = [](Creature& creature, glm::vec3 out, float near, float far) {
        const glm::vec3 centre = creature.GetDrawnBox().center;
        const glm::vec3 up = out.y != 0.0f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 view = glm::lookAt(centre + out * far, centre, up);
        const glm::mat4 projection = glm::ortho(-12.0f, 12.0f, -9.0f, 9.0f, 0.0f, far - near);
        Frustum frustum;
        GetFrustumPlanes(projection * view, frustum.data());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        creature.Render(view, projection);
        std::vector<float> depth(WIDTH * HEIGHT);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int covered = 0;
        for (float d : depth) covered += d < 1.0f;
        return std::make_pair(creature.MayBeSeen(frustum.data()), covered);
    };
    const glm::vec3 outward[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (EntityType type : CREATURE_KINDS) {
        // Standing at three headings, then falling and fallen after 0.5 s
        // and 5 s of death.
        std::vector<std::unique_ptr<Creature>> poses;
        for (float yaw : {0.0f, 1.0f, 200.0f}) {
            poses.emplace_back(MakeCreature(type, {5, 70, -3}));
            poses.back()->SetYaw(yaw);
        }
        for (int frames : {5, 50}) {
            poses.emplace_back(MakeCreature(type, {5, 70, -3}));
            poses.back()->SetYaw(1.0f);
            poses.back()->Damage(100000);
            for (int frame = 0; frame < frames; ++frame) {
                poses.back()->Update(0.1f);
                poses.back()->FixedUpdate();
            }
        }
        for (size_t pose = 0; pose < poses.size(); ++pose) {
            const auto [whole_seen, whole_covered] = view_slab(*poses[pose], outward[0], -30.0f, 30.0f);
            ASSERT_TRUE(whole_seen);
            ASSERT_GT(whole_covered, 20) << "kind " << static_cast<int>(type) << " pose " << pose << " is drawn";
            const glm::vec3 extents = poses[pose]->GetDrawnBox().extents;
            for (const glm::vec3& out : outward) {
                const float beyond = glm::dot(glm::abs(out), extents) + 0.02f;
                const auto [seen, covered] = view_slab(*poses[pose], out, beyond, beyond + 30.0f);
                EXPECT_FALSE(seen) << "the slab lies outside the box";
                EXPECT_EQ(covered, 0) << "kind " << static_cast<int>(type) << " pose " << pose << " reaches out along ("
                                      << out.x << ", " << out.y << ", " << out.z << ")";
            }
        }
    }
    glEnable(GL_CULL_FACE);
}

TEST_F(CreatureDraw, AFrameOfCreaturesAllocatesNothingAndAsksEachLocationOnce) {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 72, 20), glm::vec3(0, 70, 0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.1f, 200.0f);
    EntityManager manager;
    for (int i = 0; i < 60; ++i)
        manager.AddEntity(MakeCreature(CREATURE_KINDS[i % 6], {static_cast<float>(i % 10) - 5.0f, 70.0f, -(i / 10) * 2.0f}));
    manager.SelfUpdate();
    manager.RenderEntities(view, projection);  // the models are made at the first draw

    UniformLookupCounter counter;
    const size_t allocations_before = allocations;
    manager.RenderEntities(view, projection);
    EXPECT_EQ(allocations - allocations_before, 0u) << "allocations in a frame of 60 creatures";
    EXPECT_EQ(counter.Lookups(), 0u) << "every location was known from the first frame";

    ShaderManager::MOB_SHADER.Compile();  // a new program has its own locations
    manager.RenderEntities(view, projection);
    EXPECT_GT(counter.Lookups(), 0u) << "the new program's locations are asked for";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
