// file_io.cpp: see file_io.h.
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TEMPORARY_MARK = ".tmp";
constexpr std::string_view LEFTOVER_MARK = ".removing";

// "<name><mark><pid>_<n>": the process id tells a stale file from one in flight.
fs::path RunOwnedNameFor(const fs::path& path, std::string_view mark) {
    // Shared by every thread, so two writes to the same path in this process never pick the same
    // temporary name.
    static std::atomic<unsigned> counter{0};
    return fs::path(path.string() + std::string(mark) + std::to_string(getpid()) + "_" + std::to_string(counter++));
}

bool AllDigits(std::string_view text) {
    // An empty text counts as not all digits.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a name of ours made with `mark_text`, or nothing for any
// other name.
std::optional<std::string_view> RunOwner(std::string_view name, std::string_view mark_text) {
    // The last occurrence of the mark is the one that counts. A mark at the very start, with no
    // name before it, is not one of ours. For example, "c.bin.tmp4211_7" gives the owner "4211".
    const size_t mark = name.rfind(mark_text);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    const std::string_view tail = name.substr(mark + mark_text.size());
    const size_t split = tail.find('_');
    if (split == std::string_view::npos) return std::nullopt;
    const std::string_view pid = tail.substr(0, split);
    if (!AllDigits(pid) || !AllDigits(tail.substr(split + 1))) return std::nullopt;
    return pid;
}

// A name made with `mark` by a run other than this one.
bool IsStale(const fs::path& path, std::string_view mark) {
    const std::string name = path.filename().string();
    const std::optional<std::string_view> owner = RunOwner(name, mark);
    // Compared as text with this process's id, so only names made by another run count as stale.
    return owner && *owner != std::to_string(getpid());
}

bool IsStaleTemporaryFile(const fs::directory_entry& entry) {
    std::error_code ec;
    // Only a regular file can be stale. An error while checking the type counts as not stale.
    return entry.is_regular_file(ec) && IsStale(entry.path(), TEMPORARY_MARK);
}

// Read with acquire and set with release, so a hook set on one thread is seen whole by a writer on
// another.
std::atomic<RenameHook> rename_hook{nullptr};

void TellRenameHook(const fs::path& renamed_to, RenameMoment moment) {
    if (const RenameHook hook = rename_hook.load(std::memory_order_acquire)) hook(renamed_to, moment);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // Any negative return ends the write with false. A short write continues from where it
        // stopped.
        if (n < 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes the bytes to a temporary file beside `path`, syncs it and renames it
// over `path`: afterwards the new content survives a power cut once the
// folder is synced. False (and the old file untouched) on failure.
bool ReplaceThroughTemporary(const fs::path& path, const uint8_t* bytes, size_t size) {
    // The temporary file sits beside the target, so the rename stays inside one file system and
    // replaces the target in one step.
    const fs::path temp = RunOwnedNameFor(path, TEMPORARY_MARK);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes, size);
    // fsync before the rename, so the name never points at content that is not yet on disk. fsync
    // and close are still attempted after a failed write, so the descriptor is always closed.
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        std::error_code ec;
        RenameFile(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::error_code ec;
        // A failed attempt leaves no temporary file of this run behind.
        fs::remove(temp, ec);
    }
    return ok;
}

// Everything up to one byte past the cap, so a file that grew since its size
// was read still shows as too large.
std::optional<std::vector<uint8_t>> ReadAll(int fd, size_t max_size) {
    std::vector<uint8_t> bytes;
    constexpr size_t BLOCK = 64 * 1024;
    for (;;) {
        const size_t old_size = bytes.size();
        if (old_size > max_size) return std::nullopt;
        // Never asks for more than max_size + 1 bytes in total. For example, with a cap of 100 the
        // first read asks for 101 bytes; if all 101 arrive, the next pass sees 101 > 100 and gives
        // up.
        bytes.resize(old_size + std::min(BLOCK, max_size + 1 - old_size));
        const ssize_t n = ::read(fd, bytes.data() + old_size, bytes.size() - old_size);
        if (n < 0) return std::nullopt;
        bytes.resize(old_size + static_cast<size_t>(n));
        // A read of 0 bytes is the end of the file.
        if (n == 0) return bytes;
    }
}

}  // namespace

void SetRenameHook(RenameHook hook) { rename_hook.store(hook, std::memory_order_release); }

void RenameFile(const fs::path& from, const fs::path& to, std::error_code& error) {
    // The hook is told on both sides even when the rename fails.
    TellRenameHook(to, RenameMoment::BEFORE);
    fs::rename(from, to, error);
    TellRenameHook(to, RenameMoment::AFTER);
}

void SyncFolder(const fs::path& folder) {
    // A path with no folder part means the current directory. A folder that cannot be opened is
    // not synced, and nothing reports it.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteFileAtomically(const fs::path& path, const void* data, size_t size) {
    if (!ReplaceThroughTemporary(path, static_cast<const uint8_t*>(data), size)) return false;
    // The folder sync makes the rename itself survive a power cut.
    SyncFolder(path.parent_path());
    return true;
}

std::vector<fs::path> WriteFilesSyncedOnce(std::vector<FileToWrite> files) {
    std::vector<fs::path> failed;
    for (FileToWrite& file : files) {
        const std::vector<uint8_t> bytes = file.bytes();
        const int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Written straight to the final name with no fsync of its own; the single syncfs below
        // covers every file.
        bool ok = fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
        if (fd >= 0) ok = (::close(fd) == 0) && ok;
        if (!ok) failed.push_back(file.path);
    }
    if (files.empty()) return failed;
    const fs::path folder = files.front().path.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs flushes the whole file system holding the first file's folder. This covers the batch
    // only where every file shares that file system. An empty batch skips the sync.
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) failed.push_back(folder);
    return failed;
}

std::vector<fs::path> WriteFilesAtomically(std::vector<FileToWrite> files, unsigned threads) {
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::vector<fs::path> failed;
    std::set<fs::path> folders;
    const auto write_some = [&] {
        // Each thread claims the next unwritten index until none is left, so every file is written
        // exactly once whatever the thread count.
        for (size_t i = next++; i < files.size(); i = next++) {
            const std::vector<uint8_t> bytes = files[i].bytes();
            const bool ok = ReplaceThroughTemporary(files[i].path, bytes.data(), bytes.size());
            // The lock guards `failed` and `folders`, which every writer fills.
            std::lock_guard lock(mutex);
            if (ok)
                folders.insert(files[i].path.parent_path());
            else
                failed.push_back(files[i].path);
        }
    };
    std::vector<std::thread> writers;
    // The calling thread is one of the writers, so only min(threads, files) - 1 threads are
    // started. For example, 8 threads and 3 files start 2 threads. 0 or 1 starts none, and the
    // caller writes everything.
    for (unsigned t = 1; t < std::min<size_t>(threads, files.size()); ++t) writers.emplace_back(write_some);
    write_some();
    for (std::thread& writer : writers) writer.join();
    // Folders are synced only after every writer is joined, so each sync follows the last rename
    // in its folder. The set syncs each folder once.
    for (const fs::path& folder : folders) SyncFolder(folder);
    return failed;
}

// Only a regular file is read: anything else (a FIFO, a device) is refused
// before a read could wait on it.
std::optional<std::vector<uint8_t>> ReadFileCapped(const fs::path& path, size_t max_size) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, so the type check below can
    // refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info{};
    std::optional<std::vector<uint8_t>> bytes;
    // The size from fstat turns away a file that is already too large; ReadAll's own cap catches
    // one that grows while being read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= max_size)
        bytes = ReadAll(fd, max_size);
    ::close(fd);
    return bytes;
}

bool SetAsideDamagedFile(const fs::path& path, bool report_failure) {
    fs::path aside = path;
    aside += ".bad";
    std::error_code ec;
    // fs::rename replaces an earlier ".bad" file of the same name.
    RenameFile(path, aside, ec);
    if (ec) {
        if (report_failure)
            std::fprintf(stderr, "%s is damaged and could not be set aside as %s (%s); left it in place\n", path.c_str(),
                     aside.c_str(), ec.message().c_str());
        return false;
    }
    // The folder is synced so the move aside outlasts a crash.
    SyncFolder(path.parent_path());
    std::fprintf(stderr, "%s is damaged; kept it as %s\n", path.c_str(), aside.c_str());
    return true;
}

bool IsTemporaryFile(const fs::path& path) {
    return RunOwner(path.filename().string(), TEMPORARY_MARK).has_value();
}

bool RemoveFolderAtomically(const fs::path& folder, std::error_code& error) {
    error.clear();
    const fs::path leftover = RunOwnedNameFor(folder, LEFTOVER_MARK);
    RenameFile(folder, leftover, error);
    if (error) {
        // A folder that is already missing counts as removed, and its error is cleared. Any other
        // rename failure returns false with the error kept.
        const bool absent = error == std::errc::no_such_file_or_directory;
        if (absent) error.clear();
        return absent;
    }
    // The rename is made durable before the contents go, so a kill during remove_all leaves a
    // leftover rather than a partial folder.
    SyncFolder(folder.parent_path());
    fs::remove_all(leftover, error);
    // True even when remove_all failed: the folder is gone from its name, and `error` keeps why
    // the leftover stayed.
    return true;
}

void RemoveStaleFolderLeftovers(const fs::path& parent) {
    std::error_code ec;
    // Iteration stops at the first error. Failed removals are ignored.
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code remove_ec;
        if (IsStale(it->path(), LEFTOVER_MARK)) fs::remove_all(it->path(), remove_ec);
    }
}

void RemoveStaleTemporaryFiles(const fs::path& folder, bool include_subfolders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // Without subfolders, descending into each directory entry is called off before the
        // iterator moves on, so only `folder` itself is scanned.
        if (!include_subfolders) it.disable_recursion_pending();
        std::error_code remove_ec;
        if (IsStaleTemporaryFile(*it)) fs::remove(it->path(), remove_ec);
    }
}
