/*
 * Gets a QImage from a file, from bytes in memory or from a show's media entry. All three routes
 * map the extension to a Qt format name first and try the ImageMagick list only when that gives
 * nothing; an extension in neither yields a null image. Media embedded in a show are read into
 * memory and then take the same route as any other bytes.
 */
#include "imaging/PictureLoader.h"

#include <Magick++.h>
#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <functional>
#include <mutex>

#include "package/MediaSource.h"
#include "platform/FileSystem.h"

namespace show {

namespace {
// Extensions that name a format Qt knows under another name.
struct TAlias {
    const char* Extension;
    const char* QtFormat;
};
constexpr TAlias QtAliases[] = {
    {"dib", "bmp"}, {"rle", "bmp"}, {"jpe", "jpeg"}, {"jfif", "jpeg"}, {"tif", "tiff"},
};

// Formats read through ImageMagick because Qt has no reader for them.
constexpr const char* MagickExtensions[] = {"psd", "wmf", "pcx", "xcf", "sgi", "ras", "pict"};

// Aliases are tried before Qt's own list, so "jfif" becomes "jpeg" whether or not Qt lists "jfif"
// itself. An empty result means that Qt is not to be used. The comparison is exact, so the
// extension must already be lower-case.
std::string QtFormatFor(const std::string& extension)
{
    for (const TAlias& alias : QtAliases)
        if (extension == alias.Extension) return alias.QtFormat;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        if (extension == format.toStdString()) return extension;
    return {};
}

bool IsMagickExtension(const std::string& extension)
{
    return std::find(std::begin(MagickExtensions), std::end(MagickExtensions), extension) != std::end(MagickExtensions);
}

// Decodes through ImageMagick with the decoder of `extension`, whatever the
// content says; a Photoshop file gives its first image, the composite of its layers.
QImage ReadWithMagick(const std::function<void(Magick::Image&)>& read)
{
    // The library must be initialised before its first image is made; call_once keeps this to a
    // single run even when several threads load pictures at once.
    static std::once_flag initialised;
    std::call_once(initialised, [] { Magick::InitializeMagick(nullptr); });
    try {
        Magick::Image image;
        read(image);
        const auto width = static_cast<int>(image.columns());
        const auto height = static_cast<int>(image.rows());
        QImage result(width, height, QImage::Format_RGBA8888);
        if (result.isNull()) return {};
        // Each row is exported straight into its own scan line as 8-bit RGBA, the byte order of
        // Format_RGBA8888.
        for (int y = 0; y < height; ++y)
            image.write(0, static_cast<ssize_t>(y), static_cast<size_t>(width), 1, "RGBA", Magick::CharPixel,
                        result.scanLine(y));
        return result.convertToFormat(QImage::Format_ARGB32);
    } catch (const std::exception&) {
        // Magick++ reports failures by throwing; here they become the null image that callers test
        // for.
        return {};
    }
}
}  // namespace

bool IsJpegExtension(const std::string& extension)
{
    return extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "jfif";
}

QImage LoadPicture(const std::string& path)
{
    if (!IsRegularFile(path)) return {};  // a FIFO or a device would block the decoder, or never end
    const std::string extension = LowerExtension(path);
    const std::string qtFormat = QtFormatFor(extension);
    if (!qtFormat.empty()) {
        QImageReader reader(QString::fromStdString(path), QByteArray::fromStdString(qtFormat));
        // Applies the orientation stored in the picture, which QImageReader leaves alone unless
        // asked.
        reader.setAutoTransform(true);
        return reader.read();
    }
    // The "psd:" style of prefix tells ImageMagick which decoder to use.
    if (IsMagickExtension(extension))
        return ReadWithMagick([&](Magick::Image& image) { image.read(extension + ":" + path); });
    return {};
}

QImage DecodePicture(const std::string& bytes, const std::string& extension)
{
    const std::string qtFormat = QtFormatFor(extension);
    if (!qtFormat.empty()) {
        // fromRawData does not copy: the array points into `bytes`, which outlives the buffer and
        // the reader because both end with this block.
        QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, QByteArray::fromStdString(qtFormat));
        reader.setAutoTransform(true);
        return reader.read();
    }
    if (IsMagickExtension(extension))
        return ReadWithMagick([&](Magick::Image& image) {
            // Set before the read, since a blob has no file name to carry the format.
            image.magick(extension);
            image.read(Magick::Blob(bytes.data(), bytes.size()));
        });
    return {};
}

void LoadDecodersFor(const std::vector<std::string>& extensions)
{
    for (const std::string& extension : extensions) {
        const std::string qtFormat = QtFormatFor(extension);
        // Extensions left to ImageMagick, or unknown, have no Qt plugin to load.
        if (qtFormat.empty()) continue;
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader reader(&nothing, QByteArray::fromStdString(qtFormat));
        (void)reader.canRead();  // creating the format's handler loads its plugin
    }
}

QImage LoadPicture(const TMediaSource& source)
{
    switch (source.Place) {
    case TMediaPlace::File: return LoadPicture(source.Path);
    case TMediaPlace::Embedded: {
        std::string bytes;
        if (!ReadMedia(source, bytes)) return {};
        // The extension comes from the stored name, because Path is not the picture's own file
        // here.
        return DecodePicture(bytes, LowerExtension(source.StoredName));
    }
    case TMediaPlace::Nowhere: break;
    }
    return {};
}

}  // namespace show
