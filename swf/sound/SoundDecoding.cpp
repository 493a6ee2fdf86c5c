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
#include "swf/sound/NellymoserSound.h"
#include "swf/sound/NativeSound.h"
#include "swf/sound/PcmSound.h"
#include "swf/sound/Resampler.h"
#include "swf/sound/SpeexSound.h"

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
    uint32_t FixedRateHz;  // the rate the codec always has, whatever the rate field says; 0: the field's
};

constexpr std::array<TCodecDecoders, 8> Decoders = {{
    {TSoundCodec::PcmNative, DecodePcm, MakeSelfContainedStream<DecodePcm>, 0},
    {TSoundCodec::PcmLittle, DecodePcm, MakeSelfContainedStream<DecodePcm>, 0},
    {TSoundCodec::Adpcm, DecodeAdpcm, MakeSelfContainedStream<DecodeAdpcm>, 0},
    {TSoundCodec::Mp3, DecodeMp3, MakeMp3StreamDecoder, 0},
    {TSoundCodec::Nellymoser16k, DecodeNellymoser, MakeNellymoserStreamDecoder, 16000},
    {TSoundCodec::Nellymoser8k, DecodeNellymoser, MakeNellymoserStreamDecoder, 8000},
    {TSoundCodec::Nellymoser, DecodeNellymoser, MakeNellymoserStreamDecoder, 0},
    {TSoundCodec::Speex, DecodeSpeex, MakeSpeexStreamDecoder, SpeexRateHz},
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
    const uint32_t rateHz = decoders->FixedRateHz != 0 ? decoders->FixedRateHz : format.RateHz;
    const std::size_t maxFrames = std::min<std::size_t>(sampleCount, FramesInSeconds(rateHz, MaxEventSoundSeconds));
    TNativeSound sound = decoders->DecodeWhole(format, data, maxFrames);
    if (sound.Samples.empty()) return {};
    // Data that falls short of the count (an encoder's last frame not stored)
    // is completed with silence, so that the sound lasts as long as its tag
    // says; never to more than twice what the data held.
    const std::size_t frames = sound.Frames();
    if (frames < maxFrames)
        sound.Samples.resize(std::min(maxFrames, 2 * frames) * static_cast<std::size_t>(sound.Channels), 0);
    return ResampleWhole(sound, FramesInSeconds(show::AudioRate, MaxEventSoundSeconds));
}

TSamples DecodeMp3File(std::span<const uint8_t> file)
{
    const TNativeSound sound = DecodeWholeMp3File(file, FramesInSeconds(MaxMp3RateHz, MaxEventSoundSeconds));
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
