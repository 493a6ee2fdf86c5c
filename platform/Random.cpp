/*
 * Seeds and draws from one shared generator without locking, so callers on several threads must
 * take turns.
 */
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace show {

namespace {
std::mt19937_64& Generator()
{
    static std::mt19937_64 generator;
    return generator;
}
}  // namespace

void Randomize()
{
    RandomizeWith(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void RandomizeWith(std::uint64_t seed) { Generator().seed(seed); }

std::int32_t Random(std::int32_t n)
{
    // The distribution needs an upper bound of at least 0; n = 0 would give it -1.
    if (n <= 0) return 0;
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(Generator());
}

}  // namespace show
