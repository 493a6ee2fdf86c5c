// MP3 sound through libmpg123 in feed mode: an event sound's data (its seek
// samples, then MPEG frames) decoded whole, and a stream's blocks (their
// sample count and seek samples, then frames) fed one after another into the
// same decoder, so that each frame finds the bit reservoir its predecessors
// left; the first block's seek samples are skipped, as an event sound's are.
// A first frame whose bit reservoir reaches back before the data is primed
// (Mp3StartPriming.h), so that what the frame holds itself is heard.
// Decoded to 16-bit stereo at the frames' own rate. Without the library,
// silence.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "swf/sound/NativeSound.h"
#include "swf/sound/NativeStream.h"
#include "swf/sound/SoundDecoding.h"

namespace show::swf::sound {

// The seek samples are skipped; then at most `maxFrames` frames.
TNativeSound DecodeMp3(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames);

// Null when the library cannot be loaded.
std::unique_ptr<TNativeBlockDecoder> MakeMp3StreamDecoder(const TSoundFormat& format);

// The highest rate an MPEG audio frame has.
inline constexpr uint32_t MaxMp3RateHz = 48000;

// A whole MP3 file (no seek samples before it), fed from its first frame past
// an ID3v2 tag, at most `maxFrames` frames.
TNativeSound DecodeWholeMp3File(std::span<const uint8_t> file, std::size_t maxFrames);

}  // namespace show::swf::sound
