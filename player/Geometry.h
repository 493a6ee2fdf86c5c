// Where media go on the screen: aspect-preserving fits, the display-size modes
// of movies, and random placement. Pure functions of their arguments and the
// given screen size (random placement also draws from the program's generator).
#pragma once

#include <cstdint>

namespace show {

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;   // exclusive
    std::int32_t Bottom = 0;  // exclusive

    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TScreenSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The display-size modes of movies; every value from 7 up behaves as FullScreen.
enum TDisplaySizeMode : std::uint8_t {
    DisplayOriginal = 0,
    DisplayDoubleOriginal = 1,
    DisplayHalfOriginal = 2,
    DisplayQuarterScreen = 3,
    DisplayHalfScreen = 4,
    DisplayThreeQuarterScreen = 5,
    DisplayFullScreen = 6,
};

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c
// is 0 or the result does not fit 32 bits.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// The largest rectangle of srcW:srcH proportions inside the box, centred in it
// (relative to the box's top-left corner). Scales up as well as down.
TRect FitRect(std::int32_t srcW, std::int32_t srcH, std::int32_t boxW, std::int32_t boxH);

// The screen rectangle of a movie of native size w x h under `mode`, centred;
// (0, 0, 1, 1) when either size is 0 or less.
TRect MediaDisplayRect(std::int32_t w, std::int32_t h, std::uint8_t mode, TScreenSize screen);

// A random top-left corner that keeps a w x h box on the screen (0 on an axis
// the box fills or exceeds; no value is drawn for that axis).
TPoint RandomPosition(std::int32_t w, std::int32_t h, TScreenSize screen);
TRect MoveToRandomPosition(const TRect& rect, TScreenSize screen);

// A rectangle of device pixels in the toolkit's units, `ratio` device pixels
// each: every edge goes to the nearest unit, so neighbouring rectangles stay
// neighbours. A ratio of 1 (or none) leaves it as it is.
TRect LogicalRect(const TRect& device, double ratio);

}  // namespace show
