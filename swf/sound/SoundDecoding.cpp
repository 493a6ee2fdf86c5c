// Which decoder each sound format goes to, for event sounds decoded whole and
// for stream sounds decoded block by block, and the resampling of what they
// give to the player's rate. Formats nothing here decodes give silence.
#include "swf/sound/SoundDecoding.h"

#include <algorithm>
#include <array>

#include "audio/AudioFormat.h"
#include "swf/sound/AdpcmSound.h"
#include "swf/sound/NativeSound.h"
#include "swf/sound/PcmSound.h"
#include "swf/sound/Resampler.h"

namespace show::swf::sound {
namespace {

// A format whose data decodes on its own, a whole sound or one stream block at
// a time, into at most `maxFrames` frames at its own rate.
using TDecodeWhole = TNativeSound (*)(const TSoundFormat&, std::span<const uint8_t>, std::size_t maxFrames);

struct TWholeDecoder {
    TSoundCodec Codec;
    TDecodeWhole Decode;
};

constexpr std::array<TWholeDecoder, 3> WholeDecoders = {{
    {TSoundCodec::PcmNative, DecodePcm},
    {TSoundCodec::PcmLittle, DecodePcm},
    {TSoundCodec::Adpcm, DecodeAdpcm},
}};

TDecodeWhole FindWholeDecoder(TSoundCodec codec)
{
    for (const TWholeDecoder& decoder : WholeDecoders)
        if (decoder.Codec == codec) return decoder.Decode;
    return nullptr;
}

// The stream of a format whose blocks decode on their own; only the
// resampler's history joins them.
class TBlockStreamDecoder final : public TStreamSoundDecoder {
public:
    TBlockStreamDecoder(const TSoundFormat& format, TDecodeWhole decode)
        : Format(format), Decode(decode), Resampler(format.RateHz, format.Stereo ? 2 : 1)
    {
    }

    TSamples DecodeBlock(std::span<const uint8_t> block) override
    {
        // A block holds what its data holds; its size bounds its samples.
        const TNativeSound sound = Decode(Format, block, block.size() * 8);
        return Resampler.Feed(sound.Samples);
    }

private:
    TSoundFormat Format;
    TDecodeWhole Decode;
    TResampler Resampler;
};

}  // namespace

TSamples DecodeEventSound(const TSoundFormat& format, uint32_t sampleCount, std::span<const uint8_t> data)
{
    const TDecodeWhole decode = FindWholeDecoder(format.Codec);
    if (decode == nullptr) return {};
    const std::size_t maxFrames =
        std::min<std::size_t>(sampleCount, FramesInSeconds(format.RateHz, MaxEventSoundSeconds));
    const TNativeSound sound = decode(format, data, maxFrames);
    return ResampleWhole(sound, FramesInSeconds(show::AudioRate, MaxEventSoundSeconds));
}

std::unique_ptr<TStreamSoundDecoder> MakeStreamSoundDecoder(const TSoundFormat& format)
{
    if (const TDecodeWhole decode = FindWholeDecoder(format.Codec))
        return std::make_unique<TBlockStreamDecoder>(format, decode);
    return nullptr;
}

}  // namespace show::swf::sound
