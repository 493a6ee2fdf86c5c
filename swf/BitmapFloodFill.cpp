// BitmapData.floodFill: the region of one colour around a pixel, joined
// across edges (not corners), set to a new colour. Each pixel is queued at
// most once, so the work and the queue are bounded by the bitmap's size.
#include "swf/BitmapOperations.h"

#include <vector>

namespace show::swf {

bool FloodFill(TBitmapView bitmap, int x, int y, uint32_t color)
{
    Image& image = bitmap.image;
    const int width = image.width, height = image.height;
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    if (image.pixels.size() != size_t(width) * size_t(height)) return false;
    const uint32_t target = image.pixels[size_t(y) * width + x];
    const uint32_t replacement = StoredPixel(color, bitmap.transparent);
    if (replacement == target) return false;
    std::vector<uint8_t> queued(image.pixels.size(), 0);
    std::vector<uint32_t> queue;
    const auto push = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= width || py >= height) return;
        const size_t index = size_t(py) * width + px;
        if (queued[index] || image.pixels[index] != target) return;
        queued[index] = 1;
        queue.push_back(uint32_t(index));
    };
    push(x, y);
    for (size_t next = 0; next < queue.size(); ++next) {
        const uint32_t index = queue[next];
        const int px = int(index % uint32_t(width)), py = int(index / uint32_t(width));
        push(px - 1, py), push(px + 1, py), push(px, py - 1), push(px, py + 1);
    }
    for (const uint32_t index : queue) image.pixels[index] = replacement;
    return true;
}

}  // namespace show::swf
