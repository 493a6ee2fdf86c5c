// The millisecond tick count: a monotonic clock as an unsigned 32-bit number,
// whose differences are taken unsigned so that its wrap does no harm.
#pragma once

#include <cstdint>
#include <functional>

namespace show {

std::uint32_t MonotonicMilliseconds();

// A clock that a test can replace.
using TTickClock = std::function<std::uint32_t()>;

}  // namespace show
