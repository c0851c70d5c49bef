// creature.h: Creature, the frame every creature kind is built on: the timed
// action machine's clocks, the common start of each frame (timers, pain,
// yaw wrap), turning toward a target or for a drawn time, the steps the
// wandering kinds share (the decision when an action ends, a timed turn, a
// held hop), following a target and giving it up, ground damping,
// falling over and the end of the death animation, dropping loot, firing
// slugs, drawing under the moon's fog with the mob shader from a per-kind
// shared model, and the box that model fills (for the view test), and the
// answers every kind gives in its own way: owed loot, who shot it.
// Main thread only: the entity manager updates, steps and draws creatures.
// Invariant: durations are always added to next_action_time_, never measured
// from internal_time_, so a long frame shortens the next action and never
// skips a decision. The drawn box holds the model in every pose the
// creature can be in, so a creature the view test drops is truly unseen.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "creature_model.h"
#include "entity.h"
#include "item.h"
#include "draws.h"

// A uniform draw from a fresh generator seeded by the system: floating values
// in [low, high), whole numbers in [low, high].
template <typename T>
T Uniform(T low, T high) {
    return Draw(low, high);
}

// Heading yaw in radians to its horizontal forward (sin yaw, 0, cos yaw):
// yaw 0 faces +Z, the model's front.
glm::vec3 HeadingForward(float yaw_radians);
// A degree yaw wrapped into [0, 360).
float WrapDegrees(float yaw);
// The degree yaw after one frame of turning toward `to` from `from`: the
// short way round, at most 200 degrees per second.
float TurnTowardDegrees(float yaw, glm::vec3 from, glm::vec3 to, float delta_time);
// `q` applied about `pivot` instead of the origin.
glm::mat4 RotateAround(glm::vec3 pivot, const glm::quat& q);

class DroppedItem;

// How far a kind's model reaches from its drawn position: `across` in every
// horizontal direction (so at any heading), `below` and `above` it.
struct DrawReach {
    float across;
    float below;
    float above;
};
// A kind's reach standing (at any step of its walk) and in any pose of its
// death fall.
struct DrawReaches {
    DrawReach standing;
    DrawReach falling;
};

// Hands a new entity to the current moon's entity manager; without a moon
// there is no world to put it in and it is deleted.
void AddToWorld(Entity* entity);
// The entity with `id` in the current moon's world, or null.
Entity* FindEntity(uint64_t id);

class Creature : public Entity {
public:
    // More than this many seconds after death a fallen creature may go.
    static constexpr float DEATH_ANIMATION_SECONDS = 4.0f;

    // The loot a dead creature still owes, made now and only once; null
    // when it owes nothing (alive, already thrown, or a kind without loot).
    virtual DroppedItem* TakePendingDrop() { return nullptr; }
    // Tells the creature who shot it; kinds that do not fight back ignore it.
    virtual void NotifyOfAttacker(uint64_t attacker_id) { (void)attacker_id; }
    // Tests the drawn box.
    bool MayBeSeen(const Plane* frustum) const override;
    // The box around the model in its present pose: standing until the
    // death tilt starts, then the box of every pose of the fall.
    AABB GetDrawnBox() const;

    float GetYaw() const { return yaw_; }
    void SetYaw(float yaw) { yaw_ = yaw; }
    float GetRoll() const { return roll_; }
    float GetPainTime() const { return pain_time_; }
    float GetInternalTime() const { return static_cast<float>(internal_time_); }
    float GetNextActionTime() const { return static_cast<float>(next_action_time_); }
    float GetTimeSinceDeath() const { return static_cast<float>(time_since_death_); }
    // The colour the creature is drawn with: red while the pain timer runs.
    glm::vec4 PainColor() const;

protected:
    enum class YawUnit { DEGREES, RADIANS };

    Creature(EntityType type, uint64_t id, glm::vec3 position, glm::vec3 half_extents, const DrawReaches& reaches,
             int32_t health, float yaw);

    // Advances the clocks and the pain timer; degree yaws are wrapped.
    void StartFrame(float delta_time, YawUnit unit);
    // The current action has ended and a live creature decides again.
    bool ActionTimeUp() const { return internal_time_ > next_action_time_ && !is_dead_; }
    void TurnToward(glm::vec3 target_position, float delta_time);
    // Starts the kind's `turn` action for a drawn time of up to `max_seconds`.
    template <typename Action>
    void StartTurn(Action& action, Action turn, float max_seconds) {
        action = turn;
        next_action_time_ += Uniform(0.0f, max_seconds);
    }
    // An ended action gives way to an idle pause of 2 to 6 s.
    template <typename Action>
    void PauseAfterAction(Action& action) {
        action = Action::NONE;
        next_action_time_ += Uniform(2.0f, 6.0f);
    }
    // The decision of a wandering kind whose action time is up: after an
    // action comes a pause; an idle creature on the ground calls `choose`
    // for its next action, one in the air waits a second more to land.
    template <typename Action, typename Choose>
    void DecideWandering(Action& action, Choose choose) {
        if (action != Action::NONE) {
            PauseAfterAction(action);
        } else if (is_grounded_) {
            choose();
        } else {
            next_action_time_ += 1.0;
        }
    }
    // One frame of a hopping kind's wandering: a timed turn at
    // `turn_degrees_per_second`, or a hop whose x and z velocity stay those
    // of `hop_velocity` (in the air as well). Other actions are the kind's.
    template <typename Action>
    void ApplyWanderAction(Action action, glm::vec3 hop_velocity, float turn_degrees_per_second, float delta_time) {
        switch (action) {
            case Action::ROTATE_LEFT: yaw_ -= turn_degrees_per_second * delta_time; break;
            case Action::ROTATE_RIGHT: yaw_ += turn_degrees_per_second * delta_time; break;
            case Action::MOVE: HoldHorizontalVelocity(hop_velocity); break;
            default: break;
        }
    }
    // Back to idle without a target; the next decision comes a second later.
    template <typename Action>
    void GiveUpTarget(Action& action) {
        action = Action::NONE;
        next_action_time_ += 1.0;
    }
    // One frame of following the entity `target_id`: turning toward it while
    // it is in the world, giving it up once it is gone.
    template <typename Action>
    void TrackTarget(Action& action, uint64_t target_id, float delta_time) {
        if (const Entity* target = FindEntity(target_id)) {
            TurnToward(target->GetBodyPosition(), delta_time);
        } else {
            GiveUpTarget(action);
        }
    }
    // Slows a grounded creature's slide (less on ice) and stops it when slow.
    void DampOnGround();
    // Tilts a dead creature onto its side at 50 degrees per second.
    void FallOver(float delta_time);
    // Lets the entity manager remove the creature once it has lain long enough.
    void EndDeathAnimationWhenDue();
    void StopHorizontally();
    // Sets the x and z velocity to those of `velocity`.
    void HoldHorizontalVelocity(glm::vec3 velocity);
    // A stack thrown out of the creature's body with a small random fling.
    DroppedItem* MakeDrop(ItemID item, int32_t amount) const;
    // Shoots a slug along the heading, pitched at `target_position`, at a
    // speed drawn from [speed_low, speed_high); the next decision comes after
    // the reload time and up to 0.8 s more. A target at the creature's own
    // position gives no direction: nothing is fired, the clock is kept and
    // false is returned.
    bool FireSlug(glm::vec3 target_position, float speed_low, float speed_high, int damage, float reload_seconds);
    // The kind's shared model, acquired at the first draw.
    CreatureModel& Model(const std::string& skin_file, const std::function<CreatureModel::PartVertices()>& build);
    // One mesh with the full set of uniforms, fog included.
    static void DrawSingleMesh(Mesh& mesh, const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection,
                               const glm::vec4& color);
    // Multi-part kinds: the uniforms shared by every part, set once; then
    // each part sets only its model matrix.
    static void BeginPartsDraw(const glm::mat4& view, const glm::mat4& projection, const glm::vec4& color);
    static void DrawPart(Mesh& mesh, const glm::mat4& part);

    // Double precision keeps frame times adding up after days of play; a
    // float clock would stop advancing by small steps within a day.
    double internal_time_ = 0.0;
    double next_action_time_ = 0.0;
    double time_since_death_ = 0.0;
    float yaw_ = 0.0f;
    float roll_ = 0.0f;

private:
    DrawReaches reaches_;
    std::shared_ptr<CreatureModel> model_;
};
