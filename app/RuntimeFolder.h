// The per-user runtime folder the toolkit asks for (XDG_RUNTIME_DIR). Where a
// session provides none, the toolkit falls back to "<temp>/runtime-<user>" and
// warns on every start; the programs make that same folder themselves (mode
// 0700, checked to be this user's own real folder) and name it, so the fallback
// is quiet. A folder that fails the check is left to the toolkit to report.
// Locks that all of one user's runs share live there too (platform/RuntimeLock.h).
#pragma once

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/RuntimeLock.h"

namespace show {

inline void ProvideRuntimeFolder()
{
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given != nullptr && *given != '\0') return;
    const passwd* user = ::getpwuid(::geteuid());
    const std::string name = user != nullptr ? user->pw_name : std::to_string(::geteuid());
    const std::string folder = GetTempFolder() + "/runtime-" + name;
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 07777) != 0700)
        return;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace show
