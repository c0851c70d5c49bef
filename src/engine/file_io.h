// file_io.h: the one way the game writes and reads its files. Writes go to a
// temporary file in the same folder that is renamed over the old one, so a
// crash mid-write never leaves a torn file; reads are bounded by a size cap.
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

// Reads a whole regular file of at most `max_size` bytes. Returns nothing when
// the file is missing, not a regular file, unreadable or larger than the cap.
std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path, size_t max_size);
