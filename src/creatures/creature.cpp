// creature.cpp: see creature.h. Main thread only.
#include "creature.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "dropped_item.h"
#include "moon.h"
#include "options.h"
#include "shader.h"
#include "slug.h"
#include "sound_system.h"

namespace {

// With a frame of 0.02 s, a turn toward a target moves at most 4 degrees.
constexpr float MAX_TURN_DEGREES_PER_SECOND = 200.0f;
constexpr float FALL_DEGREES_PER_SECOND = 50.0f;
// Falling at 50 degrees per second, a creature lies flat after 1.8 s, inside the 4 s death
// animation.
constexpr float FALLEN_ROLL = 90.0f;
constexpr float GROUND_DRAG = 0.95f;
constexpr float ICE_DRAG = 0.99f;
// Drag is applied per DampOnGround call: a speed of 1 drops below 0.05 and is zeroed after 59
// calls on ground (0.95^59), or 299 on ice.
constexpr float STOPPED_SPEED = 0.05f;
// This is added to the upward velocity of every fired slug, on top of its aimed direction.
constexpr float SLUG_LIFT = 2.0f;
constexpr float MAX_RELOAD_JITTER = 0.8f;
// Fog over the creatures matches the terrain's: it starts at a third of the
// render distance and is full at 85 percent of it.
constexpr float FOG_START_FRACTION = 0.33f;
// With a render distance of 10 chunks, fog runs from 3.3 to 8.5 chunk widths away.
constexpr float FOG_END_FRACTION = 0.85f;

struct Fog {
    glm::vec4 color{0.0f};
    float start = 0.0f;
    float end = 0.0f;
};

// Without a moon the fog colour is zero; the distances still follow the options.
Fog CurrentFog() {
    const Moon* moon = Moon::GetCurrentMoon();
    const float render_distance = static_cast<float>(OptionsManager::GetOptions().render_distance);
    return {moon ? moon->GetFogColor() : glm::vec4(0.0f), FOG_START_FRACTION * render_distance * CHUNK_SIZE,
            FOG_END_FRACTION * render_distance * CHUNK_SIZE};
}

void SetFogUniforms(Shader* shader, const Fog& fog) {
    shader->SetVec4("u_fog_color", fog.color);
    shader->SetFloat("u_fog_start", fog.start);
    shader->SetFloat("u_fog_end", fog.end);
}

}  // namespace

glm::vec3 HeadingForward(float yaw_radians) { return {std::sin(yaw_radians), 0.0f, std::cos(yaw_radians)}; }

float WrapDegrees(float yaw) {
    // For example, -30 becomes 330 and 720 becomes 0.
    yaw -= 360.0f * std::floor(yaw / 360.0f);
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw;
}

float TurnTowardDegrees(float yaw, glm::vec3 from, glm::vec3 to, float delta_time) {
    const glm::vec3 d = to - from;
    // Facing is in the HeadingForward convention: a target along +Z gives 90 - 90 = 0, and one
    // along +X gives 90.
    const float facing = 90.0f - glm::degrees(std::atan2(d.z, d.x));
    // The difference is brought into [-180, 180) so the turn goes the short way: yaw 350 toward
    // facing 10 gives fmod(200, 360) - 180 = 20, not -340; for yaws in [0, 360) the 540 keeps
    // fmod's argument positive.
    const float delta = std::fmod(facing - yaw + 540.0f, 360.0f) - 180.0f;
    const float limit = MAX_TURN_DEGREES_PER_SECOND * delta_time;
    return yaw + std::clamp(delta, -limit, limit);
}

// The pivot is moved to the origin, q is applied, and the pivot is moved back.
glm::mat4 RotateAround(glm::vec3 pivot, const glm::quat& q) {
    return glm::translate(glm::mat4(1.0f), pivot) * glm::mat4_cast(q) * glm::translate(glm::mat4(1.0f), -pivot);
}

// Ownership of `entity` passes here either way.
void AddToWorld(Entity* entity) {
    if (Moon* moon = Moon::GetCurrentMoon()) {
        moon->GetEntityManager().AddEntity(entity);
    } else {
        delete entity;
    }
}

Entity* FindEntity(uint64_t id) {
    Moon* moon = Moon::GetCurrentMoon();
    return moon ? moon->GetEntityManager().GetEntityByID(id) : nullptr;
}

Creature::Creature(EntityType type, uint64_t id, glm::vec3 position, glm::vec3 half_extents,
                   const DrawReaches& reaches, int32_t health, float yaw)
    : reaches_(reaches) {
    type_ = type;
    id_ = id;
    health_ = health;
    PlaceAt(position);
    aabb_.extents = half_extents;
    yaw_ = yaw;
    is_dead_ = health_ <= 0;  // a record stored as it died reads back dead
}

AABB Creature::GetDrawnBox() const {
    // The falling reach is used as soon as roll_ leaves zero, so the box grows at the first degree
    // of tilt.
    const DrawReach& reach = roll_ == 0.0f ? reaches_.standing : reaches_.falling;
    // The centre sits midway between below and above: a standing thief (below 1.58, above 1.55)
    // has a half height of 1.565 and is centred 0.015 under its position.
    const float half_height = 0.5f * (reach.below + reach.above);
    return {position_ + glm::vec3(0.0f, reach.above - half_height, 0.0f),
            glm::vec3(reach.across, half_height, reach.across)};
}

bool Creature::MayBeSeen(const Plane* frustum) const {
    const AABB box = GetDrawnBox();
    return BoxInFrustum(frustum, box.center - box.extents, box.center + box.extents);
}

// A pain time of 0.3 gives (1, 0.7, 0.7, 1), a red tint that fades as StartFrame counts the timer
// down.
glm::vec4 Creature::PainColor() const { return {1.0f, 1.0f - pain_time_, 1.0f - pain_time_, 1.0f}; }

void Creature::StartFrame(float delta_time, YawUnit unit) {
    internal_time_ += delta_time;
    if (is_dead_) time_since_death_ += delta_time;
    if (pain_time_ != 0.0f) pain_time_ = std::max(pain_time_ - delta_time, 0.0f);
    if (unit == YawUnit::DEGREES) yaw_ = WrapDegrees(yaw_);
}

void Creature::TurnToward(glm::vec3 target_position, float delta_time) {
    yaw_ = TurnTowardDegrees(yaw_, next_position_, target_position, delta_time);
}

void Creature::DampOnGround() {
    if (!is_grounded_) return;
    const float drag = is_on_ice_ ? ICE_DRAG : GROUND_DRAG;
    // Only x and z are damped; vertical speed is left to falls and hops.
    for (int axis : {0, 2}) {
        velocity_[axis] *= drag;
        if (std::fabs(velocity_[axis]) < STOPPED_SPEED) velocity_[axis] = 0.0f;
    }
}

void Creature::FallOver(float delta_time) { roll_ = std::min(roll_ + FALL_DEGREES_PER_SECOND * delta_time, FALLEN_ROLL); }

void Creature::EndDeathAnimationWhenDue() {
    if (time_since_death_ > DEATH_ANIMATION_SECONDS) death_animation_done_ = true;
}

void Creature::StopHorizontally() { velocity_.x = velocity_.z = 0.0f; }

void Creature::HoldHorizontalVelocity(glm::vec3 velocity) {
    velocity_.x = velocity.x;
    velocity_.z = velocity.z;
}

DroppedItem* Creature::MakeDrop(ItemID item, int32_t amount) const {
    // The drop is thrown from the creature's position with up to 2 sideways each way on x and z
    // and 2 to 4 upward.
    auto* drop = new DroppedItem({0, position_, item, amount, 0.0f});
    const float x = Uniform(-2.0f, 2.0f);
    const float y = Uniform(2.0f, 4.0f);
    const float z = Uniform(-2.0f, 2.0f);
    drop->SetVelocity({x, y, z});
    return drop;
}

bool Creature::FireSlug(glm::vec3 target_position, float speed_low, float speed_high, int damage,
                        float reload_seconds) {
    const glm::vec3 d = target_position - next_position_;
    const float distance = glm::length(d);
    // The negated test also rejects a NaN distance.
    if (!(distance > 0.0f) || !std::isfinite(distance)) return false;
    // The pitch uses the full 3D distance: a target 3 across and 4 up gives asin(0.8), about 53
    // degrees; the clamp keeps rounding from passing 1.
    const double pitch = std::asin(std::clamp(static_cast<double>(d.y) / distance, -1.0, 1.0));
    // The heading is the creature's own yaw, not the direction to the target; only the pitch is
    // aimed.
    const double yaw = glm::radians(static_cast<double>(yaw_));
    const glm::vec3 direction(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    const glm::vec3 velocity = direction * Uniform(speed_low, speed_high) + glm::vec3(0.0f, SLUG_LIFT, 0.0f);
    AddToWorld(new Slug(SlugData{0, position_, velocity, id_, 0.0f, 0.0f, damage, true}));
    SoundSystem::PlayAt(SoundSystem::LASER, position_, false);
    next_action_time_ += reload_seconds + Uniform(0.0f, MAX_RELOAD_JITTER);
    return true;
}

CreatureModel& Creature::Model(const std::string& skin_file,
                               const std::function<CreatureModel::PartVertices()>& build) {
    if (!model_) model_ = CreatureModel::Acquire(skin_file, build);
    return *model_;
}

void Creature::DrawSingleMesh(Mesh& mesh, const glm::mat4& model, const glm::mat4& view,
                              const glm::mat4& projection, const glm::vec4& color) {
    const Fog fog = CurrentFog();
    mesh.Render([&](Shader* shader) {
        shader->SetMat4("u_model", model);
        shader->SetMat4("u_view", view);
        shader->SetMat4("u_proj", projection);
        SetFogUniforms(shader, fog);
        shader->SetVec4("u_color", color);
    });
}

void Creature::BeginPartsDraw(const glm::mat4& view, const glm::mat4& projection, const glm::vec4& color) {
    // DrawPart sets only u_model, so the other uniforms must be set here before any part is drawn.
    Shader& shader = ShaderManager::MOB_SHADER;
    shader.Use();
    shader.SetMat4("u_view", view);
    shader.SetMat4("u_proj", projection);
    SetFogUniforms(&shader, CurrentFog());
    shader.SetVec4("u_color", color);
}

void Creature::DrawPart(Mesh& mesh, const glm::mat4& part) {
    mesh.Render([&](Shader* shader) { shader->SetMat4("u_model", part); });
}
