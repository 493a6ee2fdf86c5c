// Turns the bytes of a SWF file into a Movie: the container (FWS, CWS with
// zlib, ZWS with LZMA), the header, and every tag the engine plays; bitmaps are
// decoded here so that the first frame draws without further decoding. Bad
// input never throws past this interface: a damaged or truncated file yields
// what parsed, with notes.
#pragma once

#include "swf/Movie.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace show::swf {

// Bounds no file can push the parser past.
struct ParseLimits {
    uint32_t maxUncompressedBytes = 256u << 20;   // inflated movie
    uint32_t maxBitmapPixels = 64u << 20;         // per bitmap, width * height
    uint32_t maxSpriteNesting = 32;
    uint32_t maxShapeRecords = 1u << 20;          // edges and style changes per shape
    uint32_t maxVideoBytes = 128u << 20;          // VideoFrame payloads, all streams together
};

struct ParseOptions {
    ParseLimits limits;
    // Decodes a PNG or GIF payload of DefineBitsJPEG2/3 (the parser itself knows
    // JPEG and the lossless formats). Empty: such bitmaps are skipped with a note.
    std::function<std::optional<Image>(std::span<const uint8_t>)> decodeImage;
};

struct ParseResult {
    std::optional<Movie> movie;  // empty when the bytes are not a SWF at all
    std::string error;           // why, when there is no movie: "empty file", "not a SWF file", ...
};

ParseResult ParseMovie(std::span<const uint8_t> bytes, const ParseOptions& options = {});

}  // namespace show::swf
