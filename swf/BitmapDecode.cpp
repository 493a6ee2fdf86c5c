// JPEG (TurboJPEG), alpha planes and the lossless formats into premultiplied
// 0xAARRGGBB pixels.
#include "swf/BitmapDecode.h"

#include "swf/Container.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace show::swf {
namespace {

// zlib cannot expand data by more than about 1032 times: a size field claiming
// more than that is not backed by the tag and is refused before allocation.
constexpr uint64_t MaxZlibExpansion = 1032;
// A JPEG needs at least one bit per 8x8 luma block: no stream of n bytes holds
// more than n * 8 * 64 pixels.
constexpr uint64_t MaxJpegPixelsPerByte = 8 * 64;

uint32_t Premultiply(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    auto scale = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return static_cast<uint32_t>(a) << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

// Already premultiplied data may still carry a channel above its alpha: held to it.
uint32_t ClampPremultiplied(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(std::min(r, a)) << 16 |
           static_cast<uint32_t>(std::min(g, a)) << 8 | std::min(b, a);
}

struct TjHandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

bool IsStandaloneMarker(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

PayloadKind DetectPayload(std::span<const uint8_t> bytes)
{
    static constexpr uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::equal(std::begin(PngSignature), std::end(PngSignature), bytes.begin()))
        return PayloadKind::Png;
    if (bytes.size() >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8')
        return PayloadKind::Gif;
    return PayloadKind::Jpeg;
}

std::vector<uint8_t> JoinJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> data)
{
    std::vector<uint8_t> joined{0xFF, 0xD8};
    // Copies the marker segments of one part, without SOI/EOI; true once the
    // scan was reached (the rest of that part is copied whole).
    auto copySegments = [&joined](std::span<const uint8_t> part) {
        size_t i = 0;
        while (i + 1 < part.size()) {
            if (part[i] != 0xFF) return false;  // not a marker where one should be: stop here
            const uint8_t marker = part[i + 1];
            if (marker == 0xFF) {
                ++i;  // fill byte
                continue;
            }
            if (marker == 0xD8 || marker == 0xD9 || IsStandaloneMarker(marker)) {
                i += 2;
                continue;
            }
            if (i + 4 > part.size()) return false;
            const size_t length = static_cast<size_t>(part[i + 2]) << 8 | part[i + 3];
            if (marker == 0xDA) {
                joined.insert(joined.end(), part.begin() + static_cast<ptrdiff_t>(i), part.end());
                return true;
            }
            const size_t end = std::min(part.size(), i + 2 + length);
            joined.insert(joined.end(), part.begin() + static_cast<ptrdiff_t>(i),
                          part.begin() + static_cast<ptrdiff_t>(end));
            i = end;
        }
        return false;
    };
    copySegments(tables);
    if (!copySegments(data)) joined.insert(joined.end(), {0xFF, 0xD9});
    return joined;
}

DecodeOutcome DecodeJpeg(std::span<const uint8_t> jpeg, uint32_t maxPixels)
{
    std::unique_ptr<void, TjHandleDeleter> handle(tjInitDecompress());
    if (!handle) return {std::nullopt, "the JPEG decoder could not start"};
    auto* data = const_cast<unsigned char*>(jpeg.data());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
        return {std::nullopt, "a JPEG bitmap could not be read"};
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (width <= 0 || height <= 0 || pixels > maxPixels || pixels > jpeg.size() * MaxJpegPixelsPerByte)
        return {std::nullopt, "a JPEG bitmap larger than its data or the limit skipped"};
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, 0xFF000000u);
    // BGRA bytes in memory are 0xAARRGGBB words on this little-endian layout.
    const int status = tjDecompress2(handle.get(), data, size, reinterpret_cast<unsigned char*>(image.pixels.data()),
                                     width, width * 4, height, TJPF_BGRA, 0);
    if (status != 0 && tjGetErrorCode(handle.get()) != TJERR_WARNING)
        return {std::nullopt, "a JPEG bitmap failed to decode"};
    return {std::move(image), status != 0 ? "a damaged JPEG bitmap decoded in part" : ""};
}

bool ApplyAlphaPlane(Image& image, std::span<const uint8_t> zlibAlpha)
{
    bool complete = false;
    const std::vector<uint8_t> alpha = InflateZlib(zlibAlpha, image.pixels.size(), &complete);
    for (size_t i = 0; i < alpha.size(); ++i) {
        const uint32_t p = image.pixels[i];
        image.pixels[i] = Premultiply(alpha[i], static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                      static_cast<uint8_t>(p));
    }
    return alpha.size() == image.pixels.size();
}

DecodeOutcome DecodeLossless(const LosslessHeader& header, std::span<const uint8_t> zlibData, uint32_t maxPixels)
{
    const uint64_t width = header.width, height = header.height;
    const uint64_t pixels = width * height;
    if (pixels == 0) return {std::nullopt, "an empty lossless bitmap skipped"};
    if (pixels > maxPixels) return {std::nullopt, "a lossless bitmap larger than the limit skipped"};

    uint64_t rowBytes = 0, paletteBytes = 0;
    const uint64_t entryBytes = header.withAlpha ? 4 : 3;
    switch (static_cast<LosslessFormat>(header.format)) {
    case LosslessFormat::ColorMapped:
        rowBytes = (width + 3) & ~uint64_t{3};
        paletteBytes = header.colorTableSize * entryBytes;
        break;
    case LosslessFormat::Rgb15:
        rowBytes = (width * 2 + 3) & ~uint64_t{3};
        break;
    case LosslessFormat::Rgb32:
        rowBytes = width * 4;
        break;
    default:
        return {std::nullopt, "a lossless bitmap of an unknown format skipped"};
    }
    const uint64_t expected = paletteBytes + rowBytes * height;
    if (expected > zlibData.size() * MaxZlibExpansion + 64)
        return {std::nullopt, "a lossless bitmap larger than its data skipped"};

    bool complete = false;
    const std::vector<uint8_t> data = InflateZlib(zlibData, expected, &complete);
    if (data.size() < paletteBytes) return {std::nullopt, "a lossless bitmap's data is cut short"};

    Image image;
    image.width = header.width;
    image.height = header.height;
    image.pixels.assign(pixels, 0);
    auto at = [&data](uint64_t offset) -> uint8_t { return offset < data.size() ? data[offset] : 0; };
    for (uint64_t y = 0; y < height; ++y) {
        const uint64_t row = paletteBytes + y * rowBytes;
        if (row >= data.size()) break;  // a short stream leaves the rest transparent
        for (uint64_t x = 0; x < width; ++x) {
            uint32_t& out = image.pixels[y * width + x];
            switch (static_cast<LosslessFormat>(header.format)) {
            case LosslessFormat::ColorMapped: {
                const uint64_t index = at(row + x);
                if (index >= header.colorTableSize) break;
                const uint64_t entry = index * entryBytes;
                const uint8_t r = at(entry), g = at(entry + 1), b = at(entry + 2);
                out = header.withAlpha ? ClampPremultiplied(at(entry + 3), r, g, b) : Premultiply(255, r, g, b);
                break;
            }
            case LosslessFormat::Rgb15: {
                const uint32_t v = static_cast<uint32_t>(at(row + 2 * x)) << 8 | at(row + 2 * x + 1);
                auto expand = [](uint32_t c5) { return static_cast<uint8_t>(c5 << 3 | c5 >> 2); };
                out = Premultiply(255, expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
                break;
            }
            case LosslessFormat::Rgb32: {
                const uint64_t p = row + 4 * x;
                out = header.withAlpha ? ClampPremultiplied(at(p), at(p + 1), at(p + 2), at(p + 3))
                                       : Premultiply(255, at(p + 1), at(p + 2), at(p + 3));
                break;
            }
            }
        }
    }
    return {std::move(image), data.size() < expected ? "a lossless bitmap's data is cut short" : ""};
}

}  // namespace show::swf
