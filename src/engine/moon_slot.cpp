// moon_slot.cpp: see moon_slot.h. Main thread only.
#include "moon_slot.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "allocator.h"
#include "file_io.h"
#include "moon.h"
#include "player_record.h"
#include "slot_saves.h"
#include "storage.h"

namespace fs = std::filesystem;

namespace {

// Plenty for a 560-byte record; an overlong file is read, not taken whole.
constexpr size_t PLAYER_FILE_READ_CAP = 64 * 1024;

enum class RecordState { ABSENT, SOUND, MENDED, UNUSABLE };

struct StoredRecord {
    RecordState state = RecordState::ABSENT;
    PlayerData data;
};

StoredRecord ReadPlayerFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    const std::optional<std::vector<uint8_t>> bytes = ReadFileCapped(path, PLAYER_FILE_READ_CAP);
    if (!bytes || bytes->size() < PLAYER_FILE_SIZE) return {RecordState::UNUSABLE, {}};
    DecodedPlayerData decoded = DecodePlayerData(bytes->data());
    const bool sound = decoded.problem.empty() && bytes->size() == PLAYER_FILE_SIZE;
    return {sound ? RecordState::SOUND : RecordState::MENDED, decoded.data};
}

void ApplyRecord(Player& player, const PlayerData& data) {
    player.PlaceAt(data.position);
    player.SetHealth(data.health);
    player.SetIsDead(data.health <= 0);  // saved dead: back on the death screen
    player.SetSuitStatus(data.suit_status);
    player.SetJetpackEnergy(data.jetpack_energy);
    player.SetCameraRotation(data.camera_rotation);
    player.SetInventory(data.inventory);
}

// A new player: the mode's starting kit and a full jetpack.
void StartNewPlayer(Player& player, bool creative) {
    player.SetInventory(Inventory(creative));
    player.SetJetpackEnergy(player.GetMaxJetpackEnergy());
}

}  // namespace

fs::path PlayerFilePath(int moon_id) { return Storage::MoonFolder(moon_id) / "player.dat"; }

bool WritePlayerFile(int moon_id, const PlayerData& data) {
    const PlayerBytes bytes = EncodePlayerData(data);
    if (WriteFileAtomically(PlayerFilePath(moon_id), bytes.data(), bytes.size())) return true;
    std::fprintf(stderr, "Could not save the player of moon %d\n", moon_id);
    return false;
}

void RestorePlayer(Player& player, int moon_id, bool creative) {
    const fs::path path = PlayerFilePath(moon_id);
    const StoredRecord record = ReadPlayerFile(path);
    switch (record.state) {
        case RecordState::SOUND:
            ApplyRecord(player, record.data);
            return;
        case RecordState::MENDED:
            ApplyRecord(player, record.data);
            if (SetAsideDamagedFile(path)) WritePlayerFile(moon_id, record.data);
            return;
        case RecordState::UNUSABLE:
            StartNewPlayer(player, creative);
            if (SetAsideDamagedFile(path)) WritePlayerFile(moon_id, player.GetPlayerData());
            return;
        case RecordState::ABSENT:
            StartNewPlayer(player, creative);
            WritePlayerFile(moon_id, player.GetPlayerData());
            return;
    }
}

PlayerData RespawnRecord(const Player& player) {
    PlayerData data = player.GetPlayerData();
    data.health = PLAYER_MAX_HEALTH;
    data.suit_status = PLAYER_MAX_SUIT;
    data.jetpack_energy = player.GetMaxJetpackEnergy();
    data.position = PLAYER_SPAWN_POSITION;
    return data;
}

std::unique_ptr<Moon> LoadMoon(int moon_id, MoonSettings moon_settings) {
    auto moon = std::make_unique<Moon>(moon_id, moon_settings);
    RestorePlayer(*moon->GetPlayer(), moon_id, moon->GetSettings().is_creative);
    moon->GetChunkManager().CreateInitialPatch();
    return moon;
}

bool SavePlayerFile(int moon_id, const PlayerData& data) {
    const fs::path path = PlayerFilePath(moon_id);
    const RecordState stored = ReadPlayerFile(path).state;
    const bool damaged = stored == RecordState::MENDED || stored == RecordState::UNUSABLE;
    if (damaged && !SetAsideDamagedFile(path)) {
        std::fprintf(stderr, "Did not save the player of moon %d over its damaged %s\n", moon_id, path.c_str());
        return false;
    }
    return WritePlayerFile(moon_id, data);
}

namespace {

// The record is the first write of the slot's save; the moon's own follow.
// Last, once the moon is gone and its last file written, the heap it freed
// goes back to the system: each chunk's block and light arrays (a quarter of
// a megabyte a chunk) and the vertex and index lists its meshes keep on the
// CPU side, the entities, and the managers' containers. The trim reaches the
// C library's heap only: the chunks' GPU buffers were handed back to the
// driver when the chunks were deleted, on the main thread.
void LeaveMoon(std::unique_ptr<Moon> moon, const PlayerData& record) {
    const int slot = moon->GetID();
    const SlotSaves::Open save(slot);
    SlotSaves::Queue(slot, [slot, record] { return SavePlayerFile(slot, record); });
    moon.reset();
    SlotSaves::Queue(slot, [] {
        GiveFreedMemoryBack();
        return true;
    });
}

}  // namespace

void SaveAndLeaveMoon(std::unique_ptr<Moon> moon) {
    if (moon == nullptr) return;
    const PlayerData record = moon->GetPlayer()->GetPlayerData();
    LeaveMoon(std::move(moon), record);
}

void RespawnAndLeaveMoon(std::unique_ptr<Moon> moon) {
    if (moon == nullptr) return;
    const PlayerData record = RespawnRecord(*moon->GetPlayer());
    LeaveMoon(std::move(moon), record);
}
