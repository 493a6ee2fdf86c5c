// The displacement map filter's pixel work: every pixel of the filtered
// object's area takes the pixel a map's channels point it to. The map is in
// stage pixels placed at its point from the area's top left; a device pixel
// reads the map pixel it lies on. Moves are rounded down to whole device
// pixels; those leading off the area wrap, clamp, stay or take the colour.
#include "swf/BitmapOperations.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace show::swf {
namespace {

// A map pixel's value of one channel (128, no move, for no single channel).
int ComponentOf(uint32_t argb, uint32_t channel)
{
    switch (channel) {
    case RedChannel: return int(argb >> 16 & 255);
    case GreenChannel: return int(argb >> 8 & 255);
    case BlueChannel: return int(argb & 255);
    case AlphaChannel: return int(argb >> 24);
    default: return 128;
    }
}

int Wrapped(int64_t v, int size) { return int(((v % size) + size) % size); }

}  // namespace

void ApplyDisplacementMap(uint32_t* pixels, int width, int height, const TDisplacementMap& displacement,
                          double scale)
{
    const Image* map = displacement.map.get();
    if (!map || width <= 0 || height <= 0 || map->width <= 0 || map->height <= 0) return;
    if (map->pixels.size() != size_t(map->width) * size_t(map->height)) return;
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // The object's area in the picture, clipped to it.
    const bool whole = displacement.areaWidth <= 0 || displacement.areaHeight <= 0;
    const int left = whole ? 0 : std::clamp(displacement.areaX, 0, width);
    const int top = whole ? 0 : std::clamp(displacement.areaY, 0, height);
    const int right = whole ? width : std::clamp(int64_t(displacement.areaX) + displacement.areaWidth, int64_t(left), int64_t(width));
    const int bottom = whole ? height : std::clamp(int64_t(displacement.areaY) + displacement.areaHeight, int64_t(top), int64_t(height));
    const int areaWidth = right - left, areaHeight = bottom - top;
    if (areaWidth <= 0 || areaHeight <= 0) return;
    const double scaleX = std::isfinite(displacement.scaleX) ? displacement.scaleX * scale : 0;
    const double scaleY = std::isfinite(displacement.scaleY) ? displacement.scaleY * scale : 0;
    const std::vector<uint32_t> source(pixels, pixels + size_t(width) * height);
    const Rgba c = displacement.color;
    const uint32_t colour = StoredPixel(uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b, true);
    // Offsets from the area's top left (whole device pixels), wrapped or clamped into it.
    const auto at = [&](int64_t ax, int64_t ay) { return source[size_t(top + ay) * width + size_t(left + ax)]; };
    for (int ay = 0; ay < areaHeight; ++ay) {
        const int64_t mapY = int64_t(std::floor(ay / scale)) - displacement.mapY;
        for (int ax = 0; ax < areaWidth; ++ax) {
            const int64_t mapX = int64_t(std::floor(ax / scale)) - displacement.mapX;
            uint32_t& out = pixels[size_t(top + ay) * width + size_t(left + ax)];
            if (mapX < 0 || mapY < 0 || mapX >= map->width || mapY >= map->height) continue;
            const uint32_t m = StraightColor(map->pixels[size_t(mapY) * map->width + size_t(mapX)]);
            const int64_t toX = ax + int64_t(std::floor((ComponentOf(m, displacement.componentX) - 128) * scaleX / 256));
            const int64_t toY = ay + int64_t(std::floor((ComponentOf(m, displacement.componentY) - 128) * scaleY / 256));
            if (toX >= 0 && toY >= 0 && toX < areaWidth && toY < areaHeight) {
                out = at(toX, toY);
                continue;
            }
            switch (displacement.mode) {
            case DisplacementMode::Wrap: out = at(Wrapped(toX, areaWidth), Wrapped(toY, areaHeight)); break;
            case DisplacementMode::Clamp:
                out = at(std::clamp<int64_t>(toX, 0, areaWidth - 1), std::clamp<int64_t>(toY, 0, areaHeight - 1));
                break;
            case DisplacementMode::Ignore: break;
            case DisplacementMode::Color: out = colour; break;
            }
        }
    }
}

}  // namespace show::swf
