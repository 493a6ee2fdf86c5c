/*
 * Steps an index: -1 leads to 0, and with three items 2 wraps to 0.
 */
#include "player/PlaylistRules.h"

#include "platform/Random.h"

namespace show {

std::int32_t NextMediaIndex(std::int32_t current, std::int32_t count, std::uint8_t order)
{
    if (order == PlayInRandomOrder) return Random(count);
    const std::int32_t next = current + 1;
    return next >= count ? 0 : next;
}

}  // namespace show
