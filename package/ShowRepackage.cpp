/*
 * Rebuilds a show from a kept prefix of the old file, the newly saved package stream and a trailer
 * pointing at it. The old trailer and the package's embedded ranges together decide how long that
 * prefix is, and the result is committed only once all three pieces are written.
 */
#include "package/ShowRepackage.h"

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "package/MediaSource.h"
#include "package/ScreenSaverFile.h"
#include "package/Trailer.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"

namespace show {

namespace {
// The end of the furthest embedded range the package refers to.
std::int64_t EmbeddedEnd(const TScreenSaverFile& package)
{
    // Sums are 64-bit so position plus size cannot overflow; a negative size counts as zero, and
    // no ranges give 0.
    std::int64_t end = 0;
    for (const TEmbeddedRange& range : EmbeddedRanges(package))
        end = std::max(end, std::int64_t{range.Position} + std::max(range.Size, 0));
    return end;
}
}  // namespace

void ReplacePackageInShow(const std::string& showPath, TScreenSaverFile& package)
{
    const std::string target = ResolvedPath(showPath);
    const TFileDescriptor show(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (!show.IsOpen()) throw std::system_error(errno, std::generic_category(), "cannot open " + showPath);
    const int fd = show.Fd;
    const std::optional<std::uint32_t> oldStream = ReadTrailer(fd);
    if (!oldStream) throw std::runtime_error(showPath + " is not a show: it does not end with a package trailer");
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw std::system_error(errno, std::generic_category(), "cannot read " + showPath);
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    // ReadTrailer succeeded, so the file holds at least a trailer and the subtraction does not
    // wrap.
    const std::uint64_t keep = std::min<std::uint64_t>(*oldStream, fileSize - TrailerSize);
    // With 1000 bytes, an 8-byte trailer and the old stream at 700, ranges ending at 600 cut at
    // 700; ranges ending at 900 cut at 992.
    const std::uint64_t cut = static_cast<std::uint64_t>(EmbeddedEnd(package)) <= keep ? keep : fileSize - TrailerSize;
    if (cut > MaxContainerOffset)
        throw std::runtime_error(showPath + ": the new package would start beyond the 2 GiB a show can address");
    TAtomicFile out(target);
    if (!out.CopyFrom(fd, 0, cut)) throw std::system_error(EIO, std::generic_category(), "cannot copy " + showPath);
    out.Write(package.SaveToBytes());
    out.Write(TrailerBytes(static_cast<std::uint32_t>(cut)));
    out.Commit();
}

}  // namespace show
