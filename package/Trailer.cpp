/*
 * Reads and writes the trailer through the complemented codec's plain fields, in an order both
 * functions must share: stream offset, then signature.
 */
#include "package/Trailer.h"

#include <sys/stat.h>
#include <unistd.h>

#include "package/ComplementedCodec.h"
#include "package/ScreenSaverFile.h"

namespace show {

std::optional<std::uint32_t> ReadTrailer(int fd)
{
    struct stat info {};
    std::uint8_t trailer[TrailerSize] = {};
    // The size is checked first so that the read position cannot be negative.
    if (::fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(TrailerSize) ||
        ::pread(fd, trailer, TrailerSize, info.st_size - static_cast<off_t>(TrailerSize)) != static_cast<ssize_t>(TrailerSize))
        return std::nullopt;
    TMemorySource source({trailer, TrailerSize});
    TComplementedReader reader(source);
    std::uint32_t streamOffset = 0, signature = 0;
    reader.ReadPlain(streamOffset);
    reader.ReadPlain(signature);
    if (signature != TrailerSignature) return std::nullopt;
    // The offset is returned as stored, not compared with the file size, so a caller must bound
    // it.
    return streamOffset;
}

std::string TrailerBytes(std::uint32_t streamOffset)
{
    TComplementedWriter writer;
    writer.WritePlain(streamOffset);
    writer.WritePlain(TrailerSignature);
    return writer.TakeBytes();
}

}  // namespace show
