// first_person_view.cpp: see first_person_view.h. Main thread only.
#include "first_person_view.h"

#include <vector>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "block.h"
#include "box_faces.h"
#include "mesh.h"
#include "shader.h"
#include "storage.h"

namespace {

// The width and height of one atlas tile in texture coordinates; a block face spans its tile
// origin to origin plus this.
constexpr float ATLAS_TILE = 1.0f / 14.0f;
// Axis indices that tell AppendBoxFace which two coordinates a face's texture runs along.
constexpr int X = 0, Y = 1, Z = 2;

glm::mat4 Place(glm::vec3 offset, glm::vec3 scale) {
    // Translate then scale: vertices are scaled about the model origin first, then moved to
    // `offset`; a negative scale component mirrors the mesh.
    return glm::scale(glm::translate(glm::mat4(1.0f), offset), scale);
}

void Upload(Mesh& mesh, const std::vector<float>& vertices) {
    mesh.SetShader(ShaderManager::MOB_SHADER);
    // The vertex count is the float count divided by FLOATS_PER_TEXTURED_VERTEX.
    mesh.SetVertexData(vertices.data(), vertices.size() / FLOATS_PER_TEXTURED_VERTEX, GL_STATIC_DRAW);
}

// Two faces of a bar 0.5 thick and 1.5 long: the sides the camera sees.
std::vector<float> ArmVertices() {
    std::vector<float> v;
    const glm::vec3 low(-0.25f, -0.25f, 0.0f), high(0.25f, 0.25f, 1.5f);
    AppendBoxFace(v, low, high, BoxFace::POS_X, {Y, Z, {0.0f, 0.0f}, {0.5f, 1.0f}});
    AppendBoxFace(v, low, high, BoxFace::POS_Y, {X, Z, {1.0f, 0.0f}, {0.5f, 1.0f}});
    return v;
}

// The back, inner and top faces of the drill's body; its texture strip is
// the lowest quarter of the drill image.
std::vector<float> DrillBaseVertices() {
    std::vector<float> v;
    const glm::vec3 low(-1.0f), high(1.0f);
    const glm::vec2 strip(1.0f, 0.25f);
    // The back face's low z is -1.001 rather than -1, so it sits just outside the cube's other
    // faces.
    AppendBoxFace(v, {-1.0f, -1.0f, -1.001f}, high, BoxFace::NEG_Z, {X, Y, {0.0f, 0.0f}, strip});
    AppendBoxFace(v, low, high, BoxFace::NEG_X, {Z, Y, {0.0f, 0.0f}, strip});
    AppendBoxFace(v, low, high, BoxFace::POS_Y, {X, Z, {0.0f, 0.0f}, strip});
    ReverseWinding(v);  // drawn mirrored in z
    return v;
}

// The four long sides of the bit; the rest of the drill image runs along it.
std::vector<float> DrillBitVertices() {
    std::vector<float> v;
    const glm::vec3 low(-1.0f, -1.0f, -6.0f), high(1.0f, 1.0f, 6.0f);
    AppendBoxFace(v, low, high, BoxFace::NEG_X, {Y, Z, {0.0f, 0.25f}, {1.0f, 1.0f}});
    AppendBoxFace(v, low, high, BoxFace::POS_X, {Y, Z, {0.0f, 0.25f}, {1.0f, 1.0f}});
    AppendBoxFace(v, low, high, BoxFace::POS_Y, {X, Z, {0.0f, 0.25f}, {1.0f, 1.0f}});
    AppendBoxFace(v, low, high, BoxFace::NEG_Y, {X, Z, {0.0f, 0.25f}, {1.0f, 1.0f}});
    // DrillBitModel scales z by -0.05, and that single mirror flips the triangles' facing, so the
    // winding is reversed here to match.
    ReverseWinding(v);
    return v;
}

std::vector<float> PistolBaseVertices() {
    std::vector<float> v;
    const glm::vec3 low(-1.0f, -1.0f, -4.0f), high(1.0f, 1.0f, 4.0f);
    AppendBoxFace(v, low, high, BoxFace::NEG_X, {Z, Y, {0.375f, 0.0f}, {0.0f, 0.25f}});
    AppendBoxFace(v, low, high, BoxFace::POS_Y, {X, Z, {0.0f, 0.0f}, {0.125f, 0.75f}});
    AppendBoxFace(v, low, high, BoxFace::NEG_Z, {X, Y, {0.0f, 0.0f}, {0.125f, 0.25f}});
    ReverseWinding(v);
    return v;
}

std::vector<float> PistolSlideVertices() {
    std::vector<float> v;
    const glm::vec3 low(-1.0f), high(1.0f);
    AppendBoxFace(v, low, high, BoxFace::NEG_Z, {X, Y, {0.5f, 0.0f}, {1.0f, 1.0f}});
    AppendBoxFace(v, low, high, BoxFace::NEG_X, {Z, Y, {0.5f, 0.0f}, {1.0f, 1.0f}});
    AppendBoxFace(v, low, high, BoxFace::POS_Y, {X, Z, {0.5f, 0.0f}, {1.0f, 1.0f}});
    ReverseWinding(v);
    return v;
}

std::vector<float> SpriteVertices() {
    std::vector<float> v;
    // A single flat face in the z = 0 plane, 2 wide and 2 tall, with its bottom edge at the model
    // origin.
    AppendBoxFace(v, {-1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, BoxFace::POS_Z, {X, Y, {0.0f, 0.0f}, {1.0f, 1.0f}});
    return v;
}

// The back, inner and top faces of a block cube with its atlas tiles; items
// without a block of their own show the atlas's first tile.
std::vector<float> HeldBlockVertices(ItemID item) {
    // Items with no atlas entry keep (0, 0) for both, which is the first tile.
    glm::vec2 top(0.0f), side(0.0f);
    const auto origins = GetAtlasTileOrigins();
    // Of the two tile origins stored per block, the first is used for the top and the second for
    // the sides.
    if (auto it = origins.find(ItemIDToBlockID(item)); it != origins.end()) {
        top = it->second[0];
        side = it->second[1];
    }
    std::vector<float> v;
    const glm::vec3 low(-1.0f), high(1.0f);
    AppendBoxFace(v, low, high, BoxFace::NEG_Z, {X, Y, side, side + ATLAS_TILE});
    AppendBoxFace(v, low, high, BoxFace::NEG_X, {Z, Y, side, side + ATLAS_TILE});
    AppendBoxFace(v, low, high, BoxFace::POS_Y, {X, Z, top, top + ATLAS_TILE});
    ReverseWinding(v);
    return v;
}

void DrawWithModel(Mesh& mesh, const glm::mat4& model) {
    mesh.Render([&](Shader* shader) { shader->SetMat4("u_model", model); });
}

}  // namespace

glm::mat4 ArmModel(const FirstPersonPose& p) {
    // Two negative scale components (x and z) cancel in winding, which is why ArmVertices is not
    // reversed. arm_shake moves the arm sideways, arm_bob moves it up and down, and arm_extent
    // pushes it away from the camera.
    return Place({0.48f + p.arm_shake, p.arm_bob - 0.35f, -0.35f - p.arm_extent}, {-0.45f, 0.45f, -0.45f});
}

glm::mat4 DrillBaseModel(const FirstPersonPose& p) {
    return Place({0.5f + p.arm_shake, p.arm_bob - 0.35f, -1.0f - p.arm_extent}, {0.15f, 0.15f, -0.15f});
}

glm::mat4 DrillBitModel(const FirstPersonPose& p) {
    // The bit sits 0.5 further than the base and moves a further `drill_bit_extent` out. With a
    // zero pose the base spans z -0.85 to -1.15 and the bit, 6 x 0.05 = 0.3 half long, spans -1.2
    // to -1.8.
    const glm::mat4 at = glm::translate(
        glm::mat4(1.0f), {0.5f + p.arm_shake, p.arm_bob - 0.35f, -1.5f - p.arm_extent - p.drill_bit_extent});
    // Order matters: the rotation about z spins the bit in place at its own position, and the
    // scale applies to the vertices before the rotation.
    return glm::scale(glm::rotate(at, p.drill_bit_rotation, {0.0f, 0.0f, 1.0f}), {0.05f, 0.05f, -0.05f});
}

glm::mat4 PistolBaseModel(const FirstPersonPose& p) {
    // The pistol follows arm_bob only; arm_extent and arm_shake do not move it, and
    // pistol_base_disp shifts it along z.
    return Place({0.46f, p.arm_bob - 0.15f, p.pistol_base_disp - 1.2f}, {0.08f, 0.08f, -0.08f});
}

glm::mat4 PistolSlideModel(const FirstPersonPose& p) {
    // The slide starts 0.15 further out than the base, and pistol_slide_disp moves it along z on
    // its own.
    return Place({0.44f, p.arm_bob - 0.06f, p.pistol_base_disp - 1.35f + p.pistol_slide_disp}, {0.03f, 0.02f, -0.02f});
}

glm::mat4 SpriteModel(const FirstPersonPose& p) {
    return Place({0.362f, p.arm_bob - 0.335f, -0.95f - p.arm_extent}, {0.14f, 0.14f, -0.14f});
}

glm::mat4 HeldBlockModel(const FirstPersonPose& p) {
    return Place({0.38f, p.arm_bob - 0.25f, -1.0f - p.arm_extent}, {0.14f, 0.14f, -0.14f});
}

// In declaration order; released in reverse.
struct FirstPersonView::Models {
    Mesh arm, pistol_base, pistol_slide, drill_base, drill_bit, sprite, block;

    Models() {
        Upload(arm, ArmVertices());
        arm.SetTexture(Storage::IMAGES / "entities" / "player_arm.png", GL_NEAREST);
        Upload(pistol_base, PistolBaseVertices());
        pistol_base.SetTexture(Storage::IMAGES / "entities" / "player_pistol.png", GL_NEAREST);
        Upload(pistol_slide, PistolSlideVertices());
        pistol_slide.SetTexture(Storage::IMAGES / "entities" / "player_pistol.png", GL_NEAREST);
        Upload(drill_base, DrillBaseVertices());
        drill_base.SetTexture(Storage::IMAGES / "entities" / "player_drill.png", GL_NEAREST);
        Upload(drill_bit, DrillBitVertices());
        drill_bit.SetTexture(Storage::IMAGES / "entities" / "player_drill.png", GL_NEAREST);
        // The sprite gets its texture only in ShowSprite, and the block gets its vertices only in
        // ShowBlock, both at the first draw of an item of their kind.
        Upload(sprite, SpriteVertices());
        block.SetShader(ShaderManager::MOB_SHADER);
        block.SetTexture(Storage::IMAGES / "texture_atlas.png", GL_NEAREST);
    }
};

FirstPersonView::FirstPersonView() = default;
FirstPersonView::~FirstPersonView() = default;

void FirstPersonView::ShowSprite(ItemID item) {
    // Caching the last item keeps a texture upload from happening every frame while the same item
    // is held.
    if (last_held_sprite_ == item) return;
    const ItemIcon icon = GetItemIcon(item);
    models_->sprite.SetTexture(icon.bytes, icon.width, icon.height, icon.num_channels, GL_NEAREST);
    last_held_sprite_ = item;
}

void FirstPersonView::ShowBlock(ItemID item) {
    // The block's vertices are rebuilt only when the held item changes, since each item picks its
    // own atlas tiles.
    if (last_held_block_ == item) return;
    const std::vector<float> vertices = HeldBlockVertices(item);
    models_->block.SetVertexData(vertices.data(), vertices.size() / FLOATS_PER_TEXTURED_VERTEX, GL_STATIC_DRAW);
    last_held_block_ = item;
}

void FirstPersonView::Draw(const glm::mat4& projection, const FirstPersonPose& pose, ItemID held, float pain_time) {
    // The meshes are made at the first draw, so constructing a FirstPersonView needs no OpenGL
    // context.
    if (!models_) models_ = std::make_unique<Models>();
    const Shader& shader = ShaderManager::MOB_SHADER;
    shader.Use();
    shader.SetMat4("u_view", glm::mat4(1.0f));  // the models stand in camera space
    shader.SetMat4("u_proj", projection);
    // Pain lowers green and blue alike: a pain_time of 0.25 gives the colour (1, 0.75, 0.75, 1).
    shader.SetVec4("u_color", {1.0f, 1.0f - pain_time, 1.0f - pain_time, 1.0f});
    shader.SetVec4("u_fog_color", glm::vec4(0.0f));

    // The arm is drawn even with an empty hand; only the held model depends on `held`.
    DrawWithModel(models_->arm, ArmModel(pose));
    if (held == ItemID::none) return;
    if (ItemIsPistol(held)) {
        DrawWithModel(models_->pistol_base, PistolBaseModel(pose));
        DrawWithModel(models_->pistol_slide, PistolSlideModel(pose));
    } else if (ItemIsDrill(held)) {
        DrawWithModel(models_->drill_base, DrillBaseModel(pose));
        DrawWithModel(models_->drill_bit, DrillBitModel(pose));
    } else if (ItemIsSprite(held) || held == ItemID::minilight) {
        ShowSprite(held);
        DrawWithModel(models_->sprite, SpriteModel(pose));
    } else {
        // Every remaining item is drawn as a block; one with no atlas entry shows the first tile.
        ShowBlock(held);
        DrawWithModel(models_->block, HeldBlockModel(pose));
    }
}
