#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/FileError.h"
#include "platform/FileSystem.h"

namespace show {

namespace {
[[noreturn]] void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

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
}  // namespace

TAtomicFile::TAtomicFile(const std::string& target, mode_t newFileMode) : Target(target)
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

    const std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    Descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (Descriptor < 0) ThrowErrno("cannot create a file beside " + target);
    TempPath = buffer.data();
}

TAtomicFile::~TAtomicFile()
{
    if (Descriptor >= 0) ::close(Descriptor);
    if (!Committed) ::unlink(TempPath.c_str());
}

void TAtomicFile::Write(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(Descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) ThrowErrno("cannot write " + Target);
        done += static_cast<std::size_t>(put);
    }
}

void TAtomicFile::Commit()
{
    // Owner first: a change of owner clears the set-id bits that fchmod then restores.
    if (KeepsOwner && (Owner != ::geteuid() || Group != ::getegid())) {
        // Only root may give a file to another user; anyone may keep a group they belong to.
        if (::fchown(Descriptor, Owner, Group) != 0) (void)::fchown(Descriptor, static_cast<uid_t>(-1), Group);
    }
    if (::fchmod(Descriptor, Mode) != 0) ThrowErrno("cannot set the mode of " + Target);
    if (::fsync(Descriptor) != 0) ThrowErrno("cannot write " + Target);
    const int descriptor = Descriptor;
    Descriptor = -1;
    if (::close(descriptor) != 0) ThrowErrno("cannot write " + Target);
    if (::rename(TempPath.c_str(), Target.c_str()) != 0) ThrowErrno("cannot replace " + Target);
    Committed = true;
}

}  // namespace show
