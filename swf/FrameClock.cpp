// Frame period and catch-up rules of a playing movie.
#include "swf/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace show::swf {

int FramePeriodMs(double frameRate)
{
    const double rate = (frameRate > 0 && std::isfinite(frameRate)) ? frameRate : FastestFrameRate;
    return std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
}

int FramesToAdvance(std::int64_t due, std::int64_t done)
{
    if (due <= done) return 0;
    return static_cast<int>(std::min<std::int64_t>(due - done, MaxFramesPerTick));
}

int FramesToAdvanceWithSound(std::int64_t due, std::int64_t done, std::uint32_t behindSound)
{
    const int byClock = FramesToAdvance(due, done);
    if (byClock == 0) return 0;
    const std::int64_t bySound = std::int64_t{1} + behindSound;
    return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(byClock, bySound), MaxFramesPerTick));
}

}  // namespace show::swf
