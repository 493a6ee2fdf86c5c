/*
 * Turns media sizes into integer screen rectangles. MediaDisplayRect picks a box for the display
 * mode, shrinks it with FitRect if it exceeds the screen, fits the medium into it and centres the
 * result; FitRect relies on MulDiv for rounded scaling. Random placement replaces the corner and
 * keeps the size, and LogicalRect converts a rectangle to toolkit units. No state is kept here
 * between calls.
 */
#include "player/Geometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Random.h"

namespace show {

namespace {
// Half of a 32-bit difference as a logical shift, the way the placement has
// always been computed (equal to rounding down for the non-negative
// differences that callers produce).
std::int32_t HalfOf(std::int32_t difference)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(difference) >> 1);
}

// An odd spare pixel goes to the right or bottom: a width of 5 in a box of 10 gives left 2 and
// right 7, leaving 3 pixels after it.
TRect CentredIn(std::int32_t width, std::int32_t height, std::int32_t boxW, std::int32_t boxH)
{
    const std::int32_t left = HalfOf(boxW - width);
    const std::int32_t top = HalfOf(boxH - height);
    return {left, top, left + width, top + height};
}

// The target box of a display-size mode: width and height.
TScreenSize TargetBox(std::int32_t w, std::int32_t h, std::uint8_t mode, TScreenSize screen)
{
    switch (mode) {
    case DisplayOriginal: return {w, h};
    case DisplayDoubleOriginal: return {2 * w, 2 * h};
    case DisplayHalfOriginal: return {w / 2, h / 2};
    case DisplayQuarterScreen: return {screen.Width / 4, screen.Height / 4};
    case DisplayHalfScreen: return {screen.Width / 2, screen.Height / 2};
    // Divides before multiplying, so a width of 1366 gives 341 * 3 = 1023.
    case DisplayThreeQuarterScreen: return {screen.Width / 4 * 3, screen.Height / 4 * 3};
    default: return {screen.Width, screen.Height};
    }
}
}  // namespace

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t{a} * std::int64_t{b};
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Rounds away from zero once the remainder reaches half of c: 7 / 2 goes from 3 to 4. The sign
    // comes from product and c because the quotient may be 0, as for -1 / 2, which becomes -1.
    if (2 * std::llabs(remainder) >= std::llabs(std::int64_t{c})) quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<std::int32_t>::max() || quotient < std::numeric_limits<std::int32_t>::min())
        return -1;
    return static_cast<std::int32_t>(quotient);
}

TRect FitRect(std::int32_t srcW, std::int32_t srcH, std::int32_t boxW, std::int32_t boxH)
{
    std::int32_t newW = boxW;
    std::int32_t newH = srcW == boxW ? srcH : MulDiv(srcH, boxW, srcW);
    if (newH > boxH) {
        // newW still equals boxW here: 800 x 600 in 1920 x 1080 first gets a height of 1440, then
        // a width of 1920 * 1080 / 1440 = 1440.
        newW = MulDiv(newW, boxH, newH);
        newH = boxH;
    }
    return CentredIn(newW, newH, boxW, boxH);
}

TRect MediaDisplayRect(std::int32_t w, std::int32_t h, std::uint8_t mode, TScreenSize screen)
{
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    TScreenSize box = TargetBox(w, h, mode, screen);
    if (box.Width > screen.Width || box.Height > screen.Height) {
        const TRect clamped = FitRect(box.Width, box.Height, screen.Width, screen.Height);
        box = {clamped.Width(), clamped.Height()};
    }
    const TRect inner = (box.Width == w && box.Height == h) ? TRect{0, 0, box.Width, box.Height}
                                                             : FitRect(w, h, box.Width, box.Height);
    // The position of inner is relative to the box, so just its size is carried over to the
    // screen.
    return CentredIn(inner.Width(), inner.Height(), screen.Width, screen.Height);
}

TPoint RandomPosition(std::int32_t w, std::int32_t h, TScreenSize screen)
{
    TPoint corner;
    corner.X = w < screen.Width ? Random(screen.Width - w) : 0;
    corner.Y = h < screen.Height ? Random(screen.Height - h) : 0;
    return corner;
}

TRect MoveToRandomPosition(const TRect& rect, TScreenSize screen)
{
    const TPoint corner = RandomPosition(rect.Width(), rect.Height(), screen);
    return {corner.X, corner.Y, corner.X + rect.Width(), corner.Y + rect.Height()};
}

TRect LogicalRect(const TRect& device, double ratio)
{
    if (!(ratio > 0.0) || ratio == 1.0) return device;
    // Edges are rounded, not widths: at a ratio of 1.5, device spans 0-100 and 100-200 become 0-67
    // and 67-133, which still touch though their widths differ by one.
    const auto edge = [ratio](std::int32_t position) { return static_cast<std::int32_t>(std::lround(position / ratio)); };
    return {edge(device.Left), edge(device.Top), edge(device.Right), edge(device.Bottom)};
}

}  // namespace show
