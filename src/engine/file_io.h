// file_io.h: the one way the game writes and reads its files. Writes go to a
// temporary file in the same folder that is renamed over the old one and the
// folder is synced, so a crash mid-write never leaves a torn file; reads are
// bounded by a size cap; a damaged file is set aside rather than overwritten.
// Safe on any thread as long as no two threads write the same path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// Writes `size` bytes to `path` through a temporary file and a rename.
// Returns false (and leaves any old file untouched) when it fails.
bool WriteFileAtomically(const std::filesystem::path& path, const void* data, size_t size);

// Makes the renames and removals done inside `folder` survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

// Reads a whole regular file of at most `max_size` bytes. Returns nothing when
// the file is missing, not a regular file, unreadable or larger than the cap.
std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path, size_t max_size);

// Renames a file that cannot be trusted to "<name>.bad" beside it and prints
// one line on stderr saying what happened. Returns whether it was kept; when
// it was not, the caller must leave the original in place (never overwrite it).
bool SetAsideDamagedFile(const std::filesystem::path& path);

// Removes the temporary files that WriteFileAtomically left behind in `folder`
// (and its subfolders when `include_subfolders`) when an earlier run was
// killed between creating one and renaming it. This process's own temporary
// files are left alone, so a write in flight is never disturbed.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, bool include_subfolders);
