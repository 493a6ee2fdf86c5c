// The SWF form of ADPCM: a two-bit code size (2 to 5 bits a sample) at the
// start, then packets of 4096 samples a channel, each opening with every
// channel's first sample and step index, then one code a sample and channel.
// A stream sound's blocks each carry their own code size and packets.
#pragma once

#include <cstddef>
#include <span>

#include "swf/sound/NativeSound.h"
#include "swf/sound/SoundDecoding.h"

namespace show::swf::sound {

// At most `maxFrames` frames; a packet cut short gives the samples it holds.
TNativeSound DecodeAdpcm(const TSoundFormat& format, std::span<const uint8_t> data, std::size_t maxFrames);

}  // namespace show::swf::sound
