// file_io.cpp: see file_io.h.
#include "file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path TemporaryNameFor(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return fs::path(path.string() + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++));
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, const void* data, size_t size) {
    const fs::path temp = TemporaryNameFor(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = (std::rename(temp.c_str(), path.c_str()) == 0);
    if (!ok) {
        std::error_code ec;
        fs::remove(temp, ec);
    }
    return ok;
}

std::optional<std::vector<uint8_t>> ReadFileCapped(const fs::path& path, size_t max_size) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes;
    constexpr size_t CHUNK = 64 * 1024;
    while (in) {
        const size_t old_size = bytes.size();
        if (old_size > max_size) return std::nullopt;
        bytes.resize(old_size + CHUNK);
        in.read(reinterpret_cast<char*>(bytes.data() + old_size), CHUNK);
        bytes.resize(old_size + static_cast<size_t>(in.gcount()));
    }
    if (in.bad() || bytes.size() > max_size) return std::nullopt;
    return bytes;
}
