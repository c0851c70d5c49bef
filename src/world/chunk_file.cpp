// chunk_file.cpp: see chunk_file.h.
#include "chunk_file.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "file_io.h"
#include "storage.h"

std::filesystem::path ChunkFilePath(int moon_id, uint64_t chunk_id) {
    return Storage::MoonFolder(moon_id) / "chunks" / (std::to_string(chunk_id) + ".chunk");
}

std::vector<uint8_t> EncodeChunkFile(const BlockID* blocks) {
    std::vector<uint8_t> records;
    records.reserve(16000);
    BlockID run_block = blocks[0];
    int run_count = 0;
    // Runs stop at 255 so the count fits its byte: 300 equal blocks a then one b give (255, a),
    // (45, a), (1, b). The first run starts at blocks[0], so no record has count 0.
    for (int i = 0; i < BLOCKS_IN_CHUNK; ++i) {
        if (blocks[i] == run_block && run_count < 255) {
            ++run_count;
            continue;
        }
        records.push_back(static_cast<uint8_t>(run_count));
        records.push_back(static_cast<uint8_t>(run_block));
        run_block = blocks[i];
        run_count = 1;
    }
    records.push_back(static_cast<uint8_t>(run_count));
    records.push_back(static_cast<uint8_t>(run_block));
    return records;
}

bool WriteChunkToDisk(const std::filesystem::path& path, const BlockID* blocks) {
    const std::vector<uint8_t> records = EncodeChunkFile(blocks);
    return WriteFileAtomically(path, records.data(), records.size());
}

bool DecodeChunkFile(const std::vector<uint8_t>& bytes, BlockID* blocks) {
    const size_t record_count = bytes.size() / 2;  // an odd last byte is ignored
    size_t filled = 0;
    // Runs past the chunk's last cell are cut there and later ones ignored.
    for (size_t r = 0; r < record_count && filled < BLOCKS_IN_CHUNK; ++r) {
        const size_t count = std::min<size_t>(bytes[2 * r], BLOCKS_IN_CHUNK - filled);
        const uint8_t block = bytes[2 * r + 1];
        // A zero-count record is skipped before its block byte is checked, so that byte is never
        // validated.
        if (count == 0) continue;
        if (!BlockIDIsValid(block)) return false;
        std::memset(blocks + filled, block, count);
        filled += count;
    }
    // Records covering fewer cells leave filled short and give false.
    return filled == BLOCKS_IN_CHUNK;
}

bool LoadChunkFromDisk(const std::filesystem::path& path, BlockID* blocks) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileCapped(path, MAX_CHUNK_FILE_SIZE);
    // A failed read yields an empty optional and false without decoding.
    return bytes && DecodeChunkFile(*bytes, blocks);
}
