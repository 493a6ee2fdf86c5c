// Timing a benchmark's runs.
#include "bench/Timing.h"

#include <algorithm>
#include <chrono>

namespace show::bench {

double Milliseconds(const std::function<void()>& work)
{
    // A monotonic clock, so a change of the system time cannot distort the result.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // An even count gives the upper middle value: 1, 2, 3, 4 yields 3. The list must not be empty.
    return values[values.size() / 2];
}

double Best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace show::bench
