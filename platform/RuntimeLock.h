// Locks that all of one user's runs share, kept in the per-user runtime folder
// (XDG_RUNTIME_DIR): a lock is held by a run for as long as it lives, and the
// system lets it go when the run ends, however it ends.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace show {

// Held by the show that plays the music where several play at once (one per
// monitor under a screen-saver host, a preview beside a running screen saver).
// Its name is not that of a run's private folder, which start-up tidies away.
inline constexpr const char* MusicLockName = ".showplayer-music.lock";

namespace detail {
inline int OpenRuntimeLockFile(const char* name)
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || *folder == '\0') return -1;
    const std::string path = std::string(folder) + "/" + name;
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}
}  // namespace detail

// Takes the lock `name` in the runtime folder for the rest of the process;
// false when another run holds it (or there is no runtime folder to hold it in).
inline bool TakeRuntimeLock(const char* name)
{
    const int lock = detail::OpenRuntimeLockFile(name);
    if (lock < 0) return false;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return false;
    }
    return true;  // held until the process ends, when the system lets it go
}

// Whether a run holds the lock `name` now (false without a runtime folder).
// Takes nothing: a run started next may take it.
inline bool RuntimeLockIsHeld(const char* name)
{
    const int lock = detail::OpenRuntimeLockFile(name);
    if (lock < 0) return false;
    const bool held = ::flock(lock, LOCK_EX | LOCK_NB) != 0;
    ::close(lock);  // lets go of it if it was taken here
    return held;
}

}  // namespace show
