// Bitmap filters as pure functions on premultiplied ARGB32 pixels (rows of
// `width` pixels, no padding): box blurs in passes, drop shadows and glows
// (outer, inner, knockout, without the object), bevels and gradient bevels,
// gradient glows, colour matrices and convolutions. Sizes are given in stage
// pixels and scaled by how many device pixels one spans.
#pragma once

#include "swf/DisplayEffects.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace show::swf {

// How far (device pixels) filters can reach beyond what they are applied to, each side.
struct FilterReach {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// No filter reaches farther than this many device pixels.
inline constexpr int MaxFilterReach = 1024;

FilterReach ReachOf(const std::vector<Filter>& filters, double devicePixelsPerStagePixel);

// Buffers filters reuse from one call to the next, so a renderer applying
// them every frame allocates nothing once they have grown to its layers.
struct TFilterScratch {
    std::vector<uint8_t> alpha, shade, moved, turned, blurred, zeros;
    std::vector<int32_t> sums;
    std::vector<uint16_t> narrowSums;
};

// What applying `filter` to `pixels` pixels costs, in steps over one value
// (a renderer bounds the steps a frame's filters may take).
size_t FilterWork(const Filter& filter, size_t pixels);

// Blurs in place with `passes` box blurs `boxWidth` by `boxHeight` device pixels (1: none).
void BoxBlur(uint32_t* pixels, int width, int height, int boxWidth, int boxHeight, int passes);
void BoxBlur(uint32_t* pixels, int width, int height, int boxWidth, int boxHeight, int passes, TFilterScratch& scratch);

// Applies one filter in place.
void ApplyFilter(uint32_t* pixels, int width, int height, const Filter& filter, double devicePixelsPerStagePixel);
void ApplyFilter(uint32_t* pixels, int width, int height, const Filter& filter, double devicePixelsPerStagePixel,
                 TFilterScratch& scratch);

}  // namespace show::swf
