// giraffe.cpp: see giraffe.h. Main thread only.
#include "giraffe.h"

#include <algorithm>
#include <cmath>

#include "constants.h"
#include "figure.h"

namespace {

// The figure at any heading, step and nod (1.17 across, 1.08 down, 3.09 up),
// and lying on its side (3.71 across, 1.23 down).
constexpr DrawReaches DRAW_REACHES{{1.22f, 1.13f, 3.15f}, {3.77f, 1.28f, 3.15f}};
// Once both the swing and the nod fall below this many radians, they snap to zero.
constexpr float SETTLE_THRESHOLD = 0.02f;
// The decay is applied per drawn frame: a full 12-degree swing (0.209 rad) takes about 234 frames
// to fall under the threshold.
constexpr float SETTLE_FACTOR = 0.99f;

CreatureModel::PartVertices GiraffeMeshes() {
    // The parts are listed in GiraffeMesh order, so model.Part(GIRAFFE_NECK) and the others pick
    // the matching mesh.
    return {GiraffeMeshVertices(GIRAFFE_LEG), GiraffeMeshVertices(GIRAFFE_NECK), GiraffeMeshVertices(GIRAFFE_BODY)};
}

}  // namespace

std::vector<float> GiraffeMeshVertices(GiraffeMesh mesh) {
    // Faces in template order: +Z, -Z, -X, +X, +Y, -Y.
    BoxFaces faces;
    switch (mesh) {
        case GIRAFFE_LEG: {
            const FaceRect side{1.0f / 2.0f, 5.0f / 8.0f, 7.0f / 25.0f, 3.0f / 5.0f};
            const FaceRect end{1.0f / 2.0f, 5.0f / 8.0f, 7.0f / 25.0f, 8.0f / 25.0f};
            faces = {side, side, side, side, end, end};
            // Passing true makes the leg box hang from its origin (y from -2 to 0), so the part's
            // offset is its hip.
            return CubeTemplateVertices(faces, true);
        }
        case GIRAFFE_NECK:
            faces.fill({5.0f / 8.0f, 1.0f, 0.0f, 47.0f / 50.0f});
            // Only the front face reaches the skin's top edge; the other five stop at 47/50.
            faces[0] = {5.0f / 8.0f, 1.0f, 0.0f, 1.0f};
            return CubeTemplateVertices(faces);
        case GIRAFFE_BODY:
        // The body value and the count value both fall through to the body's faces below.
        case GIRAFFE_MESH_COUNT: break;
    }
    const FaceRect end{0.0f, 1.0f / 2.0f, 7.0f / 25.0f, 2.0f / 5.0f};
    const FaceRect side{0.0f, 5.0f / 8.0f, 4.0f / 25.0f, 7.0f / 25.0f};
    const FaceRect top{0.0f, 5.0f / 8.0f, 0.0f, 4.0f / 25.0f};
    faces = {end, end, side, side, top, top};
    return CubeTemplateVertices(faces);
}

Giraffe::Giraffe(const GiraffeData& data)
    : Creature(EntityType::GIRAFFE, data.id, data.position, {0.5f, 1.0f, 0.5f}, DRAW_REACHES, data.health, data.yaw) {
    // A record stored with health at or below zero comes back already dead.
    is_dead_ = health_ <= 0;
}

GiraffeData Giraffe::GetGiraffeData() const {
    GiraffeData data{};
    data.id = id_;
    data.position = position_;
    data.yaw = yaw_;
    data.health = health_;
    return data;
}

void Giraffe::Update(float delta_time) {
    // The giraffe keeps its yaw in radians, unlike the green mob and the turret, which use
    // degrees.
    StartFrame(delta_time, YawUnit::RADIANS);
    if (!ActionTimeUp()) return;
    // Every action is followed by an idle pause before the next roll.
    if (action_ != NONE)
        EndAction();
    else
        ChooseAction();
}

void Giraffe::EndAction() {
    action_ = NONE;
    time_walking_ = 0.0f;
    velocity_.x = velocity_.z = 0.0f;
    // The pause of 2 to 13 s is added to the previous deadline rather than to the current time.
    next_action_time_ += Uniform(2.0f, 13.0f);
}

void Giraffe::ChooseAction() {
    // One draw picks the next action: below 0.3 a 5 to 10 s walk; 0.3 to 0.7 a turn (left under
    // 0.5); 0.7 to 0.9 a 1 to 6 s hop-walk; anything above, a 0 to 3 s idle.
    const float c = Uniform(0.0f, 1.0f);
    if (c < 0.3f) {
        action_ = WALK;
        next_action_time_ += Uniform(5.0f, 10.0f);
        // The heading is captured once, so the whole walk keeps this direction.
        walk_velocity_ = HeadingForward(yaw_);
    } else if (c < 0.7f) {
        StartTurn(action_, c < 0.5f ? ROTATE_LEFT : ROTATE_RIGHT, 3.0f);
    } else if (c < 0.9f) {
        action_ = WALK;
        next_action_time_ += Uniform(1.0f, 6.0f);
        walk_velocity_ = HeadingForward(yaw_);
        // The hop is added to the current vertical speed, giving the walk an upward start.
        velocity_.y += HOP_SPEED;
    } else {
        next_action_time_ += Uniform(0.0f, 3.0f);
    }
}

void Giraffe::FixedUpdate() {
    if (is_dead_) {
        StopHorizontally();
        if (death_animation_done_) return;
        // roll_ grows by 90 degrees per second since death and holds at 90; for example, 0.5 s
        // gives 45 degrees.
        roll_ = std::clamp(90.0f * static_cast<float>(time_since_death_), 0.0f, 90.0f);
        EndDeathAnimationWhenDue();
        return;
    }
    switch (action_) {
        case WALK:
            // time_walking_ advances only here, in fixed steps, and it drives the swing phase in
            // Animate.
            time_walking_ += FIXED_DELTA_TIME;
            // Only x and z are set from the stored heading; y is left alone so a hop keeps its
            // arc.
            velocity_.x = WALK_SPEED * walk_velocity_.x;
            velocity_.z = WALK_SPEED * walk_velocity_.z;
            break;
        case ROTATE_LEFT: yaw_ -= TURN_PER_STEP; break;
        case ROTATE_RIGHT: yaw_ += TURN_PER_STEP; break;
        case NONE: break;
    }
}

void Giraffe::Animate() {
    if (action_ == WALK && !is_dead_) {
        // The legs swing by up to 12 degrees at 3 rad per second of walking, and the neck nods by
        // up to 2 degrees at 2 rad per second.
        walk_spread_ = glm::radians(12.0f * std::sin(3.0f * time_walking_));
        neck_bob_ = glm::radians(2.0f * std::sin(2.0f * time_walking_));
    } else if (std::abs(neck_bob_) > SETTLE_THRESHOLD || std::abs(walk_spread_) > SETTLE_THRESHOLD) {
        neck_bob_ *= SETTLE_FACTOR;
        walk_spread_ *= SETTLE_FACTOR;
    } else {
        neck_bob_ = walk_spread_ = 0.0f;
    }
}

void Giraffe::Render(const glm::mat4& view, const glm::mat4& projection) {
    // Animate runs once per Render, so the settling decay follows the frame rate.
    Animate();
    // Legs front right, front left, back right, back left; diagonal legs
    // swing together. The body's front is raised; the neck leans forward.
    const FigurePart parts[] = {
        {{-0.25f, 1.1f, 0.5f}, {0.25f, -1.8f, -0.5f}, TurnAboutX(-walk_spread_), {0.125f, 1.1f, 0.125f}},
        {{0.25f, 1.1f, 0.5f}, {-0.25f, -1.6f, -0.5f}, TurnAboutX(walk_spread_), {0.125f, 1.1f, 0.125f}},
        {{-0.25f, 1.0f, -0.5f}, {0.25f, -1.8f, 0.5f}, TurnAboutX(walk_spread_), {0.125f, 1.0f, 0.125f}},
        {{0.25f, 1.0f, -0.5f}, {-0.25f, -1.6f, 0.5f}, TurnAboutX(-walk_spread_), {0.125f, 1.0f, 0.125f}},
        {{0.0f, 1.3f, 0.0f}, {0.0f, -1.8f, 0.0f}, TurnAboutX(glm::radians(-15.0f)), {0.5f, 0.375f, 0.575f}},
        {{0.0f, 2.1f, 0.75f}, {0.0f, -2.6f, 0.0f}, TurnAboutX(glm::radians(15.0f) + neck_bob_), {0.125f, 1.0f, 0.125f}},
    };
    // Each entry pairs with the part at the same index above, and each enum value indexes the
    // model's parts.
    const GiraffeMesh meshes[] = {GIRAFFE_LEG, GIRAFFE_LEG, GIRAFFE_LEG, GIRAFFE_LEG, GIRAFFE_BODY, GIRAFFE_NECK};

    // GiraffeMeshes is called only when no live giraffe model exists.
    CreatureModel& model = Model("giraffe.png", GiraffeMeshes);
    BeginPartsDraw(view, projection, PainColor());
    const glm::mat4 root = FigureRoot(position_, yaw_);
    // roll_ is in degrees about z, so a dead giraffe topples sideways. Each pivot lies below the
    // root; for example, the front-right leg's offset y of 1.1 plus its pivot's -1.8 gives -0.7.
    const glm::quat tilt = glm::angleAxis(glm::radians(roll_), glm::vec3(0.0f, 0.0f, 1.0f));
    for (size_t i = 0; i < std::size(parts); ++i) DrawPart(model.Part(meshes[i]), PartMatrix(root, parts[i], tilt));
}
