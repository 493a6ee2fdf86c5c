// Resampling a stream's decoded blocks, one resampler for as long as the
// format stays the same so that the blocks join smoothly.
#include "swf/sound/NativeStream.h"

namespace show::swf::sound {

TSamples TResampledStream::DecodeBlock(std::span<const uint8_t> block)
{
    const TNativeSound sound = Decoder->DecodeBlock(block);
    if (sound.Samples.empty() || sound.RateHz == 0) return {};
    if (!Resampler || sound.RateHz != RateHz || sound.Channels != Channels) {
        Resampler.emplace(sound.RateHz, sound.Channels);
        RateHz = sound.RateHz;
        Channels = sound.Channels;
    }
    return Resampler->Feed(sound.Samples);
}

}  // namespace show::swf::sound
