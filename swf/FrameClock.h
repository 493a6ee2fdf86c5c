// How a movie's frame rate becomes host time: the frame period, and how many
// frames a host tick advances when the host ran late (a few at most, so a
// stall never makes the movie race to catch up), or when the movie's stream
// sound has been consumed ahead of the frame shown.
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

// Frames to advance on a tick that delivers frame `due` after `done`, when the
// main timeline's stream sound has been consumed `behindSound` frames ahead
// of the frame shown: one plus those, or the frames due on the clock if that
// is more; 0 when no frame is due (a tick that brings none draws nothing new),
// never more than MaxFramesPerTick, so a slow host still draws between the
// frames it skips. The sound's lead is kept by the player, so whatever a tick
// could not take up, the next one is told again.
int FramesToAdvanceWithSound(std::int64_t due, std::int64_t done, std::uint32_t behindSound);

}  // namespace show::swf
