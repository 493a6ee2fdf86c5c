/*
 * Opens a package file and writes byte strings to it at a position the object keeps itself,
 * reporting failures as exceptions.
 */
#include "package/PackageFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace show {

namespace {
int OpenPackageFile(const std::string& path, TPackageFileStream::TAccess access)
{
    return OpenRegularFileOrThrow(path, access == TPackageFileStream::TAccess::ReadWrite ? O_RDWR : O_RDONLY);
}
}  // namespace

TPackageFileStream::TPackageFileStream(const std::string& path, TAccess access)
    : Descriptor(OpenPackageFile(path, access)), Access(access)
{
}

std::uint64_t TPackageFileStream::Size() const
{
    // Asks the open descriptor, not the path, so the size belongs to this file even after a
    // rename.
    struct stat info {};
    if (::fstat(Descriptor.Fd, &info) != 0) throw std::system_error(errno, std::generic_category(), "fstat");
    return static_cast<std::uint64_t>(info.st_size);
}

void TPackageFileStream::Write(const std::string& bytes)
{
    if (!Writable()) throw std::system_error(EBADF, std::generic_category(), "the package file is open for reading only");
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may write less than asked: if 4 of 10 bytes go out, the next round writes 6 at
        // Position + 4.
        const ssize_t put = ::pwrite(Descriptor.Fd, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(Position + done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw std::system_error(errno, std::generic_category(), "cannot write the package");
        done += static_cast<std::size_t>(put);
    }
    // Moves only after the last byte, so a throw leaves Position at the start of the failed write.
    Position += done;
}

}  // namespace show
