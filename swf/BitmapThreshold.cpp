// BitmapData.threshold: each source pixel's colour, masked, tested against a
// masked threshold (unsigned 0xAARRGGBB order); the passing ones set to a
// colour in the destination, the others copied there or left alone.
#include "swf/BitmapOperations.h"

#include <utility>

namespace show::swf {
namespace {

constexpr std::pair<std::string_view, TThresholdTest> TestNames[] = {
    {"<", TThresholdTest::Less},     {"<=", TThresholdTest::LessOrEqual}, {">", TThresholdTest::Greater},
    {">=", TThresholdTest::GreaterOrEqual}, {"==", TThresholdTest::Equal}, {"!=", TThresholdTest::NotEqual},
};

// Expects both values masked already. The comparison is unsigned, so 0x80000000 ranks above
// 0x7FFFFFFF, and alpha weighs most whenever the mask keeps it.
bool Passes(TThresholdTest test, uint32_t value, uint32_t threshold)
{
    switch (test) {
    case TThresholdTest::Less: return value < threshold;
    case TThresholdTest::LessOrEqual: return value <= threshold;
    case TThresholdTest::Greater: return value > threshold;
    case TThresholdTest::GreaterOrEqual: return value >= threshold;
    case TThresholdTest::Equal: return value == threshold;
    case TThresholdTest::NotEqual: return value != threshold;
    }
    // Reached only by a value that is none of the enumerators; such a test passes no pixel.
    return false;
}

}  // namespace

std::optional<TThresholdTest> ThresholdTestNamed(std::string_view name)
{
    // The text must match exactly: a name with a space around it finds nothing.
    for (const auto& [text, test] : TestNames)
        if (text == name) return test;
    return std::nullopt;
}

uint32_t ApplyThreshold(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                        TThresholdTest test, uint32_t threshold, uint32_t color, uint32_t mask, bool copySource)
{
    const TCopyArea area = ClipCopyArea(sourceRect, source.image.width, source.image.height, destX, destY,
                                        dest.image.width, dest.image.height);
    // A height of 0 needs no test, as the row loop then never runs.
    if (area.source.width <= 0) return 0;
    // Reading and writing one bitmap: read from its pixels as they were.
    const Image sourceCopy = &source.image == &dest.image ? source.image : Image{};
    // Sameness is judged by the image's address; for two different images the copy above stays
    // empty and the source is read directly.
    const Image& from = &source.image == &dest.image ? sourceCopy : source.image;
    // With mask 0x00FF0000 and threshold 0x00800000, a pixel 0xFF901234 is compared as 0x00900000
    // and passes Greater.
    const uint32_t masked = threshold & mask;
    const uint32_t storedColor = StoredPixel(color, dest.transparent);
    uint32_t count = 0;
    for (int y = 0; y < area.source.height; ++y) {
        const uint32_t* in = from.pixels.data() + size_t(area.source.y + y) * from.width + area.source.x;
        uint32_t* out = dest.image.pixels.data() + size_t(area.destY + y) * dest.image.width + area.destX;
        for (int x = 0; x < area.source.width; ++x) {
            // Scripts give straight colours, so the stored pixel is converted before masking:
            // 0x80404040 is tested as 0x807F7F7F.
            const uint32_t argb = StraightColor(in[x]);
            if (Passes(test, argb & mask, masked)) {
                out[x] = storedColor;
                // Counts passes, not changes: a pixel that already had the colour counts too.
                ++count;
            } else if (copySource) {
                // Storing again from the straight colour fits the destination's kind: 0x807F7F7F
                // becomes 0xFF7F7F7F in an opaque bitmap, without blending over what was there.
                out[x] = StoredPixel(argb, dest.transparent);
            }
        }
    }
    return count;
}

}  // namespace show::swf
