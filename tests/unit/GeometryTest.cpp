// Media placement on the screen, with the numbers of the placement rules.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "player/Geometry.h"

namespace show {
namespace {

// Placement is checked from the arithmetic up: the rounding division, fitting a size to the
// screen, the display modes, random positions and the conversion to logical units. Expected values
// are literal pixels, so a change in rounding shows up as a difference of one. Rectangles are
// left, top, right, bottom with the right and bottom edges exclusive: 10 to 110 is 100 wide.
constexpr TScreenSize Screen1024{1024, 768};

TEST(Geometry, MulDivRoundsHalvesAwayFromZero)
{
    // 5/2 = 2.5 gives 3 and -2.5 gives -3, while 7/3 gives 2 and 8/3 gives 3. A zero divisor or a
    // result beyond 32 bits (0x40000000 * 4) gives -1. The last row's product exceeds 32 bits but
    // its result fits, so the product needs a wider type.
    struct {
        std::int32_t A, B, C, Result;
    } cases[] = {
        {5, 1, 2, 3},   {-5, 1, 2, -3}, {5, -1, 2, -3}, {7, 1, 3, 2},         {8, 1, 3, 3},
        {240, 1024, 320, 768}, {1, 1, 0, -1}, {0x40000000, 4, 1, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result) << c.A << "*" << c.B << "/" << c.C;
}

TEST(Geometry, FitRect)
{
    // Too tall: the height becomes 768, the width 300 * 768 / 1000 = 230, and the left edge (1024
    // - 230) / 2 = 397.
    EXPECT_EQ(FitRect(300, 1000, 1024, 768), (TRect{397, 0, 627, 768}));
    EXPECT_EQ(FitRect(800, 600, 1024, 768), (TRect{0, 0, 1024, 768}));
    EXPECT_EQ(FitRect(640, 480, 1024, 768), (TRect{0, 0, 1024, 768}));
    EXPECT_EQ(FitRect(1600, 900, 1024, 768), (TRect{0, 96, 1024, 672}));
    EXPECT_EQ(FitRect(1024, 900, 1024, 768), (TRect{75, 0, 949, 768})) << "same width: height kept unless too tall";
    EXPECT_EQ(FitRect(1024, 500, 1024, 768), (TRect{0, 134, 1024, 634}));
}

TEST(Geometry, MediaDisplayRect)
{
    // For 550x400, mode 0 keeps the size and mode 2 halves it. Modes 1 and 6, and the unknown 9,
    // fit the screen: 1024x745, with top 23 / 2 = 11. Modes 3, 4 and 5 take a quarter, half and
    // three quarters of the fitted width: 256, 512 and 768. Mode 0 also fits media larger than the
    // screen, as 1280x720 shows. A zero or negative size gives a 1x1 box at the origin, while
    // halving 1x1 leaves an empty one at the centre.
    struct {
        std::int32_t W, H;
        std::uint8_t Mode;
        TScreenSize Screen;
        TRect Expected;
    } cases[] = {
        {550, 400, 0, Screen1024, {237, 184, 787, 584}},
        {550, 400, 1, Screen1024, {0, 11, 1024, 756}},
        {550, 400, 6, Screen1024, {0, 11, 1024, 756}},
        {550, 400, 2, Screen1024, {374, 284, 649, 484}},
        {550, 400, 3, Screen1024, {384, 291, 640, 477}},
        {550, 400, 4, Screen1024, {256, 198, 768, 570}},
        {550, 400, 5, Screen1024, {128, 104, 896, 663}},
        {550, 400, 9, Screen1024, {0, 11, 1024, 756}},
        {320, 240, 0, Screen1024, {352, 264, 672, 504}},
        {320, 240, 6, Screen1024, {0, 0, 1024, 768}},
        {1280, 720, 0, Screen1024, {0, 96, 1024, 672}},
        {1280, 720, 6, Screen1024, {0, 96, 1024, 672}},
        {1, 1, 3, Screen1024, {416, 288, 608, 480}},
        {1, 1, 2, Screen1024, {512, 384, 512, 384}},
        {0, 240, 0, Screen1024, {0, 0, 1, 1}},
        {0, 240, 6, Screen1024, {0, 0, 1, 1}},
        {320, -1, 4, Screen1024, {0, 0, 1, 1}},
        {1280, 720, 5, {1366, 768}, {171, 96, 1194, 671}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaDisplayRect(c.W, c.H, c.Mode, c.Screen), c.Expected)
            << c.W << "x" << c.H << " mode " << int(c.Mode);
}

TEST(Geometry, RandomPositionKeepsTheBoxOnTheScreen)
{
    // A fixed seed makes the 2000 draws the same at every run.
    RandomizeWith(1);
    bool sawHighY = false;
    for (int i = 0; i < 2000; ++i) {
        const TPoint p = RandomPosition(1024, 100, Screen1024);
        EXPECT_EQ(p.X, 0);
        ASSERT_GE(p.Y, 0);
        // 768 - 100 - 1 = 667 is the largest allowed top edge; a box as wide as the screen has no
        // room sideways, so X stays 0.
        ASSERT_LE(p.Y, 667);
        // Without this, a position stuck near the top would pass the bounds checks.
        sawHighY = sawHighY || p.Y > 600;
        const TPoint q = RandomPosition(200, 300, Screen1024);
        ASSERT_LE(q.X, 1024 - 200 - 1);
        ASSERT_LE(q.Y, 768 - 300 - 1);
    }
    EXPECT_TRUE(sawHighY);

    // A box that fills the screen draws no random values at all.
    RandomizeWith(7);
    const std::int32_t first = Random(1000);
    RandomizeWith(7);
    EXPECT_EQ(RandomPosition(2000, 2000, Screen1024), (TPoint{0, 0}));
    // With the same seed, the next value equals the first only if RandomPosition drew none in
    // between.
    EXPECT_EQ(Random(1000), first);

    const TRect moved = MoveToRandomPosition({10, 20, 110, 70}, Screen1024);
    EXPECT_EQ(moved.Width(), 100);
    EXPECT_EQ(moved.Height(), 50);
}

// Device-pixel rectangles in the toolkit's units on high-density screens:
// every edge to the nearest unit, so a rectangle that fills the screen still
// fills it and neighbours stay neighbours.
TEST(Geometry, LogicalRectOfDevicePixels)
{
    // Edges are converted one by one, not as position plus size: at 1.5, 11 becomes 7 and 1024
    // becomes 683 (682.67).
    struct {
        TRect Device;
        double Ratio;
        TRect Expected;
    } cases[] = {
        {{237, 184, 787, 584}, 1.0, {237, 184, 787, 584}},
        {{0, 0, 2048, 1536}, 2.0, {0, 0, 1024, 768}},
        {{474, 368, 1574, 1168}, 2.0, {237, 184, 787, 584}},
        {{237, 183, 787, 585}, 2.0, {119, 92, 394, 293}},  // odd edges round half away from zero
        {{0, 11, 1024, 756}, 1.5, {0, 7, 683, 504}},
        {{0, 0, 1920, 1080}, 1.25, {0, 0, 1536, 864}},
        {{10, 10, 20, 20}, 0.5, {20, 20, 40, 40}},  // a ratio below 1: more units than pixels
        {{5, 6, 7, 8}, 0.0, {5, 6, 7, 8}},          // no ratio: left as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogicalRect(c.Device, c.Ratio), c.Expected)
            << c.Device.Left << "," << c.Device.Top << "," << c.Device.Right << "," << c.Device.Bottom << " at "
            << c.Ratio;
}

}  // namespace
}  // namespace show
