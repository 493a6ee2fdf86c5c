/*
 * Turns a stored name and location code into a source, then reads that source's bytes through a
 * positioned reader. ResolveMedia only does the mapping and touches no file content; opening and
 * range checking wait until a TMediaReader is built. The reader maps media positions onto file
 * positions, so whole files and embedded ranges are read by the same code. ReadMedia wraps this
 * and turns exceptions into false, while EmbeddedRanges lists a package's ranges without checking
 * them.
 */
#include "package/MediaSource.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "package/ItemList.h"
#include "package/ScreenSaverFile.h"
#include "platform/FileSystem.h"
#include "platform/ShowFolders.h"

namespace show {

namespace {
std::uint64_t FileSize(int fd, const std::string& path)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    return static_cast<std::uint64_t>(info.st_size);
}
}  // namespace

TMediaSource ResolveMedia(const std::string& storedName, std::int32_t position, std::int32_t size,
                          const TMediaFolders& folders)
{
    TMediaSource source;
    source.StoredName = storedName;
    switch (position) {
    case LocationFullPath:
    case LocationPathKept:
        source.Place = TMediaPlace::File;
        source.Path = NativePath(storedName);
        break;
    case LocationExeRelative:
        source.Place = TMediaPlace::File;
        source.Path = ExeRelativePath(folders.ExeFolder, storedName);
        break;
    default:
        // Place stays Nowhere here, for example for -3, and only StoredName is set. Codes from 0
        // up fall through to the embedded case, where the code itself is the byte offset.
        if (position < 0) break;  // a code that names no place
        source.Place = TMediaPlace::Embedded;
        source.Path = folders.ContainerPath;
        source.Offset = position;
        source.Length = size;
        break;
    }
    return source;
}

TMediaSource ResolveMedia(const TItemRecord& item, const TMediaFolders& folders)
{
    return ResolveMedia(item.FileName, item.Position, item.Size, folders);
}

std::string LowerExtension(const std::string& name)
{
    const std::string withDot = DeriveExtension(name);
    if (withDot.empty()) return {};
    std::string extension = withDot.substr(1);
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 become where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The file is opened in the initializer list, before the body can reject anything. A source
// without a place therefore gets descriptor -1 there, and the body throws.
TMediaReader::TMediaReader(const TMediaSource& source)
    : File(source.Place == TMediaPlace::Nowhere ? -1 : OpenRegularFileOrThrow(source.Path, O_RDONLY))
{
    if (source.Place == TMediaPlace::Nowhere) throw std::invalid_argument("the media has no location");
    const std::uint64_t fileSize = FileSize(File.Fd, source.Path);
    if (source.Place == TMediaPlace::File) {
        Length = fileSize;
        return;
    }
    // The signs are tested first, since a negative value cast to unsigned would become huge and
    // the sum could wrap back into range.
    const bool fits = source.Offset >= 0 && source.Length >= 0 &&
                      std::uint64_t(source.Offset) + std::uint64_t(source.Length) <= fileSize;
    if (!fits)
        throw std::system_error(ERANGE, std::generic_category(),
                                std::to_string(source.Length) + " bytes at offset " + std::to_string(source.Offset) +
                                    " are not inside " + source.Path);
    Start = static_cast<std::uint64_t>(source.Offset);
    Length = static_cast<std::uint64_t>(source.Length);
}

std::int64_t TMediaReader::ReadAt(std::uint64_t position, std::span<char> buffer) const
{
    if (position >= Length) return 0;
    // Cuts the request at the end of the media, not of the file, so an embedded range never yields
    // the container bytes behind it. With Start 1000 and Length 500, 100 bytes asked at 450 become
    // 50 bytes read from file offset 1450.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), Length - position));
    for (;;) {
        const ssize_t got = ::pread(File.Fd, buffer.data(), wanted, static_cast<off_t>(Start + position));
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

bool TMediaReader::ReadAll(std::string& bytes) const
{
    // Sized up front, so after a failed read the string still has the full length with zeros at
    // its tail; callers have to go by the result, not by the size.
    bytes.resize(static_cast<std::size_t>(Length));
    std::uint64_t done = 0;
    while (done < Length) {
        const std::int64_t got = ReadAt(done, std::span<char>(bytes.data() + done, bytes.size() - done));
        // Zero before Length is reached means the file became shorter after it was opened, and
        // stopping here also keeps the loop from spinning.
        if (got <= 0) return false;
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool ReadMedia(const TMediaSource& source, std::string& bytes)
{
    bytes.clear();
    if (source.Place == TMediaPlace::Nowhere) return false;
    try {
        // The constructor throws for a missing file or a bad range; the handler below turns that
        // into the same false as a failed read.
        return TMediaReader(source).ReadAll(bytes);
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<TEmbeddedRange> EmbeddedRanges(const TScreenSaverFile& package)
{
    std::vector<TEmbeddedRange> ranges;
    const std::pair<const char*, const TItemList*> lists[] = {{"MediaList", &package.MediaList},
                                                              {"MusicList", &package.MusicList}};
    for (const auto& [listName, list] : lists) {
        // The label takes the index in the whole list, not among embedded items: if only items 0
        // and 2 are embedded, the labels end in [0] and [2].
        for (int i = 0; i < list->Count(); ++i) {
            TItemRecord item;
            list->Get(i, item);
            if (item.IsEmbedded())
                ranges.push_back({std::string(listName) + "[" + std::to_string(i) + "]", item.FileName, item.Position, item.Size});
        }
    }
    // Position 0 is a valid embedded offset, so the position alone can't show that there is no
    // picture; the empty name does.
    if (!package.BackgroundImage.empty() && package.BackgroundImagePosition >= 0)
        ranges.push_back({"BackgroundImage", package.BackgroundImage, package.BackgroundImagePosition, package.BackgroundImageSize});
    if (!package.LogoImage.empty() && package.LogoImagePosition >= 0)
        ranges.push_back({"LogoImage", package.LogoImage, package.LogoImagePosition, package.LogoImageSize});
    return ranges;
}

}  // namespace show
