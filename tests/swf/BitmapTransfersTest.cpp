// The plain pixel operations behind BitmapData's copyPixels, scroll,
// colorTransform and getColorBoundsRect, on small images whose every pixel
// is checked: what lands where, what is blended and what is left alone.
#include "swf/BitmapTransfers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace show::swf {
namespace {

// Pixels are stored row by row as 0xAARRGGBB, and their count must equal width times height. Both
// sides are widened to size_t before multiplying, so the product isn't computed in int.
Image Filled(int width, int height, uint32_t pixel)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), pixel);
    return image;
}

// A 3 x 1 image of three pixels.
Image Row(uint32_t a, uint32_t b, uint32_t c)
{
    Image image = Filled(3, 1, 0);
    // Swapping in exactly three pixels keeps the count in step with the 3 x 1 size that Filled
    // set.
    image.pixels = {a, b, c};
    return image;
}

constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, Green = 0xFF00FF00;
// Full red, 255, scaled by an alpha of 128/255 gives 128, so the alpha and red bytes are both
// 0x80.
constexpr uint32_t HalfRed = 0x80800000;  // red at half alpha, premultiplied

TEST(BitmapTransfers, CopyPixelsReplacesBlendsAndClips)
{
    struct TCopyCase {
        const char* name;
        bool destinationTransparent;
        uint32_t destinationFill;
        Image source;
        TPixelCopy copy;
        std::vector<uint32_t> expected;  // the 3 x 1 destination after
    };
    // The copy lists the source area, the destination point, the alpha bitmap, its point and
    // mergeAlpha. Blending keeps (255 - source alpha)/255 of the destination: HalfRed over Blue
    // leaves 127 of blue and adds alpha 128 + 127 = 255, giving 0xFF80007F. A source pixel of 0
    // therefore leaves Blue, while plain replacement writes HalfRed unblended.
    const TCopyCase cases[] = {
        {"replaces on a transparent bitmap", true, Blue, Row(HalfRed, Red, Green), {{0, 0, 2, 1}, {1, 0}, nullptr, {}, false},
         {Blue, HalfRed, Red}},
        {"the source rectangle is cut at the destination's edge", true, 0, Row(Red, Green, Blue), {{0, 0, 3, 1}, {2, 0}, nullptr, {}, false},
         {0, 0, Red}},
        {"and at the source's edge", true, 0, Row(Red, Green, Blue), {{2, 0, 5, 1}, {0, 0}, nullptr, {}, false}, {Blue, 0, 0}},
        {"mergeAlpha blends onto what is there", true, Blue, Row(HalfRed, 0, Red),
         {{0, 0, 3, 1}, {0, 0}, nullptr, {}, true}, {0xFF80007F, Blue, Red}},
        {"an opaque bitmap always blends", false, Blue, Row(HalfRed, 0, Red), {{0, 0, 3, 1}, {0, 0}, nullptr, {}, false},
         {0xFF80007F, Blue, Red}},
    };
    for (const TCopyCase& c : cases) {
        Image destination = Filled(3, 1, c.destinationFill);
        CopyPixels(destination, c.destinationTransparent, c.source, c.copy);
        EXPECT_EQ(destination.pixels, c.expected) << c.name;
    }
}

TEST(BitmapTransfers, CopyPixelsThroughAnotherBitmapsAlpha)
{
    Image destination = Filled(3, 1, 0);
    const Image source = Row(Red, Red, Red);
    const Image alpha = Row(0xFF000000, 0x80000000, 0);  // only the alpha of these counts
    TPixelCopy copy;
    copy.area = {0, 0, 3, 1};
    copy.alpha = &alpha;
    // Source pixel 0 meets alpha 0x80 and becomes HalfRed, pixel 1 meets alpha 0, and pixel 2
    // falls past the alpha bitmap's edge, so the last two destination pixels stay 0.
    copy.alphaAt = {1, 0};  // the alpha bitmap's pixel 1 falls on the source's pixel 0
    CopyPixels(destination, true, source, copy);
    EXPECT_EQ(destination.pixels, (std::vector<uint32_t>{HalfRed, 0, 0}));
}

TEST(BitmapTransfers, CopyWithinOneBitmapReadsBeforeItWrites)
{
    Image image = Row(Red, Green, Blue);
    TPixelCopy copy;
    copy.area = {0, 0, 2, 1};
    copy.to = {1, 0};
    // Source and destination overlap here. Writing left to right in place would copy the new Red
    // at pixel 1 on to pixel 2, giving Red, Red, Red instead of Red, Red, Green.
    CopyPixels(image, true, image, copy);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{Red, Red, Green}));
}

TEST(BitmapTransfers, ScrollMovesPixelsAndLeavesTheUncoveredOnes)
{
    Image image = Filled(2, 2, 0);
    image.pixels = {Red, Green, Blue, HalfRed};
    // Only the pixel at (0, 0) still lands inside after moving by (1, 1), so Red overwrites
    // HalfRed at (1, 1) and the other three keep their values.
    ScrollPixels(image, 1, 1);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{Red, Green, Blue, Red}));
    ScrollPixels(image, -5, 0);  // everything moves off: nothing changes
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{Red, Green, Blue, Red}));
}

// The transform lists red, green, blue and alpha multipliers, then the offsets in the same order.
// It acts on colours with alpha divided out, and the result is premultiplied again: for HalfRed,
// an alpha offset of 100 gives 128 + 100 = 228, and red, still 255, is stored as 228, hence
// 0xE4E40000.
TEST(BitmapTransfers, ColorTransformOverARectangle)
{
    struct TTransformCase {
        const char* name;
        ColorTransform transform;
        std::vector<uint32_t> expected;
    };
    // Pixels: half-alpha red, nothing, opaque blue; the rectangle covers all three.
    const TTransformCase cases[] = {
        {"multipliers", {0.5, 1, 1, 1, 0, 0, 0, 0}, {0x80400000, 0, Blue}},
        {"offsets, held to 0..255", {1, 1, 1, 1, 0, 300, -20, 0}, {0x80808000, 0, 0xFF00FFEB}},
        {"a pixel of no alpha stays as it is", {1, 1, 1, 1, 0, 0, 0, 100}, {0xE4E40000, 0, Blue}},
        {"only the alpha multiplier growing leaves everything", {1, 1, 1, 2, 0, 0, 0, 0}, {HalfRed, 0, Blue}},
        {"alpha halved", {1, 1, 1, 0.5, 0, 0, 0, 0}, {0x40400000, 0, 0x7F00007F}},
    };
    for (const TTransformCase& c : cases) {
        Image image = Row(HalfRed, 0, Blue);
        TransformPixels(image, true, {0, 0, 3, 1}, c.transform);
        EXPECT_EQ(image.pixels, c.expected) << c.name;
    }
    Image image = Row(HalfRed, 0, Blue);
    // Zero colour multipliers with alpha kept turn opaque blue into opaque black, not into an
    // empty pixel.
    TransformPixels(image, true, {2, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 0});  // only the last pixel
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{HalfRed, 0, 0xFF000000}));
}

TEST(BitmapTransfers, ColorBoundsOfTheMatchingPixels)
{
    Image image = Filled(4, 3, Blue);
    // The index is y * width + x, so the reds sit at (1, 1) and (2, 2), and the smallest rectangle
    // around them is 1, 1, 2, 2.
    image.pixels[1 * 4 + 1] = Red;
    image.pixels[2 * 4 + 2] = Red;
    struct TBoundsCase {
        uint32_t mask, color;
        bool find;
        int x, y, width, height;
    };
    // With find false the bounds enclose the pixels that don't match, so searching for Blue yields
    // the rectangle of the two reds. No hit at all gives 0, 0, 0, 0.
    const TBoundsCase cases[] = {
        {0xFFFFFFFF, Red, true, 1, 1, 2, 2},
        {0x00FF0000, 0xFFFF0000, true, 1, 1, 2, 2},  // only the red channel compared
        {0xFFFFFFFF, Blue, false, 1, 1, 2, 2},
        {0xFFFFFFFF, Green, true, 0, 0, 0, 0},
        {0xFF000000, 0xFF000000, true, 0, 0, 4, 3},
    };
    for (const TBoundsCase& c : cases) {
        const TPixelRect bounds = ColorBounds(image, true, c.mask, c.color, c.find);
        EXPECT_EQ((std::vector<int>{bounds.x, bounds.y, bounds.width, bounds.height}),
                  (std::vector<int>{c.x, c.y, c.width, c.height}))
            << std::hex << c.mask << " " << c.color << " " << c.find;
    }
    // An opaque bitmap leaves alpha out of the comparison.
    const TBoundsCase opaqueCases[] = {
        {0xFF000000, 0x12000000, true, 0, 0, 4, 3},
        {0xFFFFFFFF, 0x00FF0000, true, 1, 1, 2, 2},
        {0, 0x00FF0000, true, 0, 0, 0, 0},  // the colour itself is not masked
        {0, 0x00FF0000, false, 0, 0, 4, 3},
        {0xFF000000, 0x12000000, false, 0, 0, 0, 0},
    };
    // With a mask of 0 every pixel compares as 0, which differs from 0x00FF0000, so nothing
    // matches and find false covers the whole 4 x 3 image.
    for (const TBoundsCase& c : opaqueCases) {
        const TPixelRect bounds = ColorBounds(image, false, c.mask, c.color, c.find);
        EXPECT_EQ((std::vector<int>{bounds.x, bounds.y, bounds.width, bounds.height}),
                  (std::vector<int>{c.x, c.y, c.width, c.height}))
            << std::hex << c.mask << " " << c.color << " " << c.find;
    }
}

}  // namespace
}  // namespace show::swf
