// Speex sound: wideband frames of 320 samples at 16 kHz, mono, through
// libspeex. Frames may each fill whole bytes (padded with the codec's own
// terminator, as a movie's recorder writes them) or follow one another bit
// by bit; both decode. A stream keeps one decoder, so each block's frames
// continue from the last. Without the library, silence.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "swf/sound/NativeSound.h"
#include "swf/sound/NativeStream.h"
#include "swf/sound/SoundDecoding.h"

namespace show::swf::sound {

inline constexpr uint32_t SpeexRateHz = 16000;

TNativeSound DecodeSpeex(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames);

// Null when the library is missing.
std::unique_ptr<TNativeBlockDecoder> MakeSpeexStreamDecoder(const TSoundFormat& format);

}  // namespace show::swf::sound
