// The frame clock of a playing movie: frame periods from frame rates (0 as
// fast as 60 a second) and the bounded catch-up of a late host.
#include "swf/FrameClock.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

TEST(FrameClock, PeriodFromRate)
{
    struct Case { double rate; int periodMs; } cases[] = {
        {24, 42}, {25, 40}, {12, 83}, {1, 1000}, {0.25, 4000}, {120, 8}, {2000, 1},
        {0, 17}, {-5, 17},  // not positive: as fast as 60 frames a second
    };
    for (const auto& c : cases) EXPECT_EQ(FramePeriodMs(c.rate), c.periodMs) << "rate " << c.rate;
}

TEST(FrameClock, CatchUpIsBounded)
{
    EXPECT_EQ(FramesToAdvance(5, 5), 0);
    EXPECT_EQ(FramesToAdvance(4, 5), 0);
    EXPECT_EQ(FramesToAdvance(6, 5), 1);
    EXPECT_EQ(FramesToAdvance(7, 5), 2);
    EXPECT_EQ(FramesToAdvance(500, 5), MaxFramesPerTick);
}

}  // namespace
}  // namespace show::swf
