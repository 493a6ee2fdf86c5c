// The AutoFlip check of Flash items.
#include "player/FlashFrameWatch.h"

#include <cstddef>

namespace show {

void TFlashFrameWatch::Start(int framePeriodMs)
{
    ChecksPerComparison = framePeriodMs > FlashCheckIntervalMs
                              ? (framePeriodMs + FlashCheckIntervalMs - 1) / FlashCheckIntervalMs
                              : 1;
    Reset();
}

// The frame at the ready event counts as 0, as if seen at time 0.
void TFlashFrameWatch::Reset() { Seen.assign(1, 0); }

bool TFlashFrameWatch::Tick(std::int32_t frame)
{
    // Until one comparison's time has passed since the movie loaded, there is
    // nothing old enough to compare with.
    const auto span = static_cast<std::size_t>(ChecksPerComparison);
    if (Seen.size() < span) {
        Seen.push_back(frame);
        return false;
    }
    if (frame > Seen[Seen.size() - span]) {
        Seen.push_back(frame);
        while (Seen.size() > span) Seen.pop_front();
        return false;
    }
    Reset();
    return true;
}

}  // namespace show
