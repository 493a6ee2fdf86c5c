// Uncompressed samples: 8-bit ones are unsigned around 128 and widen to the
// top byte; 16-bit ones are little-endian whatever the machine.
#include "swf/sound/PcmSound.h"

#include <algorithm>

namespace show::swf::sound {

TNativeSound DecodePcm(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames)
{
    TNativeSound sound;
    sound.RateHz = format.RateHz;
    sound.Channels = format.Stereo ? 2 : 1;
    const std::size_t bytesPerSample = format.Is16Bit ? 2 : 1;
    const std::size_t bytesPerFrame = bytesPerSample * static_cast<std::size_t>(sound.Channels);
    const std::size_t frames = std::min(data.size() / bytesPerFrame, maxFrames);
    const std::size_t samples = frames * static_cast<std::size_t>(sound.Channels);
    sound.Samples.resize(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        if (format.Is16Bit)
            sound.Samples[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        else
            sound.Samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
    }
    return sound;
}

}  // namespace show::swf::sound
