#include "swf/video/VideoPicture.h"

#include <algorithm>
#include <vector>

namespace show::swf {
namespace {

uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Where each output column (or row) samples a plane subsampled by 2^shift:
// the two nearest chroma samples (their centres at (i + 0.5) * 2^shift - 0.5)
// and the second one's weight in 1/256.
struct TChromaTap {
    int first = 0, second = 0;
    int weight = 0;
};

std::vector<TChromaTap> ChromaTaps(int size, int shift)
{
    std::vector<TChromaTap> taps(size);
    const int planeSize = std::max(1, (size + (1 << shift) - 1) >> shift);
    for (int i = 0; i < size; ++i) {
        if (shift == 0) {
            taps[i] = {i, i, 0};
            continue;
        }
        // Position in chroma samples, in 1/256: (i + 0.5) / 2^shift - 0.5.
        const int position = (((2 * i + 1) << 8) >> (shift + 1)) - 128;
        int first = position >> 8;
        int weight = position & 255;
        if (first < 0) {
            first = 0;
            weight = 0;
        }
        const int second = std::min(first + 1, planeSize - 1);
        taps[i] = {std::min(first, planeSize - 1), second, weight};
    }
    return taps;
}

int Sample(const TPlane& plane, const TChromaTap& column, const TChromaTap& row)
{
    const uint8_t* top = plane.data + row.first * plane.stride;
    const uint8_t* bottom = plane.data + row.second * plane.stride;
    const int upper = top[column.first] * (256 - column.weight) + top[column.second] * column.weight;
    const int lower = bottom[column.first] * (256 - column.weight) + bottom[column.second] * column.weight;
    return (upper * (256 - row.weight) + lower * row.weight + (1 << 15)) >> 16;
}

uint32_t Premultiplied(uint32_t rgb, int alpha)
{
    if (alpha >= 255) return rgb;
    if (alpha <= 0) return 0;
    const auto scale = [alpha](uint32_t channel) { return (channel * uint32_t(alpha) + 127) / 255; };
    return (uint32_t(alpha) << 24) | (scale((rgb >> 16) & 255) << 16) | (scale((rgb >> 8) & 255) << 8) | scale(rgb & 255);
}

}  // namespace

uint32_t Bt601ToRgb(int y, int u, int v)
{
    const int luma = (y - 16) * 298;
    const int cb = u - 128, cr = v - 128;
    const uint8_t r = Clamp((luma + 409 * cr + 128) >> 8);
    const uint8_t g = Clamp((luma - 100 * cb - 208 * cr + 128) >> 8);
    const uint8_t b = Clamp((luma + 516 * cb + 128) >> 8);
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

void ConvertYuvPicture(const TYuvPlanes& planes, Image& out)
{
    out.width = std::max(0, planes.width);
    out.height = std::max(0, planes.height);
    out.pixels.assign(size_t(out.width) * out.height, 0);
    if (out.pixels.empty()) return;
    const std::vector<TChromaTap> columns = ChromaTaps(out.width, planes.chromaShiftX);
    const std::vector<TChromaTap> rows = ChromaTaps(out.height, planes.chromaShiftY);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* luma = planes.y.data + y * planes.y.stride;
        const uint8_t* alpha = planes.alpha.data ? planes.alpha.data + y * planes.alpha.stride : nullptr;
        uint32_t* line = out.pixels.data() + size_t(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            const uint32_t rgb = Bt601ToRgb(luma[x], Sample(planes.u, columns[x], rows[y]),
                                            Sample(planes.v, columns[x], rows[y]));
            line[x] = alpha ? Premultiplied(rgb, alpha[x]) : rgb;
        }
    }
}

void ConvertBgrPicture(int width, int height, TPlane bgr, Image& out)
{
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    out.pixels.assign(size_t(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = bgr.data + y * bgr.stride;
        uint32_t* line = out.pixels.data() + size_t(y) * out.width;
        for (int x = 0; x < out.width; ++x)
            line[x] = 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
    }
}

}  // namespace show::swf
