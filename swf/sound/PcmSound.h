// Uncompressed sound data (formats 0 and 3): 8-bit unsigned or 16-bit signed
// little-endian samples, mono or interleaved stereo, read into 16-bit samples.
#pragma once

#include <cstddef>
#include <span>

#include "swf/sound/NativeSound.h"
#include "swf/sound/SoundDecoding.h"

namespace show::swf::sound {

// At most `maxFrames` frames of `data`; a trailing partial frame is dropped.
TNativeSound DecodePcm(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames);

}  // namespace show::swf::sound
