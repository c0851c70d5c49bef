// moon.h: Moon, the one loaded world: its settings and "moon.dat", the clock
// with sky and fog, the sky cube, the chunk manager and the entity manager
// with the player, the pending HUD message and the queued craters. Created
// and deleted on the main thread; deleting it saves the slot in the
// background (SlotSaves), and creating it waits for that save. Worker threads
// never touch it (chunk jobs get what they need captured on dispatch).
// Invariant: at most one Moon exists; GetCurrentMoon points to it while it
// lives, and the chunk workers are stopped before it goes away.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "chunk_manager.h"
#include "entity_manager.h"
#include "moon_clock.h"
#include "moon_settings.h"
#include "player.h"
#include "selection_block.h"
#include "skybox.h"

struct OpenedMoonFile {
    MoonSettings settings;       // the settings in force
    bool damaged_file_in_place;  // a damaged file could not be set aside: never write over it
};

// Opens a slot's "moon.dat" after clearing the slot of stale temporary files:
// a missing file is a new moon (the settings are written at once, with the fog
// colour drawn for it); a damaged one is reported on standard error, set aside
// as "moon.dat.bad" and replaced by the mended settings, or left untouched when
// it cannot be set aside. A fog colour that was mended or never drawn is drawn
// afresh, as for a new moon; an entity counter past the last id goes back to
// the highest id the slot's entity files hold.
OpenedMoonFile OpenMoonFile(const std::filesystem::path& moon_dir, const MoonSettings& given);

// A saturated fog hue at full daylight, drawn from the system random device.
glm::vec4 DrawBaseFogColor();

// Screenshot file name for a UTC time: year-month-day_hour.minute.second.png.
std::string ScreenshotName(std::time_t utc_time);
// ScreenshotName in `folder`, with "_2", "_3", ... added when taken already.
std::filesystem::path UniqueScreenshotPath(const std::filesystem::path& folder, std::time_t utc_time);

class Moon {
public:
    // Waits for the slot's last save to reach the disk before opening it.
    Moon(int moon_id, MoonSettings moon_settings);
    // Saves the slot in the background (SlotSaves); see moon.cpp.
    ~Moon();
    Moon(const Moon&) = delete;
    Moon& operator=(const Moon&) = delete;

    static Moon* GetCurrentMoon() { return current_moon_; }

    Player* GetPlayer() { return player_; }
    ChunkManager& GetChunkManager() { return chunk_manager_; }
    EntityManager& GetEntityManager() { return entity_manager_; }
    int GetID() const { return id_; }
    MoonSettings GetSettings() const { return settings_; }
    double GetWorldTime() const { return clock_.WorldTime(); }

    float GetSkyboxAngle() const { return clock_.SkyboxAngle(); }
    int GetLightPhase() const { return clock_.LightPhase(); }
    float GetSkyboxAngleClamped() const { return ClampedSkyAngle(GetLightPhase()); }
    glm::vec3 GetSunlightDirection() const { return SunlightDirection(GetSkyboxAngleClamped()); }
    // What chunk jobs need of the sky for the current light phase.
    SunValues CurrentSun() const { return {GetSunlightDirection(), GetSkyboxAngleClamped()}; }
    glm::vec4 GetFogColor() const;
    glm::vec4 GetBaseFogColor() const { return base_fog_color_; }
    // Interior chunks of the first patch uploaded once, over their number.
    float GetLoadProgress() const;

    void DisplayMessage(const std::string& text) { pending_message_ = text; }
    std::string PopPendingMessage();
    const SelectionBlock& GetSelectionBlock() const { return selection_block_; }
    // Queues a crater two blocks below the voxel nearest to `position`.
    void BrownMobExplode(glm::vec3 position);

    // One world step of `frame_time` seconds, at most MAX_FRAME_DELTA of it.
    // One world event: creature groups arrive in a ring around the player.
    void SpawnEventEntities();

    void Update(double frame_time);
    // The world from the player's camera: chunks, entities, selection, sky,
    // see-through faces, and last the player's arm and held item in depth
    // of their own, so walls never hide them.
    void Render(const glm::mat4& projection);
    // Reads the window back and writes it as a PNG into the screenshots
    // folder; posts "Screenshot saved!" only when the file was written.
    bool TakeScreenshot();

private:
    // The selected hotbar item while the player can act, else none.
    ItemID HeldItem() const;
    void UseHands(float delta_time);
    void BlastQueuedCrater();
    void RelightOnPhaseChange();
    void AdjustPatchWhenDue();
    void TellOfRefusedWrites();
    bool RecordEntityIDsThrough(uint64_t through);
    // "moon.dat" as leaving stores it: the clock, sky, fog and entity counter now.
    MoonSettings SettingsToSave() const;

    int id_;
    int initial_chunk_count_;
    int current_light_phase_ = 1;
    MoonClock clock_;
    double last_patch_update_ = 0.0;
    double accumulator_ = 0.0;
    std::string pending_message_;
    uint64_t refusal_spells_told_ = 0;  // spells of refused writes the player was told of
    std::vector<glm::ivec3> brown_mob_explosions_;
    glm::vec4 base_fog_color_;
    Player* player_;
    Skybox skybox_;
    SelectionBlock selection_block_;
    MoonSettings settings_;
    bool damaged_moon_file_in_place_ = false;
    ChunkManager chunk_manager_;
    EntityManager entity_manager_;

    static Moon* current_moon_;
};
