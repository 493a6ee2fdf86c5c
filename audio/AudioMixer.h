// Mixing sounds into one: each voice's samples, scaled by its gain, are added
// into a wide sum that cannot overflow, and the sum is clipped back to 16 bits
// once at the end. Pure functions of their buffers.
#pragma once

#include <cstdint>
#include <span>

namespace show {

// Adds `voice` x `gain` (0 silent, 1 as it is) to the front of `sum`.
void MixVoice(std::span<std::int32_t> sum, std::span<const std::int16_t> voice, float gain);
// `sum` clipped to 16-bit samples into `out` (the same length).
void ClipToSamples(std::span<const std::int32_t> sum, std::span<std::int16_t> out);

}  // namespace show
