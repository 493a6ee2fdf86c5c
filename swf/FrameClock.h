// How a movie's frame rate becomes host time: the frame period, and how many
// frames a host tick advances when the host ran late (a few at most, so a
// stall never makes the movie race to catch up).
#pragma once

#include <cstdint>

namespace show::swf {

// A frame rate of 0 (or anything not positive) plays as fast as a frame every 1/60 s.
constexpr double FastestFrameRate = 60;
// The most frames one host tick advances.
constexpr int MaxFramesPerTick = 3;

// The frame period in whole milliseconds, at least 1.
int FramePeriodMs(double frameRate);

// Frames to advance now that frame `due` is due and `done` have been advanced:
// 0 when none is due, never more than MaxFramesPerTick.
int FramesToAdvance(std::int64_t due, std::int64_t done);

}  // namespace show::swf
