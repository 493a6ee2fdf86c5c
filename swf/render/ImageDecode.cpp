// Toolkit-decoded PNG and GIF bitmaps for the SWF parser.
#include "swf/render/ImageDecode.h"

#include <QImage>
#include <cstring>

namespace show::swf {

// Lets QImage work out the format of the payload, converts the result to premultiplied ARGB and
// packs it into the image's pixel vector. Bytes QImage cannot read give nullopt.
std::optional<Image> DecodeToolkitImage(std::span<const uint8_t> bytes)
{
    QImage decoded;
    if (!decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return std::nullopt;
    decoded = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Image image;
    image.width = decoded.width();
    image.height = decoded.height();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Reading each row through constScanLine keeps the copy independent of QImage's own line
    // length.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * image.width, decoded.constScanLine(y),
                    static_cast<size_t>(image.width) * sizeof(uint32_t));
    return image;
}

}  // namespace show::swf
