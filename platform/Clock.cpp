/*
 * Truncates the steady clock's milliseconds to 32 bits, so the count restarts about every 49.7
 * days.
 */
#include "platform/Clock.h"

#include <chrono>

namespace show {

std::uint32_t MonotonicMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace show
