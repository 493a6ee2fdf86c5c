// Which decoder each sound format goes to, for event sounds decoded whole and
// for stream sounds decoded block by block, and the resampling of what they
// give to the player's rate. Formats nothing here decodes give silence.
#include "swf/sound/SoundDecoding.h"

#include <algorithm>
#include <array>

#include "audio/AudioFormat.h"
#include "swf/sound/AdpcmSound.h"
#include "swf/sound/Mp3Sound.h"
#include "swf/sound/NativeStream.h"
#include "swf/sound/NativeSound.h"
#include "swf/sound/PcmSound.h"
#include "swf/sound/Resampler.h"

namespace show::swf::sound {
namespace {

// A format's whole sound, at most `maxFrames` frames at its own rate.
using TDecodeWhole = TNativeSound (*)(const TSoundFormat&, std::span<const uint8_t>, std::size_t maxFrames);
// A format's stream, block by block at its own rate; null when it cannot be decoded here.
using TMakeStream = std::unique_ptr<TNativeBlockDecoder> (*)(const TSoundFormat&);

// The formats whose stream blocks each decode on their own, as a whole sound does.
template <TDecodeWhole Decode>
class TSelfContainedBlocks final : public TNativeBlockDecoder {
public:
    explicit TSelfContainedBlocks(const TSoundFormat& format) : Format(format) {}

    // A block holds what its data holds; its size bounds its samples.
    TNativeSound DecodeBlock(std::span<const uint8_t> block) override { return Decode(Format, block, block.size() * 8); }

private:
    TSoundFormat Format;
};

template <TDecodeWhole Decode>
std::unique_ptr<TNativeBlockDecoder> MakeSelfContainedStream(const TSoundFormat& format)
{
    return std::make_unique<TSelfContainedBlocks<Decode>>(format);
}

struct TCodecDecoders {
    TSoundCodec Codec;
    TDecodeWhole DecodeWhole;
    TMakeStream MakeStream;
};

constexpr std::array<TCodecDecoders, 4> Decoders = {{
    {TSoundCodec::PcmNative, DecodePcm, MakeSelfContainedStream<DecodePcm>},
    {TSoundCodec::PcmLittle, DecodePcm, MakeSelfContainedStream<DecodePcm>},
    {TSoundCodec::Adpcm, DecodeAdpcm, MakeSelfContainedStream<DecodeAdpcm>},
    {TSoundCodec::Mp3, DecodeMp3, MakeMp3StreamDecoder},
}};

const TCodecDecoders* FindDecoders(TSoundCodec codec)
{
    for (const TCodecDecoders& decoders : Decoders)
        if (decoders.Codec == codec) return &decoders;
    return nullptr;
}

}  // namespace

TSamples DecodeEventSound(const TSoundFormat& format, uint32_t sampleCount, std::span<const uint8_t> data)
{
    const TCodecDecoders* decoders = FindDecoders(format.Codec);
    if (decoders == nullptr) return {};
    const std::size_t maxFrames =
        std::min<std::size_t>(sampleCount, FramesInSeconds(format.RateHz, MaxEventSoundSeconds));
    const TNativeSound sound = decoders->DecodeWhole(format, data, maxFrames);
    if (sound.Samples.empty()) return {};
    return ResampleWhole(sound, FramesInSeconds(show::AudioRate, MaxEventSoundSeconds));
}

std::unique_ptr<TStreamSoundDecoder> MakeStreamSoundDecoder(const TSoundFormat& format)
{
    const TCodecDecoders* decoders = FindDecoders(format.Codec);
    if (decoders == nullptr) return nullptr;
    std::unique_ptr<TNativeBlockDecoder> native = decoders->MakeStream(format);
    if (native == nullptr) return nullptr;
    return std::make_unique<TResampledStream>(std::move(native));
}

}  // namespace show::swf::sound
