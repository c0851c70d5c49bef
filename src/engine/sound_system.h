// sound_system.h: SoundSystem, the game's one front end to audio. Opens the
// audio device, decodes the 24 game sounds once at start-up, starts sounds at
// the listener or at a world position, frees them when they have finished
// and applies the volumes from the options. Main thread only. At most
// MAX_ACTIVE_SOUNDS records exist at once; without an audio device no record
// is ever made, so every call stays safe and silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "options.h"
#include "sound.h"
#include "sound_source.h"

struct ActiveSound;

class SoundSystem {
public:
    enum Sound : int32_t {
        SONG_1 = 0,
        SONG_2,
        SONG_3,
        SONG_4,
        SONG_5,
        ALIEN_JUMP,
        BLOCK_BREAK,
        BLOCK_PLACE,
        CRAFT,
        DING,
        DRILL,
        DRILL2,
        DRILL3,
        FRIENDLY_SUMMON,
        HURT,
        JETPACK,
        JUMP,
        LAND,
        LASER,
        MEDKIT,
        PICKUP,
        LOW_BEEP,
        REWARD,
        TELEPORT,
    };
    static constexpr int SOUND_COUNT = 24;
    static constexpr size_t MAX_ACTIVE_SOUNDS = 128;

    // The file in the sounds folder that holds a sound.
    static const char* FileName(Sound sound);

    // Opens the default audio device and decodes every sound. Without a
    // device the game runs silent and says so once.
    static void Init();
    // The same on a named device; used to exercise a missing device.
    static void InitOnDevice(const std::string& device_name);

    // Start a sound at the listener, not attenuated by distance; null when
    // MAX_ACTIVE_SOUNDS are playing or there is no audio device.
    static ActiveSound* Play(Sound sound, bool loop);
    // Start a sound at a world position; null as for Play.
    static ActiveSound* PlayAt(Sound sound, glm::vec3 position, bool loop);
    // Stops the sound; its record is freed by the next Update.
    static void Stop(ActiveSound* active_sound);
    // Takes the volumes, frees finished sounds, reapplies gains and keeps
    // the sounds played at the listener there.
    static void Update(const Options& options);

    static void SetPlayerPosition(glm::vec3 position);
    static void SetPlayerOrientation(glm::vec3 forward, glm::vec3 up);
    static bool IsMusic(Sound sound) { return sound < ALIEN_JUMP; }

    // Stops and frees every sound, then closes the audio device.
    static void Exit();

    // For inspection: whether a device is open, the live records, and the
    // bytes of sample data the decoded sounds hold.
    static bool HasDevice() { return has_device_; }
    static const std::vector<ActiveSound*>& GetActiveSounds() { return active_sounds_; }
    static size_t DecodedBytes();

private:
    static void CloseAll();
    static void Open(bool opened);
    static void LoadAllSounds();
    static ActiveSound* Start(Sound sound, bool loop, bool is_global);
    static float VolumeFor(Sound sound) { return IsMusic(sound) ? music_volume_ : sfx_volume_; }
    static bool HasFinished(const ActiveSound& active_sound);
    static void FreeAllActiveSounds();

    static std::unordered_map<Sound, std::unique_ptr<Echovane::Sound>> sound_map_;
    static std::vector<ActiveSound*> active_sounds_;
    static float sfx_volume_;
    static float music_volume_;
    static bool has_device_;
};

struct ActiveSound {
    Echovane::SoundSource* source = nullptr;  // owned
    SoundSystem::Sound sound_id = SoundSystem::SONG_1;
    bool is_global = false;  // played at the listener and kept there
};
