/*
 * A mix starts from a zeroed sum, adds the voices in turn, then clips once; where two buffers
 * differ in length, only the shorter length is processed.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace show {

void MixVoice(std::span<std::int32_t> sum, std::span<const std::int16_t> voice, float gain)
{
    const std::size_t count = std::min(sum.size(), voice.size());
    if (gain <= 0) return;
    if (gain == 1) {
        for (std::size_t i = 0; i < count; ++i) sum[i] += voice[i];
        return;
    }
    // Fixed point, so the loop stays integer: gain in 1/65536ths.
    const auto scale = static_cast<std::int64_t>(std::lround(std::min(gain, 1.0F) * 65536.0F));
    // Gain 0.5 gives scale 32768, so a sample of 1000 adds 500. The shift rounds down: -1 at that
    // gain still adds -1.
    for (std::size_t i = 0; i < count; ++i) sum[i] += static_cast<std::int32_t>((voice[i] * scale) >> 16);
}

void ClipToSamples(std::span<const std::int32_t> sum, std::span<std::int16_t> out)
{
    const std::size_t count = std::min(sum.size(), out.size());
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum[i], INT16_MIN, INT16_MAX));
}

}  // namespace show
