// moon.cpp: see moon.h. Main thread only.
#include "moon.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "constants.h"
#include "coordinates.h"
#include "entity_file_writer.h"
#include "entity_files.h"
#include "file_io.h"
#include "frustum.h"
#include "image.h"
#include "input.h"
#include "item.h"
#include "mining.h"
#include "options.h"
#include "rng.h"
#include "shader.h"
#include "slot_saves.h"
#include "sound_system.h"
#include "storage.h"
#include "viewport.h"
#include "world_events.h"

namespace fs = std::filesystem;

Moon* Moon::current_moon_ = nullptr;

namespace {

constexpr double PATCH_ADJUST_INTERVAL = 0.2;
constexpr double PHYSICS_STEP = static_cast<double>(FIXED_DELTA_TIME);
constexpr float FOG_START_FRACTION = 0.33f;
constexpr float FOG_END_FRACTION = 0.85f;
// The nearest sliver of the depth range belongs to the player's arm and held
// item; the world is drawn behind it, so no wall ever covers them.
constexpr double FIRST_PERSON_DEPTH_SLICE = 1.0 / 1024.0;
constexpr const char* WRITES_REFUSED_MESSAGE = "Could not save! Is the disk full?";

fs::path MoonFilePath(const fs::path& moon_dir) { return moon_dir / "moon.dat"; }

// Plenty for a 64-byte record; an overlong file is read and mended, a
// larger one is not a moon file.
constexpr size_t MOON_FILE_READ_CAP = 64 * 1024;

bool WriteMoonFile(const fs::path& path, const MoonSettings& settings) {
    const MoonBytes bytes = EncodeMoonSettings(settings);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// The last write of a left moon. A damaged file that stayed in place is set
// aside now or, when that still fails, not written over. False when the
// settings were not written.
bool SaveMoonFile(int moon_id, const MoonSettings& settings, bool damaged_file_in_place) {
    const fs::path path = MoonFilePath(Storage::MoonFolder(moon_id));
    if (damaged_file_in_place && !SetAsideDamagedFile(path)) {
        std::fprintf(stderr, "Did not save the settings of moon %d over its damaged %s\n", moon_id, path.c_str());
        return false;
    }
    if (WriteMoonFile(path, settings)) return true;
    std::fprintf(stderr, "Could not save moon %d\n", moon_id);
    return false;
}

// An entity counter no moon reaches is damage: the moon goes on from the
// highest id its entity files hold, a batch a killed run committed included.
void MendEntityCounter(const fs::path& moon_dir, DecodedMoonSettings& decoded) {
    if (decoded.settings.entity_count < FIRST_IMPOSSIBLE_ENTITY_ID) return;
    const fs::path folder = EntityFolderOf(moon_dir);
    EntityFileWriter::Recover(folder);
    const std::vector<uint64_t> stored = StoredEntityIDs(folder);
    decoded.settings.entity_count = stored.empty() ? 0 : *std::max_element(stored.begin(), stored.end());
    if (decoded.problem.empty()) decoded.problem = "holds values out of range";
}

}  // namespace

glm::vec4 DrawBaseFogColor() {
    RNG rng;
    const int sector = rng.Range(1, 6);
    const double r = rng.Range(0.0, 1.0);
    const float hi = static_cast<float>(0.9 * (1.0 - 0.85 * (1.0 - r)));
    const float lo = static_cast<float>(0.9 * (1.0 - 0.85 * r));
    switch (sector) {
        case 1: return {0.9f, hi, 0.135f, 1.0f};
        case 2: return {lo, 0.9f, 0.135f, 1.0f};
        case 3: return {0.135f, 0.9f, hi, 1.0f};
        case 4: return {0.135f, lo, 0.9f, 1.0f};
        case 5: return {hi, 0.135f, 0.9f, 1.0f};
        default: return {0.9f, 0.135f, lo, 1.0f};
    }
}

OpenedMoonFile OpenMoonFile(const fs::path& moon_dir, const MoonSettings& given) {
    std::error_code ec;
    fs::create_directories(moon_dir, ec);
    RemoveStaleTemporaryFiles(moon_dir, true);
    const fs::path path = MoonFilePath(moon_dir);
    if (!fs::exists(fs::symlink_status(path, ec))) {
        MoonSettings fresh = given;
        fresh.base_fog_color = DrawBaseFogColor();
        WriteMoonFile(path, fresh);
        return {fresh, false};
    }
    const std::optional<std::vector<uint8_t>> bytes = ReadFileCapped(path, MOON_FILE_READ_CAP);
    DecodedMoonSettings decoded = bytes ? DecodeMoonSettings(bytes->data(), bytes->size(), given)
                                        : DecodedMoonSettings{given, "cannot be read"};
    MendEntityCounter(moon_dir, decoded);
    // A fog that had to be mended, or never was drawn, would switch the fog off for good.
    if (!IsDrawnFogColor(decoded.settings.base_fog_color)) decoded.settings.base_fog_color = DrawBaseFogColor();
    if (decoded.problem.empty()) return {decoded.settings, false};
    std::fprintf(stderr, "%s %s; opening the moon with mended settings\n", path.c_str(), decoded.problem.c_str());
    if (!SetAsideDamagedFile(path)) return {decoded.settings, true};
    WriteMoonFile(path, decoded.settings);
    return {decoded.settings, false};
}

std::string ScreenshotName(std::time_t utc_time) {
    std::tm t{};
    gmtime_r(&utc_time, &t);
    char name[64];
    std::snprintf(name, sizeof(name), "%d-%d-%d_%d.%d.%d.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return name;
}

fs::path UniqueScreenshotPath(const fs::path& folder, std::time_t utc_time) {
    const fs::path first = folder / ScreenshotName(utc_time);
    const std::string stem = first.stem().string();
    std::error_code ec;
    fs::path candidate = first;
    for (int n = 2; fs::exists(candidate, ec); ++n) {
        char suffix[32];
        std::snprintf(suffix, sizeof(suffix), "_%d.png", n);
        candidate = folder / (stem + suffix);
    }
    return candidate;
}

Moon::Moon(int moon_id, MoonSettings moon_settings)
    : id_(moon_id),
      initial_chunk_count_((2 * OptionsManager::GetOptions().render_distance + 1) *
                           (2 * OptionsManager::GetOptions().render_distance + 1)),
      player_(new Player()) {
    SlotSaves::WaitFor(moon_id);  // the slot's last save reaches the disk first
    const OpenedMoonFile opened = OpenMoonFile(Storage::MoonFolder(moon_id), moon_settings);
    settings_ = opened.settings;
    damaged_moon_file_in_place_ = opened.damaged_file_in_place;
    base_fog_color_ = settings_.base_fog_color;
    clock_ = MoonClock(settings_.world_time, settings_.skybox_phase, settings_.skybox_reversed);
    current_moon_ = this;
    chunk_manager_.Init(moon_id, settings_, &entity_manager_);
    chunk_manager_.SetSunValues(CurrentSun());  // the first patch is lit for the moon's own hour
    entity_manager_.SetChunkManager(&chunk_manager_);
    entity_manager_.SetEntityCount(settings_.entity_count);
    entity_manager_.SetIdReservation([this](uint64_t through) { return RecordEntityIDsThrough(through); });
    entity_manager_.SetWildlifeLevel(settings_.wildlife_level);
    entity_manager_.AddEntity(player_);
}

// Leaving stores the entities and hands the writes to the slot's background
// saver, one step after the other: the entity files, the chunk files and,
// last, "moon.dat", which completes the save. The frame goes on meanwhile;
// the slot opens again only once every step is done, and the frame hears
// of a save that could not write everything (SlotSaves::TakeRefusedSaves).
Moon::~Moon() {
    const SlotSaves::Open save(id_);
    chunk_manager_.StopWorkerPool();
    SlotSaves::Queue(id_, entity_manager_.TakeEntitiesForSaving());
    SlotSaves::Queue(id_, chunk_manager_.TakeChunksForSaving());
    SlotSaves::Queue(id_, [id = id_, settings = SettingsToSave(), damaged = damaged_moon_file_in_place_] {
        return SaveMoonFile(id, settings, damaged);
    });
    current_moon_ = nullptr;
}

MoonSettings Moon::SettingsToSave() const {
    MoonSettings settings = settings_;
    settings.world_time = clock_.WorldTime();
    settings.skybox_reversed = clock_.SkyboxReversed();
    settings.skybox_phase = clock_.SkyboxPhase();
    settings.base_fog_color = base_fog_color_;
    settings.entity_count = entity_manager_.GetEntityCount();
    return settings;
}

// The moon's file as it was last saved, its counter raised to cover ids the
// entity manager is about to hand out or has read back.
bool Moon::RecordEntityIDsThrough(uint64_t through) {
    if (damaged_moon_file_in_place_) return false;
    MoonSettings recorded = settings_;
    recorded.entity_count = through;
    return WriteMoonFile(MoonFilePath(Storage::MoonFolder(id_)), recorded);
}

glm::vec4 Moon::GetFogColor() const {
    return FogColorAt(base_fog_color_, GetSkyboxAngle(), OptionsManager::GetOptions().show_fog);
}

float Moon::GetLoadProgress() const {
    return static_cast<float>(chunk_manager_.GetLoadedChunkCount()) / static_cast<float>(initial_chunk_count_);
}

std::string Moon::PopPendingMessage() {
    std::string message;
    message.swap(pending_message_);
    return message;
}

void Moon::BrownMobExplode(glm::vec3 position) {
    brown_mob_explosions_.push_back(GetNearestVoxel(position) - glm::ivec3(0, 2, 0));
}

ItemID Moon::HeldItem() const { return player_->CanAct() ? player_->GetInventory().GetSelectedItem() : ItemID::none; }

void Moon::SpawnEventEntities() {
    EventSite site;
    site.player_position = player_->GetBodyPosition();
    site.living_creatures = [this] { return entity_manager_.CountLivingCreatures(); };
    site.loaded_blocks = [this](glm::ivec3 chunk) { return chunk_manager_.LoadedBlocks(chunk); };
    site.spawn = [this](EntityType type, int level, glm::vec3 ground) {
        if (Entity* creature = MakeEventCreature(type, level, ground)) entity_manager_.AddEntity(creature);
    };
    RunWorldEvent(site);
}

void Moon::Update(double frame_time) {
    const double delta_time = std::clamp(frame_time, 0.0, MAX_FRAME_DELTA);
    clock_.Advance(delta_time, HeldItem());
    accumulator_ += delta_time;
    if (accumulator_ >= PHYSICS_STEP) entity_manager_.SelfUpdate();
    entity_manager_.RunPhysics(accumulator_);
    entity_manager_.Update(static_cast<float>(delta_time));
    chunk_manager_.HandleChunkJobs();
    UseHands(static_cast<float>(delta_time));
    BlastQueuedCrater();
    RelightOnPhaseChange();
    AdjustPatchWhenDue();
    chunk_manager_.UploadReadyChunks();
    TellOfRefusedWrites();
}

// The block in sight is mined, broken, or built against.
void Moon::UseHands(float delta_time) {
    UpdateSelection(selection_block_, chunk_manager_, *player_, delta_time);
    if (!BreakSelectedBlock(selection_block_, chunk_manager_, entity_manager_))
        PlaceHeldItem(selection_block_, chunk_manager_, entity_manager_, *player_, settings_.is_creative);
}

void Moon::BlastQueuedCrater() {
    if (brown_mob_explosions_.empty()) return;
    const glm::ivec3 center = brown_mob_explosions_.back();
    brown_mob_explosions_.pop_back();
    entity_manager_.TakeCrater(chunk_manager_.HandleBrownMobExplosion(center));
}

void Moon::RelightOnPhaseChange() {
    const int light_phase = GetLightPhase();
    if (light_phase == current_light_phase_) return;
    current_light_phase_ = light_phase;
    chunk_manager_.SetSunValues(CurrentSun());
    chunk_manager_.UpdateGlobalLighting();
}

void Moon::AdjustPatchWhenDue() {
    if (clock_.WorldTime() - last_patch_update_ < PATCH_ADJUST_INTERVAL) return;
    chunk_manager_.AdjustChunkPatch();
    last_patch_update_ = clock_.WorldTime();
}

// The disk refusing the chunk or entity files is said once a spell: the
// changes are kept meanwhile, but only freeing space gets them on disk.
void Moon::TellOfRefusedWrites() {
    const uint64_t spells = chunk_manager_.GetWriteRefusals()->SpellsBegun();
    if (spells == refusal_spells_told_) return;
    refusal_spells_told_ = spells;
    DisplayMessage(WRITES_REFUSED_MESSAGE);
}

void Moon::Render(const glm::mat4& projection) {
    const Options options = OptionsManager::GetOptions();
    const Camera& camera = player_->GetCamera();
    const glm::mat4 view = glm::lookAt(camera.position, camera.position + camera.forward, camera.up);
    const glm::mat4 view_projection = projection * view;

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthRange(FIRST_PERSON_DEPTH_SLICE, 1.0);

    const Shader& shader = ShaderManager::BLOCK_SHADER;
    shader.Use();
    shader.SetVec4("u_fog_color", GetFogColor());
    shader.SetMat4("u_view", view);
    shader.SetMat4("u_proj", projection);
    const float view_blocks = static_cast<float>(options.render_distance * CHUNK_SIZE);
    shader.SetFloat("u_fog_start", FOG_START_FRACTION * view_blocks);
    shader.SetFloat("u_fog_end", FOG_END_FRACTION * view_blocks);

    // Opaque chunks, entities and the sky first; see-through faces last, so
    // glass, water and crystals show whatever lies behind them, sky included.
    Frustum frustum;
    GetFrustumPlanes(view_projection, frustum.data());
    const std::vector<Chunk*> visible = chunk_manager_.VisibleChunks(frustum.data());
    chunk_manager_.RenderOpaqueChunks(visible);
    entity_manager_.RenderEntities(view, projection);
    selection_block_.Render(view, projection);

    glm::mat4 sky_view = glm::mat4(glm::mat3(view));
    skybox_.Update(projection * sky_view, GetSkyboxAngle());
    skybox_.Render();

    shader.Use();
    chunk_manager_.RenderSeeThroughChunks(visible, camera.position);

    glDepthRange(0.0, FIRST_PERSON_DEPTH_SLICE);
    player_->RenderFirstPersonView(projection);
    glDepthRange(0.0, 1.0);

    if (Input::IsMouseButtonPressed(1) && HeldItem() == ItemID::camera) TakeScreenshot();
}

bool Moon::TakeScreenshot() {
    const glm::ivec2 size = Viewport::GetDimensions();
    if (size.x <= 0 || size.y <= 0) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const fs::path path = UniqueScreenshotPath(Storage::SCREENSHOTS, std::time(nullptr));
    if (!WritePNG(path, size.x, size.y, pixels)) {
        DisplayMessage("Screenshot could not be saved!");
        return false;
    }
    DisplayMessage("Screenshot saved!");
    SoundSystem::Play(SoundSystem::REWARD, false);
    return true;
}
