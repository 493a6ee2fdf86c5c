// The one sound format the player makes and mixes: 16-bit signed stereo at
// 44.1 kHz, interleaved left, right. Every source delivers it and every sink
// takes it, so nothing between them converts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace show {

inline constexpr int AudioRate = 44100;        // frames a second
inline constexpr int AudioChannels = 2;        // left, right
inline constexpr int AudioBytesPerFrame = AudioChannels * 2;

// Frames in `milliseconds` of sound, rounded down.
constexpr std::size_t AudioFramesIn(std::int64_t milliseconds)
{
    return milliseconds <= 0 ? 0 : static_cast<std::size_t>(milliseconds * AudioRate / 1000);
}

}  // namespace show
