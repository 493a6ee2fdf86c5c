// Show-all placement of a stage in a view: the aspect kept, centred, and
// the stage's corners landing on the placed rectangle.
#include "swf/StageFit.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

Rect StagePixels(int width, int height) { return {0, width * 20, 0, height * 20}; }

TEST(StageFit, ShowAllKeepsAspectAndCentres)
{
    struct Case { int stageW, stageH; double viewW, viewH; double scale, left, top, width, height; } cases[] = {
        {550, 400, 550, 400, 1, 0, 0, 550, 400},
        {550, 400, 1100, 800, 2, 0, 0, 1100, 800},
        {550, 400, 1920, 1080, 2.7, 217.5, 0, 1485, 1080},   // pillar box
        {400, 400, 800, 1000, 2, 0, 100, 800, 800},          // letter box
        {800, 600, 400, 300, 0.5, 0, 0, 400, 300},           // smaller than the stage
    };
    for (const auto& c : cases) {
        const StagePlacement p = ShowAll(StagePixels(c.stageW, c.stageH), c.viewW, c.viewH);
        EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.stageW << "x" << c.stageH << " in " << c.viewW << "x" << c.viewH;
        EXPECT_DOUBLE_EQ(p.left, c.left);
        EXPECT_DOUBLE_EQ(p.top, c.top);
        EXPECT_DOUBLE_EQ(p.width, c.width);
        EXPECT_DOUBLE_EQ(p.height, c.height);
    }
}

TEST(StageFit, StageCornersMapToThePlacedRectangle)
{
    const Rect stage{-200, 10800, 100, 8100};  // 550x400 px, not at the origin
    const StagePlacement p = ShowAll(stage, 1920, 1080);
    const Matrix m = p.StageToView(stage);
    const Point topLeft = m.Apply({double(stage.xMin), double(stage.yMin)});
    const Point bottomRight = m.Apply({double(stage.xMax), double(stage.yMax)});
    EXPECT_NEAR(topLeft.x, p.left, 1e-9);
    EXPECT_NEAR(topLeft.y, p.top, 1e-9);
    EXPECT_NEAR(bottomRight.x, p.left + p.width, 1e-9);
    EXPECT_NEAR(bottomRight.y, p.top + p.height, 1e-9);
}

TEST(StageFit, EmptyStageOrViewPlacesNothing)
{
    EXPECT_EQ(ShowAll({0, 0, 0, 0}, 100, 100).scale, 0);
    EXPECT_EQ(ShowAll(StagePixels(10, 10), 0, 100).scale, 0);
    EXPECT_EQ(ShowAll({100, 0, 0, 100}, 100, 100).scale, 0);  // inverted
}

}  // namespace
}  // namespace show::swf
