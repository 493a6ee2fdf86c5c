// Nellymoser sound (the 16 kHz, 8 kHz and any-rate forms) through FFmpeg's
// decoder: mono blocks of 64 bytes, 256 samples each, at the format's rate.
// A stream keeps one decoder, and a block's partial last codec block waits for
// the next stream block. Without the library, silence.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "swf/sound/NativeSound.h"
#include "swf/sound/NativeStream.h"
#include "swf/sound/SoundDecoding.h"

namespace show::swf::sound {

// The rate a Nellymoser format plays at: fixed for two of the codecs, the
// rate field's for the third.
uint32_t NellymoserRateHz(const TSoundFormat& format);

TNativeSound DecodeNellymoser(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames);

// Null when the library or its decoder is missing.
std::unique_ptr<TNativeBlockDecoder> MakeNellymoserStreamDecoder(const TSoundFormat& format);

}  // namespace show::swf::sound
