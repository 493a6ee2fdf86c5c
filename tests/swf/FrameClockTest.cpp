// The frame clock of a playing movie: frame periods from frame rates (0 as
// fast as 60 a second), the bounded catch-up of a late host, and of a host
// whose movie's stream sound has been consumed ahead of the picture.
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

TEST(FrameClock, CatchUpWithTheStreamSound)
{
    struct Case {
        std::int64_t due, done;
        std::uint32_t behindSound;
        int frames;
    } cases[] = {
        {6, 5, 0, 1},                   // in step with the sound: the one frame due
        {6, 5, 1, 2},                   // the sound is a frame ahead: one more
        {6, 5, 2, 3},                   // two ahead: two more
        {6, 5, 40, MaxFramesPerTick},   // far ahead: a few at most, the rest next tick
        {8, 5, 0, 3},                   // the clock ran ahead of the sound: the clock's frames
        {7, 5, 1, 2},                   // both say the same lag: not counted twice
        {8, 5, 4, MaxFramesPerTick},    // both ahead: bounded all the same
        {5, 5, 3, 0},                   // no frame due: nothing, however far the sound is
        {4, 5, 3, 0},                   // a tick from before: nothing
        {6, 5, 0xFFFFFFFFu, MaxFramesPerTick},  // the largest lead does not overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramesToAdvanceWithSound(c.due, c.done, c.behindSound), c.frames)
            << "due " << c.due << " done " << c.done << " behind " << c.behindSound;
}

}  // namespace
}  // namespace show::swf
