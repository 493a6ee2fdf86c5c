// The program's one pseudo-random generator: seeded once per run from the
// clock, drawn from by the playlist, the transition rotation, random placement
// and the music order.
#pragma once

#include <cstdint>

namespace show {

// Seeds the generator from the clock.
void Randomize();
// Seeds the generator with a fixed value (tests).
void RandomizeWith(std::uint64_t seed);
// A uniformly distributed integer 0 <= r < n; 0 when n <= 0.
std::int32_t Random(std::int32_t n);

}  // namespace show
