// When a Flash item with AutoFlip has ended: every 500 ms the movie's current
// frame is compared with the frame seen one comparison earlier; a frame number
// that did not grow (the movie stopped, or started over) ends the item. A
// movie whose frame period is longer than the check's interval is compared
// with the frame seen at least one frame period earlier, so a slow animation
// is not cut off between two of its frames (and is not judged before one
// frame period has passed). Pure: no timer, no movie.
#pragma once

#include <cstdint>
#include <deque>

namespace show {

constexpr int FlashCheckIntervalMs = 500;

class TFlashFrameWatch {
public:
    // The movie's frame period in ms (0 or less: as short as the check's).
    void Start(int framePeriodMs);
    // One check with the frame the movie shows now; true when the item ends.
    // After an end the watch starts again from frame 0.
    bool Tick(std::int32_t frame);
    // The frame seen at the previous check (0 at the start and after each end).
    std::int32_t LastFlashFrame() const { return Seen.empty() ? 0 : Seen.back(); }

private:
    void Reset();

    int ChecksPerComparison = 1;
    std::deque<std::int32_t> Seen{0};  // the frames of the last checks, oldest first
};

}  // namespace show
