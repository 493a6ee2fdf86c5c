// Copying embedded media out of a container: into a file through the kernel or a
// bounded buffer, or into memory for pictures that are decoded from there.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "package/ScreenSaverFile.h"
#include "platform/FileCopy.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"

namespace show {

namespace {
// Throws instead of returning a negative descriptor, so callers can wrap the result at once; the
// caller owns it and has to close it.
int OpenContainerForReading(const std::string& container)
{
    const int fd = ::open(container.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + container);
    return fd;
}

// Whether [offset, offset + length) lies inside the file.
bool RangeFits(int fd, std::int32_t offset, std::int32_t length)
{
    struct stat info {};
    if (offset < 0 || length < 0 || ::fstat(fd, &info) != 0) return false;
    // Added in 64 bits, since two valid 32-bit values can overflow: 2000000000 + 2000000000
    // doesn't fit in an int32.
    return std::int64_t{offset} + std::int64_t{length} <= std::int64_t{info.st_size};
}
}  // namespace

std::string TScreenSaverFile::ExtractToFile(const std::string& container, const std::string& target,
                                            std::int32_t offset, std::int32_t length)
{
    // Opened before the target is touched, so a container that can't be opened throws while an
    // existing target is still there.
    const TFileDescriptor source(OpenContainerForReading(container));
    // Removing the old name makes the open below create a new file rather than overwrite content
    // shared through a hard link. O_NOFOLLOW makes that open fail if the name is a symbolic link.
    if (FileFound(target)) ::unlink(target.c_str());
    const TFileDescriptor copy(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (copy.Fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + target);
    if (!RangeFits(source.Fd, offset, length)) return {};
    if (!CopyRange(source.Fd, static_cast<std::uint64_t>(offset), copy.Fd, static_cast<std::uint64_t>(length)))
        return {};
    return target;
}

bool TScreenSaverFile::LoadToMemory(const std::string& container, TMemoryStream& memory, std::int32_t offset,
                                    std::int32_t length)
{
    const TFileDescriptor source(OpenContainerForReading(container));
    // The old content goes only after the container has opened; an exception from the open leaves
    // the stream as it was.
    memory.Data.clear();
    memory.Position = 0;
    if (!RangeFits(source.Fd, offset, length)) return false;
    memory.Data.resize(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < memory.Data.size()) {
        const ssize_t got = ::pread(source.Fd, memory.Data.data() + done, memory.Data.size() - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the length that RangeFits accepted. Position then tells
        // how many bytes are real, while Data keeps its full size with zeros behind them.
        if (got <= 0) {
            memory.Position = done;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    memory.Position = done;
    return true;
}

}  // namespace show
