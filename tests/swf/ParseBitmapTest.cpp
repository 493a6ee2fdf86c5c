// Bitmap tags decode into premultiplied pixels: the lossless formats (colour
// map with row padding, 15-bit, 32-bit, with and without alpha), JPEG with the
// movie's tables, stray marker pairs, JPEG3/4 alpha planes, and PNG payloads
// through the toolkit decoder.
#include "swf/Parser.h"
#include "swf/render/ImageDecode.h"
#include "tests/swf/support/ParsedMovie.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace show::swf {
namespace {

using test::ParseOk;
using writer::Bytes;
using writer::LosslessKind;
using writer::SwfWriter;

// Straight ARGB; three columns so colour-mapped and 15-bit rows need padding.
Image SmallPicture()
{
    return {3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FF0000, 0x00000000, 0xFF848484}};
}

const Image* FindImage(const Movie& movie, uint16_t id)
{
    const Bitmap* bitmap = test::FindCharacter<Bitmap>(movie, id);
    return bitmap != nullptr ? &bitmap->image : nullptr;
}

TEST(ParseBitmap, LosslessFormats)
{
    const std::vector<uint32_t> opaque{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0xFF000000, 0xFF848484};
    const std::vector<uint32_t> premultiplied{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80800000, 0x00000000, 0xFF848484};
    struct Case { LosslessKind kind; bool alpha; const std::vector<uint32_t>& expected; } cases[] = {
        {LosslessKind::ColorMapped, false, opaque}, {LosslessKind::Rgb15, false, opaque},
        {LosslessKind::Rgb32, false, opaque},       {LosslessKind::ColorMapped, true, premultiplied},
        {LosslessKind::Rgb32, true, premultiplied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(int(c.kind)) + (c.alpha ? " with alpha" : ""));
        SwfWriter writer;
        writer.DefineBitsLossless(5, SmallPicture(), c.kind, c.alpha).ShowFrame();
        const Movie movie = ParseOk(writer.Finish());
        const Image* image = FindImage(movie, 5);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->pixels, c.expected);
        EXPECT_TRUE(movie.notes.empty());
    }
}

// Four flat 8x8 quadrants, so JPEG keeps the colours within a few levels.
Image Quadrants()
{
    Image image{16, 16, std::vector<uint32_t>(256)};
    const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.pixels[static_cast<size_t>(y * 16 + x)] = colors[(y / 8) * 2 + x / 8];
    return image;
}

void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const std::string& where)
{
    for (int shift : {24, 16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(a - e), tolerance) << where << " channel " << shift / 8 << ": " << std::hex << actual
                                              << " vs " << expected;
    }
}

void ExpectQuadrants(const Image* image, const std::vector<uint8_t>& alphaByColumn = {})
{
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 16);
    ASSERT_EQ(image->height, 16);
    const Image source = Quadrants();
    for (int y = 1; y < 16; y += 4)
        for (int x = 1; x < 16; x += 4) {
            uint32_t expected = source.pixels[static_cast<size_t>(y * 16 + x)];
            if (!alphaByColumn.empty()) {
                const uint32_t a = alphaByColumn[static_cast<size_t>(x)];
                auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
                expected = a << 24 | scale((expected >> 16) & 0xFF) << 16 | scale((expected >> 8) & 0xFF) << 8 |
                           scale(expected & 0xFF);
            }
            ExpectNear(image->pixels[static_cast<size_t>(y * 16 + x)], expected, 12,
                       "pixel " + std::to_string(x) + "," + std::to_string(y));
        }
}

TEST(ParseBitmap, JpegStreams)
{
    const Bytes jpeg = writer::EncodeJpeg(Quadrants());
    const writer::SplitJpeg split = writer::SplitJpegTables(jpeg);
    Bytes strayMarkers{0xFF, 0xD9, 0xFF, 0xD8};
    strayMarkers.insert(strayMarkers.end(), jpeg.begin(), jpeg.end());
    Bytes splitWithStrayMarkers{0xFF, 0xD9, 0xFF, 0xD8};
    splitWithStrayMarkers.insert(splitWithStrayMarkers.end(), split.image.begin(), split.image.end());

    struct Case { const char* name; SwfWriter writer; } cases[] = {
        {"JPEG2", SwfWriter()}, {"JPEG2 with a stray end/start pair", SwfWriter()},
        {"DefineBits with tables", SwfWriter()}, {"DefineBits with a stray pair", SwfWriter()},
    };
    cases[0].writer.DefineBitsJpeg2(3, jpeg);
    cases[1].writer.DefineBitsJpeg2(3, strayMarkers);
    cases[2].writer.JpegTables(split.tables).DefineBits(3, split.image);
    cases[3].writer.JpegTables(split.tables).DefineBits(3, splitWithStrayMarkers);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.writer.ShowFrame();
        const Movie movie = ParseOk(c.writer.Finish());
        ExpectQuadrants(FindImage(movie, 3));
        EXPECT_TRUE(movie.notes.empty()) << movie.notes.front();
    }
}

TEST(ParseBitmap, DefineBitsNeedsTheTables)
{
    const writer::SplitJpeg split = writer::SplitJpegTables(writer::EncodeJpeg(Quadrants()));
    SwfWriter writer;
    writer.DefineBits(3, split.image).ShowFrame();
    const Movie movie = ParseOk(writer.Finish());
    EXPECT_EQ(FindImage(movie, 3), nullptr);
    EXPECT_FALSE(movie.notes.empty());
}

std::vector<uint8_t> AlphaRamp()
{
    std::vector<uint8_t> byColumn(16);
    for (size_t x = 0; x < 16; ++x) byColumn[x] = static_cast<uint8_t>(x * 17);
    return byColumn;
}

Bytes AlphaPlane(const std::vector<uint8_t>& byColumn)
{
    Bytes plane;
    for (int y = 0; y < 16; ++y) plane.insert(plane.end(), byColumn.begin(), byColumn.end());
    return plane;
}

TEST(ParseBitmap, JpegAlphaPlanes)
{
    const Bytes jpeg = writer::EncodeJpeg(Quadrants());
    const std::vector<uint8_t> ramp = AlphaRamp();
    const Bytes compressedAlpha = writer::Deflate(AlphaPlane(ramp));

    SwfWriter jpeg3;
    jpeg3.DefineBitsJpeg3(4, jpeg, AlphaPlane(ramp)).ShowFrame();
    ExpectQuadrants(FindImage(ParseOk(jpeg3.Finish()), 4), ramp);

    writer::BitWriter body;
    body.U16(4).U32(static_cast<uint32_t>(jpeg.size())).U16(0x0100).Append(jpeg).Append(compressedAlpha);
    SwfWriter jpeg4;
    jpeg4.Tag(90, body.Data()).ShowFrame();
    ExpectQuadrants(FindImage(ParseOk(jpeg4.Finish()), 4), ramp);
}

Bytes PngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

TEST(ParseBitmap, PngPayloadThroughTheToolkitDecoder)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0xFF00FF00);
    picture.setPixel(1, 0, 0x800000FF);
    SwfWriter writer;
    writer.DefineBitsJpeg2(6, PngOf(picture)).ShowFrame();
    const Bytes bytes = writer.Finish();

    ParseOptions options;
    options.decodeImage = DecodeToolkitImage;
    const Movie decoded = ParseOk(bytes, options);
    const Image* image = FindImage(decoded, 6);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF00FF00, 0x80000080}));

    const Movie withoutDecoder = ParseOk(bytes);
    EXPECT_EQ(FindImage(withoutDecoder, 6), nullptr);
    EXPECT_FALSE(withoutDecoder.notes.empty());
}

TEST(ParseBitmap, PixelLimit)
{
    SwfWriter writer;
    writer.DefineBitsLossless(5, SmallPicture(), LosslessKind::Rgb32, false);
    writer.DefineBitsJpeg2(6, writer::EncodeJpeg(Quadrants())).ShowFrame();
    ParseOptions options;
    options.limits.maxBitmapPixels = 5;
    const Movie movie = ParseOk(writer.Finish(), options);
    EXPECT_EQ(FindImage(movie, 5), nullptr);
    EXPECT_EQ(FindImage(movie, 6), nullptr);
    options.limits.maxBitmapPixels = 256;
    const Movie allowed = ParseOk(writer.Finish(), options);
    EXPECT_NE(FindImage(allowed, 5), nullptr);
    EXPECT_NE(FindImage(allowed, 6), nullptr);
}

}  // namespace
}  // namespace show::swf
