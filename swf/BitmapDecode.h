// Pixel decoding for the bitmap tags, as pure functions: JPEG streams (with the
// movie's tables and without the stray end/start marker pairs some encoders
// write), the alpha plane of JPEG3/4, and the lossless colour-mapped, 15-bit
// and 32-bit formats. Every size is checked against the caller's pixel limit
// and against what the data can hold before memory is taken.
#pragma once

#include "swf/Movie.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace show::swf {

enum class PayloadKind : uint8_t { Jpeg, Png, Gif };
PayloadKind DetectPayload(std::span<const uint8_t> bytes);

// One JPEG stream from the tables (may be empty) and the image data: stray SOI
// and EOI markers before the scan are dropped, so tables + data and data with
// the erroneous FF D9 FF D8 header both decode.
std::vector<uint8_t> JoinJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> data);

struct DecodeOutcome {
    std::optional<Image> image;
    std::string problem;  // why there is no image, or what was odd about it
};

DecodeOutcome DecodeJpeg(std::span<const uint8_t> jpeg, uint32_t maxPixels);

// Multiplies the zlib-compressed alpha plane into a decoded (opaque) image.
// A short plane leaves the pixels it does not reach opaque.
bool ApplyAlphaPlane(Image& image, std::span<const uint8_t> zlibAlpha);

enum class LosslessFormat : uint8_t { ColorMapped = 3, Rgb15 = 4, Rgb32 = 5 };

struct LosslessHeader {
    uint8_t format = 0;
    uint16_t width = 0, height = 0;
    uint16_t colorTableSize = 0;  // entries, format 3 only
    bool withAlpha = false;       // DefineBitsLossless2
};

DecodeOutcome DecodeLossless(const LosslessHeader& header, std::span<const uint8_t> zlibData, uint32_t maxPixels);

}  // namespace show::swf
