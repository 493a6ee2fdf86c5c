// TAtomicFile: the new file (unnamed where possible), its owner and mode, the
// step that names it and the rename over the target.
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/FileCopy.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

namespace show {

namespace {
// Leaves room in a folder entry for "." before and ".XXXXXX" after the target's name.
constexpr std::size_t MaxHiddenStem = MaxFileNameBytes - 8;

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hidden name beside the target: ".NAME." before six more characters.
std::string HiddenPrefix(const std::string& folder, const std::string& target)
{
    std::string name = NameOf(target);
    if (name.size() > MaxHiddenStem) name.resize(MaxHiddenStem);
    return folder + "/." + name + ".";
}

// The process's umask, read without changing it (umask(2) can only swap it,
// which would race with other threads creating files).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

bool NamedFileForced()
{
    const char* choice = std::getenv("SHOW_TEMP_FILE");
    return choice != nullptr && std::string(choice) == "named";
}

// Errors of the file being written (as opposed to the source being read).
bool IsWriteSideError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO || error == EROFS;
}
}  // namespace

TAtomicFile::TAtomicFile(const std::string& target, mode_t newFileMode) : Target(target), Folder(FolderOf(target))
{
    RefuseReadOnlyFile(target);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        Mode = existing.st_mode & 07777;
        Owner = existing.st_uid;
        Group = existing.st_gid;
        KeepsOwner = true;
    } else {
        Mode = newFileMode & ~CurrentUmask();
    }
    if (!NamedFileForced()) Descriptor = ::open(Folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (Descriptor < 0) CreateNamed();  // the file system has no unnamed files
}

void TAtomicFile::CreateNamed()
{
    const std::string pattern = HiddenPrefix(Folder, Target) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    Descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (Descriptor < 0) throw FileFailure(errno, "cannot create a file beside", Target);
    TempPath = buffer.data();
    RemovedOnSignal = std::make_unique<TRemoveOnSignal>(TempPath);
}

TAtomicFile::~TAtomicFile()
{
    if (Descriptor >= 0) ::close(Descriptor);
    if (!Committed && !TempPath.empty()) ::unlink(TempPath.c_str());
}

void TAtomicFile::Write(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(Descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw FileFailure(errno, "cannot write", Target);
        done += static_cast<std::size_t>(put);
    }
}

bool TAtomicFile::CopyFrom(int source, std::uint64_t offset, std::uint64_t length,
                           const std::function<void(std::uint64_t)>& progress)
{
    errno = 0;
    if (CopyRange(source, offset, Descriptor, length, progress)) return true;
    if (IsWriteSideError(errno)) throw FileFailure(errno, "cannot write", Target);
    return false;
}

// An unnamed file gets a hidden name beside the target (linkat through its
// /proc/self/fd entry, or AT_EMPTY_PATH where /proc is missing); the name is
// registered for removal on a signal before it exists.
void TAtomicFile::GiveName()
{
    if (!TempPath.empty()) return;
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device entropy;
    std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
    const std::string procEntry = "/proc/self/fd/" + std::to_string(Descriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = HiddenPrefix(Folder, Target);
        for (int i = 0; i < 6; ++i) name.push_back(Letters[letter(entropy)]);
        auto guard = std::make_unique<TRemoveOnSignal>(name);
        int linked = ::linkat(AT_FDCWD, procEntry.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) linked = ::linkat(Descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            TempPath = name;
            RemovedOnSignal = std::move(guard);
            return;
        }
        if (errno != EEXIST) throw FileFailure(errno, "cannot create a file beside", Target);
    }
    throw FileFailure(EEXIST, "cannot create a file beside", Target);
}

void TAtomicFile::Commit()
{
    // Owner first: a change of owner clears the set-id bits that fchmod then restores.
    if (KeepsOwner && (Owner != ::geteuid() || Group != ::getegid())) {
        // Only root may give a file to another user; anyone may keep a group they belong to.
        if (::fchown(Descriptor, Owner, Group) != 0) (void)::fchown(Descriptor, static_cast<uid_t>(-1), Group);
    }
    if (::fchmod(Descriptor, Mode) != 0) throw FileFailure(errno, "cannot set the mode of", Target);
    if (::fsync(Descriptor) != 0) throw FileFailure(errno, "cannot write", Target);
    GiveName();
    const int descriptor = Descriptor;
    Descriptor = -1;
    if (::close(descriptor) != 0) throw FileFailure(errno, "cannot write", Target);
    if (::rename(TempPath.c_str(), Target.c_str()) != 0) throw FileFailure(errno, "cannot replace", Target);
    Committed = true;
    RemovedOnSignal.reset();
}

}  // namespace show
