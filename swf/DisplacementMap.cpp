// The displacement map filter's pixel work: every pixel of the picture takes
// the pixel a map's channels point it to. The map is in stage pixels placed
// at its point; a device pixel reads the map pixel it lies on. Moves are
// rounded down to whole device pixels.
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
    const double scaleX = std::isfinite(displacement.scaleX) ? displacement.scaleX * scale : 0;
    const double scaleY = std::isfinite(displacement.scaleY) ? displacement.scaleY * scale : 0;
    const std::vector<uint32_t> source(pixels, pixels + size_t(width) * height);
    const Rgba c = displacement.color;
    const uint32_t colour = PixelFromColour(uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b, true);
    for (int y = 0; y < height; ++y) {
        const int64_t mapY = int64_t(std::floor(y / scale)) - displacement.mapY;
        for (int x = 0; x < width; ++x) {
            const int64_t mapX = int64_t(std::floor(x / scale)) - displacement.mapX;
            const size_t here = size_t(y) * width + x;
            if (mapX < 0 || mapY < 0 || mapX >= map->width || mapY >= map->height) {
                pixels[here] = source[here];
                continue;
            }
            const uint32_t m = ColourFromPixel(map->pixels[size_t(mapY) * map->width + size_t(mapX)]);
            const int64_t toX = x + int64_t(std::floor((ComponentOf(m, displacement.componentX) - 128) * scaleX / 256));
            const int64_t toY = y + int64_t(std::floor((ComponentOf(m, displacement.componentY) - 128) * scaleY / 256));
            const bool inside = toX >= 0 && toY >= 0 && toX < width && toY < height;
            if (inside) {
                pixels[here] = source[size_t(toY) * width + size_t(toX)];
                continue;
            }
            switch (displacement.mode) {
            case DisplacementMode::Wrap:
                pixels[here] = source[size_t(Wrapped(toY, height)) * width + size_t(Wrapped(toX, width))];
                break;
            case DisplacementMode::Clamp:
                pixels[here] = source[size_t(std::clamp<int64_t>(toY, 0, height - 1)) * width +
                                      size_t(std::clamp<int64_t>(toX, 0, width - 1))];
                break;
            case DisplacementMode::Ignore: pixels[here] = source[here]; break;
            case DisplacementMode::Color: pixels[here] = colour; break;
            }
        }
    }
}

}  // namespace show::swf
