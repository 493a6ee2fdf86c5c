// A sound as a format's decoder gives it, before it is resampled for the
// player: 16-bit samples at the sound's own rate, one or two channels
// interleaved. Every decoder here delivers this; the resampler takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace show::swf::sound {

struct TNativeSound {
    uint32_t RateHz = 0;  // 5512 stands for 44100 / 8, the tag's lowest rate
    int Channels = 1;     // 1 or 2
    std::vector<int16_t> Samples;

    std::size_t Frames() const { return Channels > 0 ? Samples.size() / static_cast<std::size_t>(Channels) : 0; }
};

// The most an event sound decodes to at any rate: ten minutes.
inline constexpr uint32_t MaxEventSoundSeconds = 600;

// Frames of `seconds` at `rateHz`: the cap of an event sound at its own rate.
constexpr std::size_t FramesInSeconds(uint32_t rateHz, uint32_t seconds)
{
    return static_cast<std::size_t>(rateHz) * seconds;
}

}  // namespace show::swf::sound
