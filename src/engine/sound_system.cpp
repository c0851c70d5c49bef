// sound_system.cpp: see sound_system.h. Main thread only.
#include "sound_system.h"

#include <algorithm>
#include <cstdio>

#include "storage.h"

// Everything starts empty and silent: both volumes stay 0 until the first Update hands over the
// options.
std::unordered_map<SoundSystem::Sound, std::unique_ptr<Echovane::Sound>> SoundSystem::sound_map_;
std::vector<ActiveSound*> SoundSystem::active_sounds_;
float SoundSystem::sfx_volume_ = 0.0f;
float SoundSystem::music_volume_ = 0.0f;
bool SoundSystem::has_device_ = false;

namespace {

// Indexed by Sound value, so the 24 names follow the enum's order exactly.
constexpr const char* SOUND_FILES[SoundSystem::SOUND_COUNT] = {
    "theme1.mp3",    "theme2.mp3",     "theme3.mp3",  "theme4.mp3",   "theme5.mp3",
    "alienjump.wav", "blockbreak.wav", "blockplace.wav", "craft.wav", "ding.wav",
    "drill.wav",     "drill2.wav",     "drill3.wav",  "friendlysummon.wav", "hurt.wav",
    "jetpack.wav",   "jump.wav",       "land.wav",    "lasergun.wav", "medkit.wav",
    "pickup.wav",    "lowbeep.wav",    "reward.wav",  "teleport.wav",
};

// Positioned sounds: full gain within 2 blocks, falling as 2 / d out to 32.
constexpr float POSITIONED_REFERENCE_DISTANCE = 2.0f;
// Both are handed to every source PlayAt starts; by the rule above a source 8 blocks away gets 2 /
// 8 = 0.25 of its gain.
constexpr float POSITIONED_MAX_DISTANCE = 32.0f;

Echovane::Vector3 ToVector3(glm::vec3 v) { return {v.x, v.y, v.z}; }

// The record owns its source, so the source is deleted first, while the record is still there to
// reach it.
void FreeRecord(ActiveSound* record) {
    delete record->source;
    delete record;
}

}  // namespace

const char* SoundSystem::FileName(Sound sound) {
    // Values outside 0 to SOUND_COUNT - 1 give an empty name instead of reading past the table.
    return sound >= 0 && sound < SOUND_COUNT ? SOUND_FILES[sound] : "";
}

void SoundSystem::Init() {
    // Closing first lets Init run again: the old device's records and buffers go before a new
    // device opens.
    CloseAll();
    Open(Echovane::Init());
}

void SoundSystem::InitOnDevice(const std::string& device_name) {
    CloseAll();
    Open(Echovane::Init(device_name));
}

// Buffers are dropped before any new device opens (and while their own
// device, if still open, can free them), so that a stale buffer name can
// never delete one of the new device's buffers.
void SoundSystem::CloseAll() {
    // Sources are stopped and freed before sound_map_ drops the buffers they were made from.
    FreeAllActiveSounds();
    sound_map_.clear();
    Echovane::Exit();
    has_device_ = false;
    sfx_volume_ = 0.0f;
    music_volume_ = 0.0f;
}

void SoundSystem::Open(bool opened) {
    has_device_ = opened;
    // Without a device nothing is loaded, so sound_map_ stays empty and DecodedBytes reports 0.
    if (!has_device_) {
        std::fputs("No audio device: sound is off\n", stderr);
        return;
    }
    Echovane::SetAttenuationModel(Echovane::INVERSE_DISTANCE_CLAMPED);
    LoadAllSounds();
}

void SoundSystem::LoadAllSounds() {
    for (int value = 0; value < SOUND_COUNT; ++value) {
        const auto sound = static_cast<Sound>(value);
        // Every sound gets an entry even when its file fails to load, so Start still finds it and
        // the failure is only printed.
        auto& buffer = sound_map_[sound] = std::make_unique<Echovane::Sound>();
        const std::string path = (Storage::SOUNDS / FileName(sound)).string();
        buffer->LoadSound(path);
        if (buffer->GetError() != Echovane::NONE)
            std::fprintf(stderr, "Cannot load sound %s: %s; it stays silent\n", path.c_str(),
                         Echovane::DescribeError(buffer->GetError()));
    }
}

ActiveSound* SoundSystem::Start(Sound sound, bool loop, bool is_global) {
    // Null without a device, at MAX_ACTIVE_SOUNDS records, or when the sound has no buffer; the
    // record stays owned by active_sounds_ until Update or CloseAll frees it, and callers only
    // borrow it.
    if (!has_device_ || active_sounds_.size() >= MAX_ACTIVE_SOUNDS) return nullptr;
    const auto buffer = sound_map_.find(sound);
    if (buffer == sound_map_.end()) return nullptr;
    auto* record = new ActiveSound{new Echovane::SoundSource(*buffer->second), sound, is_global};
    record->source->SetLooping(loop);
    active_sounds_.push_back(record);
    return record;
}

ActiveSound* SoundSystem::Play(Sound sound, bool loop) {
    ActiveSound* record = Start(sound, loop, true);
    if (record == nullptr) return nullptr;
    Echovane::SoundSource& source = *record->source;
    // A rolloff of 0 keeps the gain the same at any distance, and Update moves the source back to
    // the listener every frame, so it never sounds placed.
    source.SetPosition(Echovane::GetListenerPosition());
    source.SetRolloffFactor(0.0f);
    source.SetGain(VolumeFor(sound));
    source.Play();
    return record;
}

ActiveSound* SoundSystem::PlayAt(Sound sound, glm::vec3 position, bool loop) {
    ActiveSound* record = Start(sound, loop, false);
    if (record == nullptr) return nullptr;
    Echovane::SoundSource& source = *record->source;
    source.SetReferenceDistance(POSITIONED_REFERENCE_DISTANCE);
    source.SetRolloffFactor(1.0f);
    source.SetMaxDistance(POSITIONED_MAX_DISTANCE);
    source.SetPosition(ToVector3(position));
    source.SetGain(VolumeFor(sound));
    source.Play();
    return record;
}

// Only a handle that is still in the list is touched, so a stale or null
// handle is ignored instead of reaching freed memory.
void SoundSystem::Stop(ActiveSound* active_sound) {
    if (std::find(active_sounds_.begin(), active_sounds_.end(), active_sound) == active_sounds_.end()) return;
    active_sound->source->Stop();
}

// A sound that never started (its source could not play) is as finished as
// one that ran out, so neither keeps a place among the active sounds.
bool SoundSystem::HasFinished(const ActiveSound& active_sound) {
    const Echovane::SourceState state = active_sound.source->GetState();
    return state == Echovane::STOPPED || state == Echovane::INITIAL;
}

void SoundSystem::Update(const Options& options) {
    // The volumes are stored first so that the gains reapplied below already use the new options.
    sfx_volume_ = options.sfx_volume;
    music_volume_ = options.music_volume;
    const Echovane::Vector3 listener = Echovane::GetListenerPosition();
    // The predicate frees each finished record as remove_if tests it, and the erase then drops
    // those freed pointers from the list.
    auto is_finished = [](ActiveSound* record) {
        if (!HasFinished(*record)) return false;
        FreeRecord(record);
        return true;
    };
    active_sounds_.erase(std::remove_if(active_sounds_.begin(), active_sounds_.end(), is_finished),
                         active_sounds_.end());
    for (ActiveSound* record : active_sounds_) {
        record->source->SetGain(VolumeFor(record->sound_id));
        if (record->is_global) record->source->SetPosition(listener);
    }
}

void SoundSystem::SetPlayerPosition(glm::vec3 position) { Echovane::SetListenerPosition(ToVector3(position)); }

void SoundSystem::SetPlayerOrientation(glm::vec3 forward, glm::vec3 up) {
    Echovane::SetListenerOrientation(ToVector3(forward), ToVector3(up));
}

void SoundSystem::FreeAllActiveSounds() {
    for (ActiveSound* record : active_sounds_) {
        // Each source is stopped before it is freed; the list is cleared afterwards because all
        // its pointers are then freed.
        record->source->Stop();
        FreeRecord(record);
    }
    active_sounds_.clear();
}

void SoundSystem::Exit() { CloseAll(); }

size_t SoundSystem::DecodedBytes() {
    size_t total = 0;
    // Counts every buffer in sound_map_, including any whose file failed to load.
    for (const auto& [sound, buffer] : sound_map_) total += buffer->GetByteSize();
    return total;
}
