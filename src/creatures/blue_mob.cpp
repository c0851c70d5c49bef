// blue_mob.cpp: see blue_mob.h. Main thread only.
#include "blue_mob.h"

#include <cmath>

#include "constants.h"
#include "coordinates.h"
#include "dropped_item.h"
#include "figure.h"
#include "moon.h"
#include "sound_system.h"

namespace {

// The figure at any heading and leg swing (0.67 across, 1.53 down, 1.5 up),
// and fallen onto its face (3.29 across, 1.7 down, 1.54 up).
constexpr DrawReaches DRAW_REACHES{{0.72f, 1.58f, 1.55f}, {3.35f, 1.75f, 1.6f}};
// Each fixed step of a walk sets the x and z velocity to the stored unit heading times this.
constexpr float WALK_SPEED = 1.0f;
constexpr float HOP_SPEED = 4.0f;
// After a walk or chase, Animate shrinks the leg spread by 1 percent per drawn frame until it is
// under 0.02 radians, then zeroes it: a full 22.5 degree spread (0.39 radians) settles in about
// 296 frames.
constexpr float SETTLE_THRESHOLD = 0.02f;
constexpr float SETTLE_FACTOR = 0.99f;
// Draws of a landing place before the jump is shortened instead.
constexpr int TELEPORT_TRIES = 8;

// Parts are looked up by BlueMobMesh value, so the leg must come first and the body second.
CreatureModel::PartVertices BlueMobMeshes() {
    return {BlueMobMeshVertices(BLUE_MOB_LEG), BlueMobMeshVertices(BLUE_MOB_BODY)};
}

// TeleportTarget asks this at the thief's own height, before the 40-unit rise is added.
bool GroundIsLoaded(const ChunkManager& chunks, glm::vec3 position) {
    return chunks.LoadedBlocks(VoxelToChunk(GetNearestVoxel(position))) != nullptr;
}

}  // namespace

std::vector<float> BlueMobMeshVertices(BlueMobMesh mesh) {
    BoxFaces faces;
    if (mesh == BLUE_MOB_LEG) {
        faces.fill({0.0f, 1.0f / 4.0f, 0.0f, 0.3f});
        return CubeTemplateVertices(faces, true);
    }
    // Faces in template order: +Z (the face), -Z, -X, +X, +Y, -Y.
    const FaceRect back{1.0f / 2.0f, 1.0f, 0.0f, 2.0f / 3.0f};
    const FaceRect side{1.0f / 2.0f, 3.0f / 4.0f, 0.0f, 2.0f / 3.0f};
    const FaceRect end{1.0f / 2.0f, 1.0f, 0.0f, 4.0f / 27.0f};
    faces = {FaceRect{0.0f, 1.0f / 2.0f, 0.3f, 1.0f}, back, side, side, end, end};
    return CubeTemplateVertices(faces);
}

BlueMob::BlueMob(const BlueMobData& data)
    : Creature(EntityType::BLUE_MOB, data.id, data.position, {0.5f, 1.5f, 0.25f}, DRAW_REACHES, data.health, data.yaw),
      stolen_item_(data.stolen_item),
      level_(data.level) {
    is_dead_ = health_ <= 0;  // stored while falling: it still gives its stack back
}

BlueMobData BlueMob::GetBlueMobData() const {
    BlueMobData data{};
    data.id = id_;
    data.position = position_;
    data.stolen_item = stolen_item_;
    data.yaw = yaw_;
    data.health = health_;
    data.level = level_;
    return data;
}

void BlueMob::Update(float delta_time) {
    StartFrame(delta_time, YawUnit::RADIANS);
    if (is_dead_) {
        action_ = NONE;
        return;
    }
    if (!ActionTimeUp()) return;
    // Every action is followed by an idle pause before the next roll.
    if (action_ != NONE)
        EndAction();
    else
        ChooseAction();
}

void BlueMob::EndAction() {
    action_ = NONE;
    StopHorizontally();
    time_walking_ = 0.0f;
    next_action_time_ += Uniform(2.0f, 13.0f);
}

// Below 0.3 a 5 to 10 s walk that may become a chase; 0.3 to 0.5 a left turn and 0.5 to 0.7 a
// right turn of up to 3 s; 0.7 to 0.9 a 1 to 6 s walk that opens with a hop; otherwise up to 3 s
// more idle, with the action left NONE so the next decision rolls again.
void BlueMob::ChooseAction() {
    const float c = Uniform(0.0f, 1.0f);
    if (c < 0.3f) {
        StartWalk(5.0f, 10.0f);
        Moon* moon = Moon::GetCurrentMoon();
        const Player* player = moon ? moon->GetPlayer() : nullptr;
        // Level 2 gives ChaseReach 12*2+25 = 49, so a player 40 away is chased; the chase keeps
        // the 5 to 10 s that StartWalk drew.
        if (player && !moon->GetSettings().is_creative && stolen_item_.IsEmpty() &&
            glm::distance(player->GetBodyPosition(), next_position_) < ChaseReach(level_))
            action_ = CHASE;
    } else if (c < 0.7f) {
        StartTurn(action_, c < 0.5f ? ROTATE_LEFT : ROTATE_RIGHT, 3.0f);
    } else if (c < 0.9f) {
        StartWalk(1.0f, 6.0f);
        velocity_.y += HOP_SPEED;
    } else {
        next_action_time_ += Uniform(0.0f, 3.0f);
    }
}

void BlueMob::StartWalk(float min_seconds, float max_seconds) {
    action_ = WALK;
    next_action_time_ += Uniform(min_seconds, max_seconds);
    walk_velocity_ = HeadingForward(yaw_);
}

void BlueMob::FixedUpdate() {
    if (is_dead_) {
        DieStep();
        return;
    }
    switch (action_) {
        case ROTATE_LEFT: yaw_ -= TURN_PER_STEP; break;
        case ROTATE_RIGHT: yaw_ += TURN_PER_STEP; break;
        case WALK:
            time_walking_ += FIXED_DELTA_TIME;
            velocity_.x = WALK_SPEED * walk_velocity_.x;
            velocity_.z = WALK_SPEED * walk_velocity_.z;
            break;
        case CHASE: ChaseStep(); break;
        case NONE: break;
    }
}

// Clearing the stack before returning makes the drop happen only once, whoever calls first.
DroppedItem* BlueMob::TakePendingDrop() {
    if (!is_dead_ || stolen_item_.IsEmpty()) return nullptr;
    DroppedItem* drop = MakeDrop(stolen_item_.item, stolen_item_.amount);
    stolen_item_ = ItemStack{};
    return drop;
}

void BlueMob::DieStep() {
    StopHorizontally();
    if (DroppedItem* drop = TakePendingDrop()) AddToWorld(drop);
    if (death_animation_done_) return;
    // The roll grows by 90 degrees per second of time since death and holds at 90: after 0.5 s it
    // is 45.
    roll_ = std::clamp(90.0f * static_cast<float>(time_since_death_), 0.0f, 90.0f);
    EndDeathAnimationWhenDue();
}

void BlueMob::ChaseStep() {
    Moon* moon = Moon::GetCurrentMoon();
    Player* player = moon ? moon->GetPlayer() : nullptr;
    if (!player) return;
    const float dx = player->GetBodyPosition().x - next_position_.x;
    const float dz = player->GetBodyPosition().z - next_position_.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // Stealing first keeps the distance at 0.8 or more, never zero, in the divisions below.
    if (distance < STEAL_REACH) {
        StealAndTeleport(*player);
        return;
    }
    velocity_.x = CHASE_SPEED * dx / distance;
    velocity_.z = CHASE_SPEED * dz / distance;
    // The yaw is in the radians HeadingForward uses: dx 0, dz 1 gives acos(1) = 0, facing +Z; dx
    // -1, dz 0 gives pi + acos(0) = 1.5 pi, whose forward is (-1, 0, 0).
    yaw_ = dx / distance >= 0.0f ? std::acos(dz / distance) : glm::pi<float>() + std::acos(-dz / distance);
    time_walking_ += FIXED_DELTA_TIME;
}

void BlueMob::StealAndTeleport(Player& player) {
    // The column is drawn from 0 to INVENTORY_COLUMNS - 1 inclusive; an empty slot leaves the
    // thief empty-handed, yet it still teleports, only without the message.
    ItemStack& slot = player.GetInventory().inventory[0][Uniform(0, INVENTORY_COLUMNS - 1)];
    stolen_item_ = slot;
    slot = ItemStack{};
    // With the action NONE and the clock untouched, the next Update that finds the time up rolls a
    // new action with no idle pause.
    action_ = NONE;
    PlaceAt(TeleportTarget());
    if (!stolen_item_.IsEmpty()) Moon::GetCurrentMoon()->DisplayMessage("An item was stolen!");
    SoundSystem::Play(SoundSystem::TELEPORT, false);
}

// 48 to 80 blocks away and 40 up, on ground that is loaded: a few draws, then
// ever shorter jumps along the last one, so the thief and what it carries
// stay in the world.
glm::vec3 BlueMob::TeleportTarget() const {
    const ChunkManager& chunks = Moon::GetCurrentMoon()->GetChunkManager();
    glm::vec3 direction(0.0f);
    float range = 0.0f;
    // When no draw lands on loaded ground, the last direction and range go on to the halving
    // below.
    for (int attempt = 0; attempt < TELEPORT_TRIES; ++attempt) {
        const float angle = Uniform(0.0f, glm::two_pi<float>());
        range = Uniform(TELEPORT_MIN_RANGE, TELEPORT_MAX_RANGE);
        direction = {std::cos(angle), 0.0f, std::sin(angle)};
        if (GroundIsLoaded(chunks, next_position_ + direction * range)) break;
    }
    while (range >= 1.0f && !GroundIsLoaded(chunks, next_position_ + direction * range)) range *= 0.5f;
    // Below 1 the jump is dropped, so the thief rises straight up 40 from where it stood.
    if (range < 1.0f) range = 0.0f;
    return next_position_ + direction * range + glm::vec3(0.0f, TELEPORT_RISE, 0.0f);
}

void BlueMob::NotifyOfAttacker(uint64_t attacker_id) {
    Moon* moon = Moon::GetCurrentMoon();
    if (is_dead_ || !moon || attacker_id != moon->GetPlayer()->GetID()) return;
    // A thief carrying loot does not chase; a chase started here ends at the next decision, since
    // no new time is drawn.
    if (stolen_item_.IsEmpty()) action_ = CHASE;
}

void BlueMob::Animate() {
    if (action_ == WALK || action_ == CHASE) {
        const float speed = action_ == WALK ? 3.0f : 6.0f;
        // A walk swings at 3 radians per second of time_walking_: after 0.5 s, sin(1.5) gives
        // about 22.4 degrees.
        walk_spread_ = glm::radians(22.5f * std::sin(speed * time_walking_));
    } else if (std::abs(walk_spread_) > SETTLE_THRESHOLD) {
        walk_spread_ *= SETTLE_FACTOR;
    } else {
        walk_spread_ = 0.0f;
    }
}

void BlueMob::Render(const glm::mat4& view, const glm::mat4& projection) {
    Animate();
    // Both legs hang from the hip; the three tilt pivots are one point, the
    // bottom of the front edge, so the mob tips forward onto its face.
    const FigurePart parts[] = {
        {{-0.25f, -0.5f, 0.0f}, {0.25f, -1.0f, 0.25f}, TurnAboutX(walk_spread_), {0.25f, 0.5f, 0.25f}},
        {{0.25f, -0.5f, 0.0f}, {-0.25f, -1.0f, 0.25f}, TurnAboutX(-walk_spread_), {0.25f, 0.5f, 0.25f}},
        {{0.0f, 0.5f, 0.0f}, {0.0f, -2.0f, 0.25f}, glm::mat4(1.0f), {0.5f, 1.0f, 0.25f}},
    };
    const BlueMobMesh meshes[] = {BLUE_MOB_LEG, BLUE_MOB_LEG, BLUE_MOB_BODY};

    CreatureModel& model = Model("blue_mob.png", BlueMobMeshes);
    BeginPartsDraw(view, projection, PainColor());
    const glm::mat4 root = FigureRoot(position_, yaw_);
    const glm::quat tilt = AboutX(glm::radians(roll_));
    // BeginPartsDraw set the shared uniforms, so each part sets only its model matrix, built from
    // the shared root and the roll_ tilt about X.
    for (size_t i = 0; i < std::size(parts); ++i) DrawPart(model.Part(meshes[i]), PartMatrix(root, parts[i], tilt));
}
