// Where a show's media are. Every item, the background picture and the banner
// name their bytes by a stored name and a location code; one rule turns them
// into something to read, for every part of the system: -1 and -5 the stored
// path as it stands, -2 a name in the show's folder, 0 and up a byte range of
// the container that carries the show; any other code names nothing. A reader
// reads an embedded range in place, without copying it out first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

namespace show {

class TScreenSaverFile;
struct TItemRecord;

enum class TMediaPlace { Nowhere, File, Embedded };

// The two places a stored name is resolved against.
struct TMediaFolders {
    std::string ContainerPath;  // the file whose byte ranges are the embedded media
    std::string ExeFolder;      // the show's folder, for names stored relative to it
};

struct TMediaSource {
    TMediaPlace Place = TMediaPlace::Nowhere;
    std::string Path;           // File: the file to read; Embedded: the container
    std::int32_t Offset = 0;    // Embedded: where the bytes start in the container
    std::int32_t Length = 0;    // Embedded: how many bytes (checked when read)
    std::string StoredName;     // as stored: its plain name names a copy, its extension the format

    bool operator==(const TMediaSource&) const = default;
};

TMediaSource ResolveMedia(const std::string& storedName, std::int32_t position, std::int32_t size,
                          const TMediaFolders& folders);
TMediaSource ResolveMedia(const TItemRecord& item, const TMediaFolders& folders);

// The extension of a name (after the last "." that follows the last "/", "\"
// or ":"), lower-case and without its dot; empty when there is none.
std::string LowerExtension(const std::string& name);

// An open source's bytes: the whole file, or the embedded range of the
// container. Reads never leave them.
class TMediaReader {
public:
    // Throws std::system_error when the file cannot be opened or the range does
    // not lie inside the container, std::invalid_argument for a source that names nothing.
    explicit TMediaReader(const TMediaSource& source);

    std::uint64_t Size() const { return Length; }
    // Reads up to buffer.size() bytes at `position` of the media: the count
    // read, 0 at the end, -1 on a read error.
    std::int64_t ReadAt(std::uint64_t position, std::span<char> buffer) const;
    // The whole content; false when a read fails or the file ends early.
    bool ReadAll(std::string& bytes) const;

private:
    TFileDescriptor File;
    std::uint64_t Start = 0;
    std::uint64_t Length = 0;
};

// The whole content of a source in memory; false when it cannot be read
// (throws nothing).
bool ReadMedia(const TMediaSource& source, std::string& bytes);

// One embedded byte range of a package, named for messages.
struct TEmbeddedRange {
    std::string Label;  // "MediaList[2]", "MusicList[0]", "BackgroundImage" or "LogoImage"
    std::string Name;   // the stored file name
    std::int32_t Position = 0;
    std::int32_t Size = 0;
};

// Every embedded range the package refers to, in list order: the visual list,
// the music list, the background picture and the banner (the last two only
// when they are named).
std::vector<TEmbeddedRange> EmbeddedRanges(const TScreenSaverFile& package);

}  // namespace show
