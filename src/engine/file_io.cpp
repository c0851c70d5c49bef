// file_io.cpp: see file_io.h.
#include "file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* TEMPORARY_MARK = ".tmp";

// "<name>.tmp<pid>_<n>": the process id tells a stale file from one in flight.
fs::path TemporaryNameFor(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return fs::path(path.string() + TEMPORARY_MARK + std::to_string(getpid()) + "_" + std::to_string(counter++));
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a temporary name of ours, or nothing for any other name.
std::optional<std::string_view> TemporaryOwner(std::string_view name) {
    const size_t mark = name.rfind(TEMPORARY_MARK);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    const std::string_view tail = name.substr(mark + std::char_traits<char>::length(TEMPORARY_MARK));
    const size_t split = tail.find('_');
    if (split == std::string_view::npos) return std::nullopt;
    const std::string_view pid = tail.substr(0, split);
    if (!AllDigits(pid) || !AllDigits(tail.substr(split + 1))) return std::nullopt;
    return pid;
}

bool IsStaleTemporaryFile(const fs::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) return false;
    const std::string name = entry.path().filename().string();
    const std::optional<std::string_view> owner = TemporaryOwner(name);
    return owner && *owner != std::to_string(getpid());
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

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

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
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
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

bool SetAsideDamagedFile(const fs::path& path) {
    fs::path aside = path;
    aside += ".bad";
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        std::fprintf(stderr, "%s is damaged and could not be set aside as %s (%s); left it in place\n", path.c_str(),
                     aside.c_str(), ec.message().c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    std::fprintf(stderr, "%s is damaged; kept it as %s\n", path.c_str(), aside.c_str());
    return true;
}

void RemoveStaleTemporaryFiles(const fs::path& folder, bool include_subfolders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!include_subfolders) it.disable_recursion_pending();
        std::error_code remove_ec;
        if (IsStaleTemporaryFile(*it)) fs::remove(it->path(), remove_ec);
    }
}
