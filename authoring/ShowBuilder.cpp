/*
 * Computes where each part of a show will lie, records those places in the package, and then
 * writes the parts in that same order. Sizes are settled before any byte is written, because the
 * package stream that comes after the media must already hold the media's offsets. Placement and
 * copying both walk the plan's sources in order, which keeps the recorded offsets true. System
 * errors raised while writing are turned into TToolError, and the output takes its final name only
 * at the last step.
 */
#include "authoring/ShowBuilder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "package/ComplementedCodec.h"
#include "package/ScreenSaverFile.h"
#include "package/Trailer.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "authoring/ToolError.h"

namespace show {

namespace {
// Returns a descriptor the caller owns, never a negative one.
int OpenForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw TToolError("cannot open " + path + ": " + std::strerror(errno));
    return fd;
}

// Follows symbolic links, and refuses folders, pipes and devices because their reported size does
// not say how many bytes can be copied.
std::uint64_t FileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw TToolError("cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) throw TToolError(path + " is not a regular file");
    return static_cast<std::uint64_t>(info.st_size);
}

TToolError TooLarge(std::uint64_t bytes)
{
    return TToolError("the show would need offsets up to " + std::to_string(bytes) +
                      " bytes; a show's offsets end at 2 GiB (" + std::to_string(MaxContainerOffset) + " bytes)");
}

// Gives every source its offset after the player; every offset and length must
// fit the format's signed 32-bit fields. Returns the offset of the package stream.
std::vector<std::uint64_t> LayOut(const TShowPlan& plan, std::uint64_t playerSize, std::uint64_t& streamOffset)
{
    // With a player of 1000 bytes and sources of 300 and 50, the offsets are 1000 and 1300 and the
    // stream starts at 1350.
    std::vector<std::uint64_t> offsets;
    std::uint64_t end = playerSize;
    for (const TSourceFile& source : plan.Sources) {
        // Both numbers are bounded before they are added, so the 64-bit sum cannot wrap around.
        if (end > MaxContainerOffset || source.Size > MaxContainerOffset) throw TooLarge(end + source.Size);
        offsets.push_back(end);
        end += source.Size;
    }
    // The loop tests only where a source starts; this tests the end of the last one, and the
    // player's own size when there are no sources.
    if (end > MaxContainerOffset) throw TooLarge(end);
    streamOffset = end;
    return offsets;
}

// Completes each planned record and adds it to the package's list. The list is not emptied first,
// so a plan is meant to be built once.
void PlaceItems(std::vector<TPlannedItem>& items, const TShowPlan& plan, const std::vector<std::uint64_t>& offsets,
                TItemList& list)
{
    for (TPlannedItem& planned : items) {
        // A negative Source means the item is not embedded, and its record keeps the Position it
        // was planned with. Items that share a source get the same offset.
        if (planned.Source >= 0) {
            const auto source = static_cast<std::size_t>(planned.Source);
            planned.Record.Position = static_cast<std::int32_t>(offsets[source]);
            planned.Record.Size = static_cast<std::int32_t>(plan.Sources[source].Size);
        }
        list.Add() = planned.Record;
    }
}

// Does for a single picture what PlaceItems does for a list; with a negative index the three
// fields stay as they were.
void PlacePicture(int sourceIndex, const TShowPlan& plan, const std::vector<std::uint64_t>& offsets,
                  std::string& name, std::int32_t& position, std::int32_t& size)
{
    if (sourceIndex < 0) return;
    const TSourceFile& source = plan.Sources[static_cast<std::size_t>(sourceIndex)];
    name = source.Name;
    if (name.size() > MaxPackageStringLength) throw TToolError(source.Path + ": the file name is over 255 bytes");
    // The casts lose nothing, since LayOut has already refused larger offsets and sizes.
    position = static_cast<std::int32_t>(offsets[static_cast<std::size_t>(sourceIndex)]);
    size = static_cast<std::int32_t>(source.Size);
}

// Copies `length` bytes of `path` from `offset` on; `copiedBefore` counts the
// media bytes copied so far, which `progress` is told of after each step of
// the copy (a cancel leaves the copy there).
void Append(TAtomicFile& out, const std::string& path, std::uint64_t offset, std::uint64_t length,
            const TBuildProgress& progress, std::uint64_t total, std::uint64_t& copiedBefore)
{
    const TFileDescriptor input(OpenForReading(path));
    // The callback's count starts at zero for each file. With 300 bytes copied earlier and 50 of
    // this file done, progress is told 350.
    const std::uint64_t base = copiedBefore;
    const bool copied = out.CopyFrom(input.Fd, offset, length, [&](std::uint64_t done) {
        if (progress && !progress(base + done, total)) throw TBuildCancelled();
    });
    // A short copy must stop the build, because every later offset assumes the full length.
    if (!copied) throw TToolError("cannot copy " + path + " (did it change or shrink while the show was built?)");
    copiedBefore += length;
}
}  // namespace

void BuildShow(TShowPlan& plan, const std::string& playerPath, const std::string& outPath, const TBuildProgress& progress)
{
    const std::uint64_t playerSize = FileSize(playerPath);
    std::uint64_t streamOffset = 0;
    const std::vector<std::uint64_t> offsets = LayOut(plan, playerSize, streamOffset);

    TScreenSaverFile& package = *plan.Package;
    // Placement comes before SaveToBytes below, or the stream would be written without the
    // offsets.
    PlaceItems(plan.Media, plan, offsets, package.MediaList);
    PlaceItems(plan.Music, plan, offsets, package.MusicList);
    PlacePicture(plan.BackgroundSource, plan, offsets, package.BackgroundImage, package.BackgroundImagePosition,
                 package.BackgroundImageSize);
    PlacePicture(plan.LogoSource, plan, offsets, package.LogoImage, package.LogoImagePosition, package.LogoImageSize);

    try {
        TAtomicFile out(outPath, 0777);
        std::uint64_t mediaBytes = 0;
        for (const TSourceFile& source : plan.Sources) mediaBytes += source.Size;
        std::uint64_t copied = 0;
        // The player is copied without progress, and the counter is then reset, so that the
        // reported figures cover the media alone.
        Append(out, playerPath, 0, playerSize, {}, 0, copied);
        copied = 0;
        // A first report of zero lets the caller cancel before any media is copied, and gives a
        // show without media one report.
        if (progress && !progress(0, mediaBytes)) throw TBuildCancelled();
        for (const TSourceFile& source : plan.Sources)
            Append(out, source.Path, source.Offset, source.Size, progress, mediaBytes, copied);
        // By now the player and all sources have been written, which is exactly streamOffset
        // bytes, so the stream starts where the trailer will say.
        out.Write(package.SaveToBytes());
        out.Write(TrailerBytes(static_cast<std::uint32_t>(streamOffset)));
        out.MakeExecutable();
        // Must stay last: until this call the output is only the temporary file.
        out.Commit();
    } catch (const std::system_error& e) {
        throw TToolError(e.what());
    }
}

// Has no layout step, player or trailer; the package is saved with the positions it already holds.
void WritePackageFile(TScreenSaverFile& package, const std::string& outPath)
{
    try {
        TAtomicFile out(outPath);
        out.Write(package.SaveToBytes());
        out.Commit();
    } catch (const std::system_error& e) {
        throw TToolError(e.what());
    }
}

}  // namespace show
