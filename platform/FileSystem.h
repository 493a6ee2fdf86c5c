// Path handling for names that come from a show package, the system's
// temporary folder and the private folder into which a run copies embedded media.
#pragma once

#include <cstddef>
#include <string>

namespace show {

// True when `path` names an existing file or folder, taken literally ("*", "?"
// and "[" are plain characters in a name). Empty: false.
bool FileFound(const std::string& path);

// Opens `path` with `flags` (O_RDONLY, O_RDWR) only when it is a regular file:
// a FIFO or a device named by a show would block the open or never end. The
// descriptor closes on exec. -1 with errno set; EINVAL for what is not a regular file.
int OpenRegularFile(const std::string& path, int flags);

// True when `path` names a regular file (links followed).
bool IsRegularFile(const std::string& path);

// Opens a regular file for reading or throws: std::system_error when it cannot
// be opened, std::runtime_error ("... is not a regular file") for anything else.
int OpenRegularFileOrThrow(const std::string& path, int flags);

// True when the user may not write `path` (an existing file): no write
// permission for this user (access(W_OK)), a read-only file system, or no write
// bit at all in its mode (which root's access check would pass over).
bool IsReadOnlyFile(const std::string& path);

// Throws TFileError ("PATH is read-only; it was not changed") when
// IsReadOnlyFile(path); every writer of shows and package files asks this first.
void RefuseReadOnlyFile(const std::string& path);

// The system temporary folder ($TMPDIR, else /tmp) without a trailing separator
// (kept for "/").
std::string GetTempFolder();

// A stored name with "\" separators (as shows made elsewhere hold them) read
// with "/" as the separator.
std::string NativePath(const std::string& storedName);

// The last component of a stored name, after any "/", "\" or ":"; never empty,
// never "." or "..", control characters replaced with "_". A name from a
// package never decides where a file is written.
std::string PlainFileName(const std::string& storedName);

// The longest name a folder entry may have, in bytes.
inline constexpr std::size_t MaxFileNameBytes = 255;

// `plainName` with "-N" before its extension ("beach.jpg", 2: "beach-2.jpg"),
// the stem shortened (never inside a UTF-8 character) so that the whole name
// fits MaxFileNameBytes; the extension is kept where it fits beside the number.
std::string NumberedFileName(const std::string& plainName, int number);

// `path` with symbolic links resolved when it exists, else `path` itself, so a
// file replaced by rename stays where the link pointed.
std::string ResolvedPath(const std::string& path);

// A folder "showplayer-XXXXXX" created with mode 0700 inside `parent` for one
// run and removed with everything in it when the object goes. While it lives,
// the run holds a flock on the lock file inside it (PrivateFolderLockName), so a
// later start can tell the folder of a run that was killed from one in use.
class TPrivateFolder {
public:
    // Throws std::system_error when the folder cannot be made.
    explicit TPrivateFolder(const std::string& parent);
    ~TPrivateFolder();
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    const std::string& Path() const { return FolderPath; }
    // Where the copy of an embedded item named `storedName` goes.
    std::string CopyPath(const std::string& storedName) const { return FolderPath + "/" + PlainFileName(storedName); }

private:
    std::string FolderPath;
    int LockFd = -1;
};

inline constexpr const char* PrivateFolderPrefix = "showplayer-";
inline constexpr const char* PrivateFolderLockName = ".lock";

// Removes the private folders in `parent` left by runs that ended without
// cleaning up (SIGKILL, a crash): only real folders (lstat, no link followed)
// owned by this user, named like a private folder, whose lock file nobody holds.
// A folder in use by another run, or without a lock file yet, is left. Returns
// how many were removed.
int RemoveStalePrivateFolders(const std::string& parent);

}  // namespace show
