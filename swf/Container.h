// The SWF container: the three-byte signature (FWS plain, CWS zlib, ZWS LZMA),
// the version and the claimed length, and the movie body after the eight-byte
// file header, inflated within bounds. A stream cut short yields what inflated.
#pragma once

#include "swf/Movie.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace show::swf {

struct ContainerBody {
    Compression compression = Compression::None;
    uint8_t version = 0;
    uint32_t fileLength = 0;
    std::vector<uint8_t> body;  // the bytes after the 8-byte file header
    bool cutShort = false;      // the compressed stream ended or broke early
};

struct ContainerResult {
    std::optional<ContainerBody> container;
    std::string error;  // "empty file", "not a SWF file"
};

ContainerResult OpenContainer(std::span<const uint8_t> bytes, uint32_t maxUncompressedBytes);

// zlib data inflated up to `maxBytes`; `complete` tells whether the stream
// reached its end cleanly. Shared by the container and the bitmap tags.
std::vector<uint8_t> InflateZlib(std::span<const uint8_t> compressed, size_t maxBytes, bool* complete = nullptr);

// Raw LZMA1 data with its 5-byte properties, inflated up to `maxBytes`.
std::vector<uint8_t> InflateLzma(std::span<const uint8_t> properties, std::span<const uint8_t> compressed,
                                 size_t maxBytes, bool* complete = nullptr);

}  // namespace show::swf
