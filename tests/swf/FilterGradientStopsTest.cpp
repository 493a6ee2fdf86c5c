// A gradient filter's stops as scripts set them: colors sets their number
// and keeps alphas and ratios, alphas fills every stop (opaque where none is
// given), ratios only shortens, and dropped stops come back when colors grows
// the list again.
#include "swf/script/FilterGradientStops.h"

#include <gtest/gtest.h>

#include <vector>

namespace show::swf {
namespace {

std::vector<int> Alphas(const Filter& f)
{
    std::vector<int> out;
    for (const Rgba& c : f.gradientColors) out.push_back(c.a);
    return out;
}

std::vector<int> Ratios(const Filter& f) { return std::vector<int>(f.gradientRatios.begin(), f.gradientRatios.end()); }

TEST(FilterGradientStops, ListsSetInTurnKeepAndBringBackStops)
{
    Filter f;
    f.kind = Filter::Kind::GradientGlow;
    std::vector<TSetAsideStop> aside;
    SetStopAlphas(f, {1.0});  // no stops yet: nothing to take it
    SetStopColours(f, &aside, {double(0xFF0000), 10.0});
    EXPECT_EQ(Alphas(f), (std::vector<int>{0, 0}));
    EXPECT_EQ(Ratios(f), (std::vector<int>{0, 0}));
    EXPECT_EQ(f.gradientColors[0].r, 255);
    SetStopRatios(f, &aside, {500.0, 50.5, 100.0});  // longer than the stops: the stops stay two
    EXPECT_EQ(Ratios(f), (std::vector<int>{255, 50}));
    SetStopColours(f, &aside, {0.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(Ratios(f), (std::vector<int>{255, 50, 0, 0}));
    SetStopAlphas(f, {0.5, 1.5, -0.5});  // rounded, clamped; the fourth opaque
    EXPECT_EQ(Alphas(f), (std::vector<int>{128, 255, 0, 255}));
    SetStopRatios(f, &aside, {50.0});  // shorter: one stop left
    EXPECT_EQ(f.gradientColors.size(), 1u);
    EXPECT_EQ(Ratios(f), (std::vector<int>{50}));
    SetStopColours(f, &aside, {});
    EXPECT_TRUE(f.gradientColors.empty());
    SetStopColours(f, &aside, std::vector<double>(17, 1.0));  // at most 16; the dropped stops come back
    ASSERT_EQ(f.gradientColors.size(), 16u);
    const std::vector<int> alphas = Alphas(f), ratios = Ratios(f);
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + 5), (std::vector<int>{128, 255, 0, 255, 0}));
    EXPECT_EQ(std::vector<int>(ratios.begin(), ratios.begin() + 5), (std::vector<int>{50, 50, 0, 0, 0}));
}

}  // namespace
}  // namespace show::swf
