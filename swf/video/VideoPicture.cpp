/*
 * Writes decoded planes out as 0xAARRGGBB pixels. Both converters size `out` themselves, a
 * negative size giving an empty image, and step through source rows by stride, which may exceed
 * the picture's width. The planar one runs each pixel through Bt601ToRgb, then Premultiplied where
 * there is an alpha plane.
 */
#include "swf/video/VideoPicture.h"

#include <algorithm>

namespace show::swf {
namespace {

uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

uint32_t Premultiplied(uint32_t rgb, int alpha)
{
    if (alpha >= 255) return rgb;
    if (alpha <= 0) return 0;
    // Adding 127 rounds to nearest. A full channel comes out equal to alpha: 255 at alpha 128
    // gives (32640 + 127) / 255 = 128.
    const auto scale = [alpha](uint32_t channel) { return (channel * uint32_t(alpha) + 127) / 255; };
    return (uint32_t(alpha) << 24) | (scale((rgb >> 16) & 255) << 16) | (scale((rgb >> 8) & 255) << 8) | scale(rgb & 255);
}

}  // namespace

uint32_t Bt601ToRgb(int y, int u, int v)
{
    // The factors are scaled by 256, and 128 rounds before the shift. White, y 235 with u and v
    // 128, gives 219 * 298 = 65262, then 65390 >> 8 = 255. Other samples can land outside 0 to
    // 255, hence the clamp.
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
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* luma = planes.y.data + y * planes.y.stride;
        // With a shift of 1, rows 4 and 5 both read chroma row 2.
        const int chromaRow = y >> planes.chromaShiftY;
        const uint8_t* cb = planes.u.data + chromaRow * planes.u.stride;
        const uint8_t* cr = planes.v.data + chromaRow * planes.v.stride;
        const uint8_t* alpha = planes.alpha.data ? planes.alpha.data + y * planes.alpha.stride : nullptr;
        uint32_t* line = out.pixels.data() + size_t(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            const int chroma = x >> planes.chromaShiftX;
            const uint32_t rgb = Bt601ToRgb(luma[x], cb[chroma], cr[chroma]);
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
