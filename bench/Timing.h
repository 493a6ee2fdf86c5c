// What every benchmark uses to time its work: one run's wall time, and the
// median and best of a series of runs.
#pragma once

#include <functional>
#include <vector>

namespace show::bench {

// Wall-clock milliseconds `work` took.
double Milliseconds(const std::function<void()>& work);

double Median(std::vector<double> values);
double Best(const std::vector<double>& values);

}  // namespace show::bench
