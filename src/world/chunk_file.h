// chunk_file.h: the chunk file format. A chunk file is a run-length list of
// 2-byte (count, block) records covering the 131072 blocks in storage order,
// each run at most 255 blocks. Called by a chunk's load task (reader, worker
// thread) and by the chunk manager (writer, main thread); never both on one
// file at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "block.h"
#include "constants.h"

// MOONS / "moon<moon_id>" / "chunks" / "<chunk_id>.chunk"
std::filesystem::path ChunkFilePath(int moon_id, uint64_t chunk_id);

// The largest file the writer can produce: one record per block.
constexpr size_t MAX_CHUNK_FILE_SIZE = 2 * static_cast<size_t>(BLOCKS_IN_CHUNK);

// The file's bytes for a chunk's 131072 blocks.
std::vector<uint8_t> EncodeChunkFile(const BlockID* blocks);

// Writes the whole file through a temporary file and a rename. False on failure.
bool WriteChunkToDisk(const std::filesystem::path& path, const BlockID* blocks);

// Fills all 131072 cells from a file's bytes and returns true, or returns
// false when they cannot be trusted: covering fewer than 131072 cells, or
// naming a block kind outside the table before the last cell. An odd last
// byte is ignored; runs past the last cell are cut there and later records
// ignored, as the format says. On false the array's contents are
// unspecified; the caller must fill it another way.
bool DecodeChunkFile(const std::vector<uint8_t>& bytes, BlockID* blocks);

// DecodeChunkFile of the file at `path`; false too when it is missing, not a
// regular file, unreadable or larger than MAX_CHUNK_FILE_SIZE.
bool LoadChunkFromDisk(const std::filesystem::path& path, BlockID* blocks);
