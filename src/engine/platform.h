// platform.h: the two questions the game asks of the operating system: where
// the running executable is, and where the user's own data lives. Main thread,
// start-up only.
#pragma once

#include <filesystem>

namespace platform {

// Full path of the running executable; empty when the system will not say.
std::filesystem::path ExecutablePath();

// Per-user data root: $XDG_DATA_HOME, else $HOME/.local/share, else the home
// folder of the password database plus .local/share; empty when none is known.
std::filesystem::path UserDataRoot();

}  // namespace platform
