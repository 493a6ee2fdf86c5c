// The start of an MP3 stream cut out of a longer one: its first frame's bit
// reservoir (main_data_begin) points at bytes of frames that are not there.
// A decoder given such a frame drops it whole, losing the granules whose data
// is in the frame itself. Priming puts a silent frame of the same rate and
// channels before the stream to stand for the missing bytes (all zero), and
// silences (global gain 0, which keeps the bit layout) each granule whose data
// starts before the stream, so only what the stream really holds is heard.
// Pure functions over bytes: no decoder involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace show::swf::sound {

struct TMp3StartPriming {
    std::vector<uint8_t> LeadFrame;        // the silent frame to feed first
    std::vector<uint8_t> FirstFrameStart;  // the stream's first header, CRC and side info, granules silenced
    std::size_t LeadSamples = 0;           // what the lead frame decodes to, per channel
};

// Null when `stream` does not start with a layer III frame header whose
// reservoir reaches back before it (nothing to mend), or is too short to hold
// the frame's side info.
std::optional<TMp3StartPriming> PrimeMp3Start(std::span<const uint8_t> stream);

}  // namespace show::swf::sound
