// A decoded video picture turned into the engine's premultiplied ARGB image:
// planar Y'CbCr in the BT.601 limited range (H.263, VP6, H.264), with an
// alpha plane (VP6 with alpha), or packed BGR (screen video). Each chroma
// sample covers the block of pixels it was subsampled from, unfiltered, as
// the reference pictures show it. Pure functions over the planes.
#pragma once

#include "swf/Movie.h"

#include <cstdint>

namespace show::swf {

struct TPlane {
    const uint8_t* data = nullptr;
    int stride = 0;  // bytes from one row to the next
};

struct TYuvPlanes {
    int width = 0, height = 0;      // of the luma plane, and the picture
    int chromaShiftX = 1, chromaShiftY = 1;  // log2 of the chroma planes' subsampling
    TPlane y, u, v;
    TPlane alpha;                   // data null: opaque
};

// The colour of one limited-range BT.601 sample, as 0xFFRRGGBB.
uint32_t Bt601ToRgb(int y, int u, int v);

// Fills `out` (sized to the picture) from the planes.
void ConvertYuvPicture(const TYuvPlanes& planes, Image& out);
// Fills `out` from packed rows of blue, green, red bytes.
void ConvertBgrPicture(int width, int height, TPlane bgr, Image& out);

}  // namespace show::swf
