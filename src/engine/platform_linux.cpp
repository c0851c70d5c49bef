// platform_linux.cpp: Linux answers for platform.h (the process table and the
// XDG base-directory rules). Main thread, start-up only.
#include "platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

fs::path ExecutablePath() {
    std::error_code ec;
    // The /proc/self/exe link is resolved; on any error the result is an empty path.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

namespace {

fs::path AbsoluteEnvPath(const char* name) {
    const char* value = std::getenv(name);
    // An empty or relative value is treated as unset.
    if (value == nullptr || value[0] != '/') return {};  // XDG: relative paths are invalid
    return fs::path(value);
}

fs::path PasswordDatabaseHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it gives no size, so a 16384-byte buffer is used instead.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A null result means the uid has no entry; a home that is not absolute is rejected too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_dir == nullptr || result->pw_dir[0] != '/')
        return {};
    return fs::path(result->pw_dir);
}

}  // namespace

fs::path UserDataRoot() {
    if (fs::path xdg = AbsoluteEnvPath("XDG_DATA_HOME"); !xdg.empty()) return xdg;
    fs::path home = AbsoluteEnvPath("HOME");
    // The password database is consulted only when HOME is unset or relative.
    if (home.empty()) home = PasswordDatabaseHome();
    if (home.empty()) return {};
    return home / ".local" / "share";
}

}  // namespace platform
