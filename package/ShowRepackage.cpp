#include "package/ShowRepackage.h"

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "package/ComplementedCodec.h"
#include "package/ScreenSaverFile.h"
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"

namespace show {

namespace {
// The end of the furthest embedded range the package refers to.
std::int64_t EmbeddedEnd(const TScreenSaverFile& package)
{
    std::int64_t end = 0;
    const auto include = [&](std::int32_t position, std::int32_t size) {
        if (position >= 0) end = std::max(end, std::int64_t{position} + std::max(size, 0));
    };
    for (const TItemList* list : {&package.MediaList, &package.MusicList})
        for (int i = 0; i < list->Count(); ++i) {
            TItemRecord item;
            list->Get(i, item);
            include(item.Position, item.Size);
        }
    if (!package.BackgroundImage.empty()) include(package.BackgroundImagePosition, package.BackgroundImageSize);
    if (!package.LogoImage.empty()) include(package.LogoImagePosition, package.LogoImageSize);
    return end;
}
}  // namespace

void ReplacePackageInShow(const std::string& showPath, TScreenSaverFile& package)
{
    const std::string target = ResolvedPath(showPath);
    const TFileDescriptor show(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (!show.IsOpen()) throw std::system_error(errno, std::generic_category(), "cannot open " + showPath);
    const int fd = show.Fd;
    struct stat info {};
    std::uint8_t trailer[TrailerSize] = {};
    const bool readable = ::fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(TrailerSize) &&
                          ::pread(fd, trailer, TrailerSize, info.st_size - static_cast<off_t>(TrailerSize)) ==
                              static_cast<ssize_t>(TrailerSize);
    TMemorySource trailerSource({trailer, TrailerSize});
    TComplementedReader trailerReader(trailerSource);
    std::uint32_t oldStream = 0, signature = 0;
    trailerReader.ReadPlain(oldStream);
    trailerReader.ReadPlain(signature);
    if (!readable || signature != TrailerSignature)
        throw std::runtime_error(showPath + " is not a show: it does not end with a package trailer");
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t keep = std::min<std::uint64_t>(oldStream, fileSize - TrailerSize);
    const std::uint64_t cut = static_cast<std::uint64_t>(EmbeddedEnd(package)) <= keep ? keep : fileSize - TrailerSize;
    if (cut > 0x7FFFFFFF)
        throw std::runtime_error(showPath + ": the new package would start beyond the 2 GiB a show can address");
    TAtomicFile out(target);
    if (!CopyRange(fd, 0, out.Fd(), cut)) throw std::system_error(EIO, std::generic_category(), "cannot copy " + showPath);
    out.Write(package.SaveToBytes());
    TComplementedWriter newTrailer;
    newTrailer.WritePlain(static_cast<std::uint32_t>(cut));
    newTrailer.WritePlain(TrailerSignature);
    out.Write(newTrailer.Bytes());
    out.Commit();
}

}  // namespace show
