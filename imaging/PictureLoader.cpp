#include "imaging/PictureLoader.h"

#include <Magick++.h>
#include <QImageReader>
#include <algorithm>
#include <mutex>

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

std::string LowerExtension(const std::string& path)
{
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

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

QImage LoadWithMagick(const std::string& path, const std::string& extension)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { Magick::InitializeMagick(nullptr); });
    try {
        Magick::Image image;
        image.read(extension + ":" + path);  // the extension decides the decoder, not the content;
        // a Photoshop file gives its first image, the composite of its layers
        const auto width = static_cast<int>(image.columns());
        const auto height = static_cast<int>(image.rows());
        QImage result(width, height, QImage::Format_RGBA8888);
        if (result.isNull()) return {};
        for (int y = 0; y < height; ++y)
            image.write(0, static_cast<ssize_t>(y), static_cast<size_t>(width), 1, "RGBA", Magick::CharPixel,
                        result.scanLine(y));
        return result.convertToFormat(QImage::Format_ARGB32);
    } catch (const std::exception&) {
        return {};
    }
}
}  // namespace

QImage LoadPicture(const std::string& path)
{
    const std::string extension = LowerExtension(path);
    const std::string qtFormat = QtFormatFor(extension);
    if (!qtFormat.empty()) {
        QImageReader reader(QString::fromStdString(path), QByteArray::fromStdString(qtFormat));
        reader.setAutoTransform(true);
        return reader.read();
    }
    if (IsMagickExtension(extension)) return LoadWithMagick(path, extension);
    return {};
}

}  // namespace show
