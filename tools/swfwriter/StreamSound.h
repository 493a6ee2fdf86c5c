// Writing a timeline's stream sound as the format stores it: a head
// (SoundStreamHead2) that says how the blocks are coded and how many samples
// each frame holds, then one block a frame (SoundStreamBlock). The blocks
// written here are uncompressed 16-bit little-endian PCM at 44.1 kHz, the
// simplest coding a movie's sound may have.
#pragma once

#include <cstdint>
#include <span>

#include "tools/swfwriter/SwfWriter.h"

namespace show::swf::writer {

// The head of a stream of `samplesPerFrame` samples a frame (mono or stereo,
// 44.1 kHz, 16-bit uncompressed little-endian).
TagWriter& StreamSoundHead(TagWriter& timeline, uint16_t samplesPerFrame, bool stereo);
// One frame's block: its samples (left and right in turn when stereo).
TagWriter& StreamSoundBlock(TagWriter& timeline, std::span<const int16_t> samples);

}  // namespace show::swf::writer
