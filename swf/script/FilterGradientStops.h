// How a gradient filter's colors, alphas and ratios take what scripts set:
// colors sets the number of stops (at most 16) and keeps each stop's alpha
// and ratio; alphas fills every stop (one not given is opaque); ratios can
// only shorten the list. Stops dropped by a shorter list are set aside and
// come back, alpha and ratio, when a longer colors list grows it again.
#pragma once

#include "swf/DisplayEffects.h"

#include <cstdint>
#include <vector>

namespace show::swf {

struct TSetAsideStop {
    uint8_t alpha = 0;
    uint8_t ratio = 0;
};

inline constexpr size_t MaxFilterGradientStops = 16;

// Each takes the numbers given (already read from the script's list);
// `aside` (may be null: nothing is kept) holds the stops set aside.
void SetStopColours(Filter& filter, std::vector<TSetAsideStop>* aside, const std::vector<double>& colours);
void SetStopAlphas(Filter& filter, const std::vector<double>& alphas);
void SetStopRatios(Filter& filter, std::vector<TSetAsideStop>* aside, const std::vector<double>& ratios);

}  // namespace show::swf
