#include "platform/FileSystem.h"

#include "platform/FileError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace show {

bool FileFound(const std::string& path)
{
    // A name from a show is a plain name here: "*", "?" and brackets are
    // ordinary characters, never a pattern to expand.
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

int OpenRegularFile(const std::string& path, int flags)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int OpenRegularFileOrThrow(const std::string& path, int flags)
{
    const int fd = OpenRegularFile(path, flags);
    if (fd >= 0) return fd;
    if (errno == EINVAL) throw std::runtime_error(path + " is not a regular file");
    throw std::system_error(errno, std::generic_category(), "cannot open " + path);
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;  // nothing there yet: a new file
    if ((info.st_mode & 0222) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

void RefuseReadOnlyFile(const std::string& path)
{
    if (IsReadOnlyFile(path)) throw TFileError(EACCES, path + " is read-only; it was not changed");
}

std::string ErrorReason(int error)
{
    std::string reason = std::strerror(error);
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}

TFileError FileFailure(int error, const std::string& action, const std::string& path)
{
    return TFileError(error, action + " " + path + ": " + ErrorReason(error));
}

std::string GetTempFolder()
{
    const char* configured = std::getenv("TMPDIR");
    std::string path = configured != nullptr && *configured != '\0' ? configured : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string NativePath(const std::string& storedName)
{
    std::string path = storedName;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string PlainFileName(const std::string& storedName)
{
    const auto separator = storedName.find_last_of("/\\:");
    std::string name = separator == std::string::npos ? storedName : storedName.substr(separator + 1);
    if (name.empty() || name == "." || name == "..") name = "media";
    for (char& c : name)  // a control character in a file name would reach every terminal that lists it
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return name;
}

namespace {
bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string Utf8Prefix(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes) return text;
    std::size_t cut = bytes;
    while (cut > 0 && IsUtf8Continuation(text[cut])) --cut;
    return text.substr(0, cut);
}
}  // namespace

std::string NumberedFileName(const std::string& plainName, int number)
{
    const std::string suffix = "-" + std::to_string(number);
    const auto dot = plainName.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;  // ".profile" is all stem
    std::string stem = hasExtension ? plainName.substr(0, dot) : plainName;
    std::string extension = hasExtension ? plainName.substr(dot) : std::string();
    if (suffix.size() + extension.size() >= MaxFileNameBytes) {  // an extension that leaves no room is part of the stem
        stem += extension;
        extension.clear();
    }
    return Utf8Prefix(stem, MaxFileNameBytes - suffix.size() - extension.size()) + suffix + extension;
}

std::string ResolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    return path;
}

TPrivateFolder::TPrivateFolder(const std::string& parent)
{
    std::string pattern = parent + "/" + PrivateFolderPrefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)  // mkdtemp makes the folder with mode 0700
        throw std::system_error(errno, std::generic_category(), "cannot create a private folder in " + parent);
    FolderPath = buffer.data();
    const std::string lock = FolderPath + "/" + PrivateFolderLockName;
    LockFd = ::open(lock.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (LockFd < 0 || ::flock(LockFd, LOCK_EX) != 0) {
        const int error = errno;
        if (LockFd >= 0) ::close(LockFd);
        std::error_code ignored;
        std::filesystem::remove_all(FolderPath, ignored);
        throw std::system_error(error, std::generic_category(), "cannot lock the private folder " + FolderPath);
    }
}

TPrivateFolder::~TPrivateFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(FolderPath, ignored);
    ::close(LockFd);  // the lock goes with the folder, never before it
}

namespace {
// Whether `name` in `parent` is this user's private folder left by a run that
// has ended: opened without following links, then its lock taken at once.
bool IsStalePrivateFolder(const std::string& parent, const std::string& name)
{
    const std::string path = parent + "/" + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat opened {};
    const bool same = ::fstat(folder, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
    const int lock = same ? ::openat(folder, PrivateFolderLockName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    ::close(folder);
    if (lock < 0) return false;  // no lock file: a run that is just starting
    const bool unheld = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
    ::close(lock);  // a run starting now makes a new folder; this one is not taken again
    return unheld;
}
}  // namespace

int RemoveStalePrivateFolders(const std::string& parent)
{
    DIR* listing = ::opendir(parent.c_str());
    if (listing == nullptr) return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.starts_with(PrivateFolderPrefix) && IsStalePrivateFolder(parent, name)) stale.push_back(name);
    }
    ::closedir(listing);
    int removed = 0;
    for (const std::string& name : stale) {
        std::error_code error;
        std::filesystem::remove_all(parent + "/" + name, error);  // links inside are removed, never followed
        if (!error) ++removed;
    }
    return removed;
}

}  // namespace show
