// moon_slot.h: entering and leaving a moon slot with the player's record
// "player.dat": LoadMoon creates the Moon and restores (or starts) the
// player; leaving by Save & Quit, by the death screen or by closing the
// window queues the record's write and deletes the Moon, which saves the
// world; both reach the disk in the background (SlotSaves), and then the
// memory the moon freed goes back to the system. Main thread only, but for
// SavePlayerFile and that last step on the saving thread. Invariant: the record is
// only ever written whole, through a temporary file renamed over the old one,
// and never over a damaged record that could not be set aside.
#pragma once

#include <filesystem>
#include <memory>

#include "moon_settings.h"
#include "player.h"

class Moon;

// "player.dat" in the folder of slot `moon_id`.
std::filesystem::path PlayerFilePath(int moon_id);

// Writes the record of slot `moon_id`; false when nothing was written.
bool WritePlayerFile(int moon_id, const PlayerData& data);

// Leaving's write of the record: a damaged record in its place (one the slot
// was opened with and could not set aside) is set aside now or, when that
// fails again, kept and the new record not written. False when not written.
bool SavePlayerFile(int moon_id, const PlayerData& data);

// Restores `player` from the record of slot `moon_id`. A slot without a
// usable record (missing, or short, unreadable or not a file, which is then
// kept as "player.dat.bad") starts with the kit of the mode and a full
// jetpack, and its record is written at once. A record with values out of
// range is mended, kept aside and rewritten; a dead player stays dead.
void RestorePlayer(Player& player, int moon_id, bool creative);

// The record the death screen leaves: full health and suit, a full jetpack,
// the spawn point; the view and the inventory as they are.
PlayerData RespawnRecord(const Player& player);

// Enters slot `moon_id`: a new Moon whose player is restored from the slot
// (RestorePlayer, in the moon's mode); the first chunk patch is queued and
// the frame drives the loading.
std::unique_ptr<Moon> LoadMoon(int moon_id, MoonSettings moon_settings);

// Save & Quit (and closing the window): saves the player's record as it
// stands, then deletes the moon. Does nothing without a moon. The slot is
// on disk once SlotSaves::WaitFor(slot) returns.
void SaveAndLeaveMoon(std::unique_ptr<Moon> moon);

// The death screen's way out: saves the RespawnRecord, then deletes the moon.
void RespawnAndLeaveMoon(std::unique_ptr<Moon> moon);
