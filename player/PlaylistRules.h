// The index rule of the visual playlist: list order wraps around, random order
// draws from the program's generator.
#pragma once

#include <cstdint>

namespace show {

enum TPlayOrder : std::uint8_t { PlayInListOrder = 0, PlayInRandomOrder = 1 };

// The index of the next item. Order values other than random are played in list
// order (a show with an unknown order still plays its items).
std::int32_t NextMediaIndex(std::int32_t current, std::int32_t count, std::uint8_t order);

}  // namespace show
