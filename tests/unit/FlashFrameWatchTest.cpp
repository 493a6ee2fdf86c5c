// The AutoFlip check of Flash items: which check ends the item for the frame
// numbers a movie shows at successive 500 ms checks.
#include "player/FlashFrameWatch.h"

#include <gtest/gtest.h>
#include <vector>

namespace show {
namespace {

// The 0-based check at which the item ends, or -1 when it does not.
int EndingCheck(int framePeriodMs, const std::vector<int>& framesAtChecks)
{
    TFlashFrameWatch watch;
    watch.Start(framePeriodMs);
    for (size_t check = 0; check < framesAtChecks.size(); ++check)
        if (watch.Tick(framesAtChecks[check])) return static_cast<int>(check);
    return -1;
}

TEST(FlashFrameWatch, EndsWhenTheFrameStopsGrowing)
{
    struct Case { const char* what; int periodMs; std::vector<int> frames; int ends; } cases[] = {
        {"one-frame movie: the first check", 42, {0, 0, 0}, 0},
        {"runs, then stops on its last frame", 42, {11, 23, 35, 40, 40}, 4},
        {"loops: the check after it wraps", 42, {11, 23, 5, 17}, 2},
        {"still growing", 42, {1, 2, 3, 4, 5, 6}, -1},
        // 2 s a frame: compared with the frame four checks earlier (the frame
        // at loading for the first four), so the checks between two of its
        // frames do not end it.
        {"slow animation keeps going", 2000, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}, -1},
        {"slow animation that stops", 2000, {0, 0, 0, 1, 1, 1, 1, 1}, 7},
        {"slow one-frame movie: one frame period after loading", 2000, {0, 0, 0, 0}, 3},
        {"exactly the check's interval", 500, {1, 1}, 1},
        {"just over it: two checks apart", 501, {1, 1, 2, 2, 3, 3, 3, 3}, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(EndingCheck(c.periodMs, c.frames), c.ends) << c.what;
}

TEST(FlashFrameWatch, StartsFromZeroAfterAnEndAndAtEachStart)
{
    TFlashFrameWatch watch;
    watch.Start(40);
    EXPECT_FALSE(watch.Tick(5));
    EXPECT_EQ(watch.LastFlashFrame(), 5);
    EXPECT_TRUE(watch.Tick(5));
    EXPECT_EQ(watch.LastFlashFrame(), 0);
    EXPECT_FALSE(watch.Tick(1));  // the next movie is compared with 0
    watch.Start(40);
    EXPECT_EQ(watch.LastFlashFrame(), 0);
    EXPECT_TRUE(watch.Tick(0));
}

}  // namespace
}  // namespace show
