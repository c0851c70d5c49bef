// slug.cpp: see slug.h. Main thread only.
#include "slug.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "storage.h"

namespace {

constexpr float SLUG_GRAVITY = 5.0f;
constexpr float STUCK_SECONDS = 15.0f;
constexpr float SLUG_SCALE = 0.05f;
constexpr float END_FACE_V = 0.3f;

}  // namespace

std::vector<float> SlugVertices() {
    std::vector<float> v;
    const glm::vec2 low(0.0f), side_high(1.0f), end_high(1.0f, END_FACE_V);
    const glm::vec3 length(0, 0, 3);
    AppendQuad(v, {-1, 0, 0}, {0, -1, 0}, length, low, side_high);
    AppendQuad(v, {1, 0, 0}, {0, 1, 0}, length, low, side_high);
    AppendQuad(v, {0, 1, 0}, {-1, 0, 0}, length, low, side_high);
    AppendQuad(v, {0, -1, 0}, {1, 0, 0}, length, low, side_high);
    AppendQuad(v, {0, 0, 3}, {1, 0, 0}, {0, 1, 0}, low, end_high);
    AppendQuad(v, {0, 0, -3}, {-1, 0, 0}, {0, 1, 0}, low, end_high);
    return v;
}

Slug::Slug(const SlugData& data)
    : initial_position_(data.initial_position),
      initial_velocity_(data.initial_velocity),
      source_id_(data.source_id),
      time_flying_(SecondsOrZero(data.time_flying)),
      time_stuck_(SecondsOrZero(data.time_stuck)),
      damage_(std::max(data.damage, 0)),  // a damaged record never makes a healing slug
      is_flying_(data.is_flying) {
    type_ = EntityType::SLUG;
    id_ = data.id;
    PlaceAt(data.initial_position);
    velocity_ = data.initial_velocity;
    can_be_damaged_ = false;
    death_animation_done_ = true;
}

Slug::~Slug() = default;

void Slug::Update(float delta_time) {
    if (is_flying_) {
        time_flying_ += delta_time;
    } else {
        time_stuck_ += delta_time;
    }
    if (time_stuck_ > STUCK_SECONDS) is_dead_ = true;
}

void Slug::FixedUpdate() {
    if (!is_flying_) return;
    velocity_ = initial_velocity_ - glm::vec3(0.0f, SLUG_GRAVITY * time_flying_, 0.0f);
}

SlugData Slug::GetSlugData() const {
    SlugData data;
    data.id = id_;
    data.initial_position = position_;
    data.initial_velocity = is_flying_ ? initial_velocity_ : velocity_;
    data.source_id = source_id_;
    data.time_flying = time_flying_;
    data.time_stuck = time_stuck_;
    data.damage = damage_;
    data.is_flying = is_flying_;
    return data;
}

void Slug::Render(const glm::mat4& view, const glm::mat4& projection) {
    if (!mesh_) {
        texture_ = SharedTexture::Acquire(Storage::IMAGES / "entities" / "slug.png");
        mesh_ = MakeUnlitMesh(SlugVertices());
        mesh_->SetSharedTexture(texture_->Name());
    }
    const glm::vec3 heading = glm::length(velocity_) > 0.0f ? velocity_ : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), position_) * FacingBasis(heading),
                                       glm::vec3(SLUG_SCALE));
    RenderUnlit(*mesh_, model, view, projection);
}
