/*
 * Turns JPEG bytes into an upright 32-bit image. DecodeJpeg reads the header first, asks the
 * caller for the drawing size, picks a reduced scale for the decompressor and then turns the
 * result by the orientation found in the Exif data. When the decompressor cannot be made, the
 * header or pixels fail to decode, or the colours are CMYK or YCCK, the same bytes go to Qt's
 * reader, which works at full size.
 */
#include "imaging/JpegDecoder.h"

#include <QTransform>
#include <turbojpeg.h>

namespace show {

namespace {
std::uint16_t Read16(const std::uint8_t* p, bool bigEndian)
{
    return bigEndian ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

std::uint32_t Read32(const std::uint8_t* p, bool bigEndian)
{
    return bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                     : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The orientation tag of a TIFF block (the body of an Exif APP1 segment).
int TiffOrientation(std::span<const std::uint8_t> tiff)
{
    // The header is 8 bytes: the byte order first, the directory's offset in the last four. This
    // check also keeps the size() - 2 below from wrapping round.
    if (tiff.size() < 8) return 1;
    const bool bigEndian = tiff[0] == 'M';
    if (!bigEndian && tiff[0] != 'I') return 1;
    const std::uint32_t directory = Read32(tiff.data() + 4, bigEndian);
    if (directory > tiff.size() - 2) return 1;
    const std::uint16_t entries = Read16(tiff.data() + directory, bigEndian);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after a 2-byte count: with the directory at 8, entry 1 starts
        // at 8 + 2 + 12 = 22.
        const std::size_t entry = directory + 2 + std::size_t{i} * 12;
        if (entry + 12 > tiff.size()) break;
        if (Read16(tiff.data() + entry, bigEndian) == 0x0112) {
            const int value = Read16(tiff.data() + entry + 8, bigEndian);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

QImage DecodeWithQt(std::span<const std::uint8_t> bytes)
{
    QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "JPEG");
    if (image.isNull()) return image;
    return ApplyOrientation(image.convertToFormat(QImage::Format_RGB32), JpegOrientation(bytes));
}

// Owns the handle, so that every return from DecodeJpeg frees it; a copy would destroy it twice.
class TDecompressor {
public:
    TDecompressor() : Handle(tjInitDecompress()) {}
    ~TDecompressor()
    {
        if (Handle) tjDestroy(Handle);
    }
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;
    tjhandle Handle;
};
}  // namespace

int JpegOrientation(std::span<const std::uint8_t> bytes)
{
    // Walk the markers before the image data for an Exif APP1 segment.
    std::size_t at = 2;
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 1;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const std::uint8_t marker = bytes[at + 1];
        // The length counts its own two bytes but not the marker's, hence steps of 2 + length and
        // the refusal of anything below 2.
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (marker == 0xDA || length < 2 || at + 2 + length > bytes.size()) break;
        const std::uint8_t* body = bytes.data() + at + 4;
        // Two bytes of the length are the length itself and six the signature, which leaves length
        // - 8 for the TIFF block.
        if (marker == 0xE1 && length >= 8 && std::equal(body, body + 6, "Exif\0\0"))
            return TiffOrientation(bytes.subspan(at + 10, length - 8));
        at += 2 + length;
    }
    return 1;
}

QImage ApplyOrientation(const QImage& image, int orientation)
{
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    // The turn comes before the mirroring; swapping the two steps would exchange the results of 5
    // and 7.
    case 5: return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.transformed(QTransform().rotate(-90)).mirrored(true, false);
    case 8: return image.transformed(QTransform().rotate(-90));
    default: return image;
    }
}

QImage DecodeJpeg(std::span<const std::uint8_t> bytes, const TTargetSize& targetFor)
{
    if (bytes.empty()) return {};
    TDecompressor decompressor;
    if (!decompressor.Handle) return DecodeWithQt(bytes);
    auto* data = const_cast<unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor.Handle, data, size, &width, &height, &subsampling, &colorspace) != 0)
        return DecodeWithQt(bytes);
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return DecodeWithQt(bytes);

    const int orientation = JpegOrientation(bytes);
    // Orientations 5 to 8 swap the sides. A stored 4000x3000 picture with orientation 6 is offered
    // to the caller as 3000x4000, and the answer is transposed back to the stored axes.
    const bool turned = orientation >= 5;
    QSize target = targetFor(turned ? QSize(height, width) : QSize(width, height));
    if (turned) target.transpose();

    // The smallest scale that still covers the target in both directions.
    int factorCount = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&factorCount);
    // Full size is the starting best, so enlarging factors never win and a target beyond the
    // picture leaves it at full size. For 4000x3000 and a target of 900x675, 1/4 gives 1000x750
    // and covers it, while 1/8 gives 500x375 and does not.
    int scaledWidth = width, scaledHeight = height;
    for (int i = 0; i < factorCount; ++i) {
        const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
        if (w >= target.width() && h >= target.height() && w * std::int64_t{h} < scaledWidth * std::int64_t{scaledHeight}) {
            scaledWidth = w;
            scaledHeight = h;
        }
    }
    QImage image(scaledWidth, scaledHeight, QImage::Format_RGB32);
    if (image.isNull()) return {};
    if (tjDecompress2(decompressor.Handle, data, size, image.bits(), scaledWidth, static_cast<int>(image.bytesPerLine()),
                      scaledHeight, TJPF_BGRA, 0) != 0) {
        // A warning still leaves a whole picture; only an error falls back.
        if (tjGetErrorCode(decompressor.Handle) != TJERR_WARNING) return DecodeWithQt(bytes);
    }
    return ApplyOrientation(image, orientation);
}

}  // namespace show
