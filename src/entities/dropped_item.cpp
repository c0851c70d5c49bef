// dropped_item.cpp: see dropped_item.h. Main thread only.
#include "dropped_item.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "block.h"
#include "inventory.h"
#include "moon.h"
#include "player.h"
#include "rng.h"
#include "sound_system.h"
#include "storage.h"

namespace {

// Update marks the stack dead once its lifetime passes this, and the lifetime includes the seconds
// already counted in a loaded record.
constexpr float LIFETIME_SECONDS = 120.0f;
constexpr float BOX_HALF_SIZE = 0.125f;
constexpr float ATTRACT_AFTER_SECONDS = 0.5f;
constexpr float ATTRACT_DISTANCE = 3.0f;
constexpr float PICKUP_DISTANCE = 1.0f;
constexpr float FLIGHT_SPEED = 5.0f;
constexpr float AIM_BELOW_EYE = 0.3f;
constexpr float BOB_RATE = 2.0f;
constexpr float BOB_HEIGHT = 0.08f;
constexpr float LIFT = 0.1f;
constexpr float SPIN_RADIANS_PER_SECOND = 0.62832f;
constexpr float SPRITE_SCALE = 0.2f;
constexpr float CUBE_SCALE = 0.15f;
// Each atlas tile spans 1/14 of the texture in u and v, so a face's far texture corner is its tile
// origin plus this.
constexpr float ATLAS_TILE_SIZE = 1.0f / 14.0f;

}  // namespace

// The lifetime starts at 0, so FollowPlayer cannot pull the new stack back for its first 0.5 s.
DroppedItem* NewThrownStack(glm::vec3 position, ItemID item, int amount) {
    auto* stack = new DroppedItem({0, position, item, amount, 0.0f});
    const float x = RNG().Range(-1.0f, 1.0f);
    const float y = RNG().Range(0.5f, 1.0f);
    const float z = RNG().Range(-1.0f, 1.0f);
    stack->SetVelocity({x, y, z});
    return stack;
}

std::vector<float> BlockStackVertices(BlockID block) {
    // The tile map is copied once, on the first call. A block missing from it gets origin (0, 0)
    // for all three of its faces.
    static const auto tile_origins = GetAtlasTileOrigins();
    const auto tiles = tile_origins.find(block);
    const glm::mat3x2 origin = tiles == tile_origins.end() ? glm::mat3x2(0.0f) : tiles->second;
    // The origin matrix holds three columns: 0 is the top tile, 1 the side tile and 2 the bottom
    // tile.
    const glm::vec2 top = origin[0], side = origin[1], bottom = origin[2], tile(ATLAS_TILE_SIZE);
    std::vector<float> v;
    AppendQuad(v, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, top, top + tile);
    AppendQuad(v, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, bottom, bottom + tile);
    AppendQuad(v, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, side, side + tile);
    AppendQuad(v, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, side, side + tile);
    AppendQuad(v, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, side, side + tile);
    AppendQuad(v, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, side, side + tile);
    return v;
}

std::vector<float> FlatStackVertices() {
    std::vector<float> v;
    AppendQuad(v, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, glm::vec2(0.0f), glm::vec2(1.0f));
    return v;
}

// SecondsOrZero restarts a stored clock that is not finite or is negative, so a damaged record
// cannot make the stack time out at once.
DroppedItem::DroppedItem(const DroppedItemData& data)
    : item_(data.item), amount_(data.amount), lifetime_(SecondsOrZero(data.lifetime)) {
    type_ = EntityType::DROPPED_ITEM;
    id_ = data.id;
    PlaceAt(data.position);
    aabb_.extents = glm::vec3(BOX_HALF_SIZE);
    death_animation_done_ = true;
    // A record from a damaged file may hold a stack of nothing or of an item
    // this game does not know: it leaves at the first housekeeping pass.
    if (!ItemIDIsValid(ItemValue(item_)) || ItemStack{item_, amount_}.IsEmpty()) is_dead_ = true;
}

DroppedItem::~DroppedItem() = default;

bool DroppedItem::IsFlat() const { return ItemIsSprite(item_) || item_ == ItemID::minilight; }

void DroppedItem::Update(float delta_time) {
    lifetime_ += delta_time;
    if (lifetime_ > LIFETIME_SECONDS) is_dead_ = true;
    // Bob and spin advance only while the stack rests and is not being pulled. The bob clock
    // resets so the next bob starts level at sin(0) = 0, while the spin clock keeps its angle.
    if (is_grounded_ && !moving_toward_player_) {
        bob_time_ += delta_time;
        rotate_time_ += delta_time;
    } else {
        bob_time_ = 0.0f;
    }
}

void DroppedItem::FixedUpdate() {
    if (is_dead_) return;  // picked up or destroyed: waits for removal
    Moon* moon = Moon::GetCurrentMoon();
    if (!moon || !moon->GetPlayer()) return;
    Player& player = *moon->GetPlayer();
    // The eye is taken from the body position, not the drawn position, because this runs between
    // physics steps.
    FollowPlayer(player.GetBodyPosition() + glm::vec3(0.0f, PLAYER_EYE_HEIGHT, 0.0f), player.GetInventory());
}

// Between physics steps only the bodies are current: the pull goes by them.
void DroppedItem::FollowPlayer(glm::vec3 eye, Inventory& inventory) {
    if (is_dead_) return;
    const float distance = glm::distance(next_position_, eye);
    // For example, a stack aged 0.6 s that is 2.5 blocks from the eye, with room in the inventory,
    // is pulled; the same stack at 0.4 s is not.
    if (lifetime_ > ATTRACT_AFTER_SECONDS && distance < ATTRACT_DISTANCE && inventory.HasSpaceForItem(item_)) {
        moving_toward_player_ = true;
        const glm::vec3 to_aim = eye - glm::vec3(0.0f, AIM_BELOW_EYE, 0.0f) - next_position_;
        const float aim_distance = glm::length(to_aim);
        // The velocity points at a spot 0.3 below the eye at 5 blocks per second. At zero distance
        // it is set to zero rather than dividing by zero.
        velocity_ = aim_distance > 0.0f ? to_aim / aim_distance * FLIGHT_SPEED : glm::vec3(0.0f);
        // Only what the inventory really took is gone from the world.
        ItemStack stack{item_, amount_};
        // If 10 items lie on the ground and the inventory takes 6, amount_ becomes 4 and the stack
        // stays alive.
        if (distance < PICKUP_DISTANCE && inventory.Add(stack) >= 0) {
            amount_ = stack.amount;
            is_dead_ = stack.IsEmpty();
            SoundSystem::Play(SoundSystem::PICKUP, false);
        }
        return;
    }
    moving_toward_player_ = false;
    // Out of reach, a grounded stack stops sliding sideways, and its vertical speed is left to the
    // physics.
    if (is_grounded_) velocity_.x = velocity_.z = 0.0f;
}

glm::vec3 DroppedItem::HorizontalTowardPlayer() const {
    Moon* moon = Moon::GetCurrentMoon();
    if (!moon || !moon->GetPlayer()) return {0.0f, 0.0f, 1.0f};
    glm::vec3 toward = moon->GetPlayer()->GetDrawnPosition() - position_;
    toward.y = 0.0f;
    return glm::length(toward) > 1e-6f ? toward : glm::vec3(0.0f, 0.0f, 1.0f);
}

void DroppedItem::BuildMesh() {
    if (IsFlat()) {
        // Flat stacks draw the item's icon. Cubes draw from the atlas, which atlas_ holds for as
        // long as the mesh lives.
        mesh_ = MakeUnlitMesh(FlatStackVertices());
        mesh_->SetSharedTexture(GetItemIconTexture(item_));
        return;
    }
    atlas_ = SharedTexture::Acquire(Storage::IMAGES / "texture_atlas.png");
    mesh_ = MakeUnlitMesh(BlockStackVertices(ItemIDToBlockID(item_)));
    mesh_->SetSharedTexture(atlas_->Name());
}

void DroppedItem::Render(const glm::mat4& view, const glm::mat4& projection) {
    if (!mesh_) BuildMesh();
    // The stack bobs up to 0.08 blocks above and below its rest height, one full cycle every π
    // seconds.
    const float bob = std::sin(BOB_RATE * bob_time_) * BOB_HEIGHT;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), position_ + glm::vec3(0.0f, LIFT + bob, 0.0f));
    const bool sprite = ItemIsSprite(item_);
    // A minilight is flat but is not a sprite, so it spins and takes the cube scale.
    if (sprite) {
        model *= FacingBasis(HorizontalTowardPlayer());
    } else {
        // At 0.62832 rad/s a cube turns once every 10 s.
        model = glm::rotate(model, rotate_time_ * SPIN_RADIANS_PER_SECOND, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // The scale applies before the rotation, in model space. The 2-unit square becomes 0.4 blocks
    // wide and the cube 0.3 blocks.
    model = glm::scale(model, glm::vec3(sprite ? SPRITE_SCALE : CUBE_SCALE));
    RenderUnlit(*mesh_, model, view, projection);
}
