// A stream sound as a format decodes it, block by block at its own rate, and
// the stream decoder that resamples those blocks for the player. The
// resampler starts anew only if a damaged stream changes its rate or channels.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "swf/sound/NativeSound.h"
#include "swf/sound/Resampler.h"
#include "swf/sound/SoundDecoding.h"

namespace show::swf::sound {

class TNativeBlockDecoder {
public:
    virtual ~TNativeBlockDecoder() = default;
    virtual TNativeSound DecodeBlock(std::span<const uint8_t> block) = 0;
};

class TResampledStream final : public TStreamSoundDecoder {
public:
    explicit TResampledStream(std::unique_ptr<TNativeBlockDecoder> decoder) : Decoder(std::move(decoder)) {}

    TSamples DecodeBlock(std::span<const uint8_t> block) override;

private:
    std::unique_ptr<TNativeBlockDecoder> Decoder;
    std::optional<TResampler> Resampler;
    uint32_t RateHz = 0;
    int Channels = 0;
};

}  // namespace show::swf::sound
