// The blend of two opaque 32-bit pixels (0xAARRGGBB) shared by the transitions
// and the resampler: red and blue together in one multiply, green in another,
// alpha set to opaque. Inline so the callers' per-pixel loops stay vectorizable.
#pragma once

#include <cstdint>

namespace show {

// p and q blended with weight (0..256) of q: 0 gives p, 256 gives q.
inline std::uint32_t BlendPixels(std::uint32_t p, std::uint32_t q, std::uint32_t weight)
{
    const std::uint32_t rb = ((p & 0x00FF00FFu) * (256 - weight) + (q & 0x00FF00FFu) * weight) >> 8;
    const std::uint32_t g = ((p & 0x0000FF00u) * (256 - weight) + (q & 0x0000FF00u) * weight) >> 8;
    return 0xFF000000u | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

}  // namespace show
