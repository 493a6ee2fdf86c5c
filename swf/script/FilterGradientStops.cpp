// A gradient filter's stops as scripts set them (see the header).
#include "swf/script/FilterGradientStops.h"

#include "swf/Value.h"

#include <algorithm>
#include <cmath>

namespace show::swf {
namespace {

// A stop's alpha is rounded to 255ths (a filter's single alpha is truncated).
uint8_t AlphaByte(double alpha) { return static_cast<uint8_t>(std::lround((std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0)) * 255)); }
uint8_t RatioByte(double ratio) { return static_cast<uint8_t>(std::isnan(ratio) ? 0 : std::clamp(ratio, 0.0, 255.0)); }

// The colour's 24 bits, as a number gives them (not a number: black).
Rgba ColourOf(double number, uint8_t alpha)
{
    const auto bits = static_cast<uint32_t>(ToInt32(number));
    return Rgba{static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits), alpha};
}

// Stops from `count` on are set aside and dropped.
void Shorten(Filter& filter, std::vector<TSetAsideStop>* aside, size_t count)
{
    const size_t had = filter.gradientColors.size();
    if (count >= had) return;
    if (aside && aside->size() < had) aside->resize(had);
    for (size_t i = count; aside && i < had; ++i)
        (*aside)[i] = {filter.gradientColors[i].a, i < filter.gradientRatios.size() ? filter.gradientRatios[i] : uint8_t{0}};
    filter.gradientColors.resize(count);
    filter.gradientRatios.resize(count);
}

}  // namespace

void SetStopColours(Filter& filter, std::vector<TSetAsideStop>* aside, const std::vector<double>& colours)
{
    const size_t count = std::min(colours.size(), MaxFilterGradientStops);
    Shorten(filter, aside, count);
    const size_t had = filter.gradientColors.size();
    filter.gradientRatios.resize(had);
    for (size_t i = 0; i < count; ++i) {
        if (i >= had) {
            const TSetAsideStop back = aside && i < aside->size() ? (*aside)[i] : TSetAsideStop{};
            filter.gradientColors.push_back(ColourOf(colours[i], back.alpha));
            filter.gradientRatios.push_back(back.ratio);
        } else {
            filter.gradientColors[i] = ColourOf(colours[i], filter.gradientColors[i].a);
        }
    }
}

void SetStopAlphas(Filter& filter, const std::vector<double>& alphas)
{
    for (size_t i = 0; i < filter.gradientColors.size(); ++i)
        filter.gradientColors[i].a = i < alphas.size() ? AlphaByte(alphas[i]) : 255;
}

void SetStopRatios(Filter& filter, std::vector<TSetAsideStop>* aside, const std::vector<double>& ratios)
{
    Shorten(filter, aside, ratios.size());
    filter.gradientRatios.resize(filter.gradientColors.size());
    for (size_t i = 0; i < filter.gradientRatios.size(); ++i) filter.gradientRatios[i] = RatioByte(ratios[i]);
}

}  // namespace show::swf
