// The anti-aliased rasterizer: exact coverage of rectangles on and off the
// pixel grid, area sums, the two fill rules, clipping, curve flattening, each
// paint source against QPainter painting the same brush, and source-over.
#include "swf/render/CoverageRaster.h"
#include "swf/render/RasterQt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace show::swf {
namespace {

// The shapes under test are laid out for this 32 by 32 picture, and the arithmetic in the
// expectations relies on it.
constexpr int Size = 32;

// Coverage of every pixel of a Size x Size grid.
std::vector<int> CoverageGrid(const RasterPath& path, RasterFillRule rule, RasterRect clip = {0, 0, Size, Size})
{
    // Pixels that no row reports stay 0, so a row the rasterizer skips reads as uncovered.
    std::vector<int> grid(Size * Size, 0);
    CoverageRaster raster;
    // Begin sets up one pass, then NextRow is called until it returns false. A row is a run that
    // may start anywhere: coverage[i] belongs to column row.x + i, not to column i.
    raster.Begin(path, rule, clip);
    CoverageRow row;
    while (raster.NextRow(row))
        for (int i = 0; i < row.count; ++i) {
            EXPECT_GE(row.y, 0);
            EXPECT_LT(row.y, Size);
            EXPECT_GE(row.x + i, 0);
            EXPECT_LT(row.x + i, Size);
            grid[static_cast<size_t>(row.y * Size + row.x + i)] = row.coverage[i];
        }
    return grid;
}

// Row-major lookup without a range check, so x and y must lie between 0 and Size - 1.
int At(const std::vector<int>& grid, int x, int y) { return grid[static_cast<size_t>(y * Size + x)]; }

// Gives square pixels, with 255 counting as one whole pixel. Rounding shows in the sum: a
// half-covered pixel is stored as 128 and adds 0.502.
double CoveredArea(const std::vector<int>& grid)
{
    double sum = 0;
    for (int value : grid) sum += value / 255.0;
    return sum;
}

// Three lines leave the contour open, and the tests rely on the rasterizer closing it back to the
// first point. With y pointing down, the default order is clockwise on screen, and the other order
// flips the sign of the winding.
RasterPath Rectangle(double left, double top, double right, double bottom, bool clockwise = true)
{
    RasterPath path;
    path.MoveTo({left, top});
    if (clockwise) {
        path.LineTo({right, top});
        path.LineTo({right, bottom});
        path.LineTo({left, bottom});
    } else {
        path.LineTo({left, bottom});
        path.LineTo({right, bottom});
        path.LineTo({right, top});
    }
    return path;
}

// ---- Coverage ---------------------------------------------------------------

struct RectangleCase {
    const char* name;
    double left, top, right, bottom;
    // Expected coverage at probe pixels
    std::vector<std::tuple<int, int, int>> probes;
};

// Expected values are area times 255, rounded. In the half-pixel case a corner pixel holds 0.5 x
// 0.5 = 0.25, or 63.75, hence 64, and an edge pixel holds 0.5, or 127.5, hence 128.
TEST(CoverageRaster, RectanglesHaveExactCoverage)
{
    const std::vector<RectangleCase> cases = {
        {"whole pixels", 2, 3, 6, 5, {{2, 3, 255}, {5, 4, 255}, {1, 3, 0}, {6, 3, 0}, {2, 2, 0}, {2, 5, 0}}},
        {"half pixels", 2.5, 3.5, 6.5, 5.5,
         {{2, 3, 64}, {6, 3, 64}, {2, 5, 64}, {6, 5, 64}, {3, 3, 128}, {2, 4, 128}, {6, 4, 128}, {4, 5, 128}, {4, 4, 255},
          {1, 4, 0}, {7, 4, 0}}},
        {"quarter pixel wide", 10.25, 0, 10.5, 4, {{10, 0, 64}, {10, 3, 64}, {9, 1, 0}, {11, 1, 0}}},
        {"inside one pixel", 20.25, 20.25, 20.75, 20.75, {{20, 20, 64}, {19, 20, 0}, {21, 20, 0}}},
    };
    for (const auto& c : cases) {
        // Reversing the contour makes the winding -1 in place of 1. Non-zero filling must treat
        // both alike, so the probes are the same.
        for (const bool clockwise : {true, false}) {
            const auto grid = CoverageGrid(Rectangle(c.left, c.top, c.right, c.bottom, clockwise), RasterFillRule::NonZero);
            for (const auto& [x, y, expected] : c.probes)
                EXPECT_EQ(At(grid, x, y), expected) << c.name << " at " << x << "," << y << (clockwise ? "" : " reversed");
            // The slack is for rounding: in the half-pixel case eight edge pixels at 128, four
            // corners at 64 and three full pixels add up to 8.02 for a true area of 8.
            EXPECT_NEAR(CoveredArea(grid), (c.right - c.left) * (c.bottom - c.top), 0.05) << c.name;
        }
    }
}

TEST(CoverageRaster, TriangleCoverageSumsToItsArea)
{
    const std::vector<std::array<RasterPoint, 3>> triangles = {
        {{{1.3, 2.7}, {28.1, 5.2}, {9.9, 30.4}}},
        {{{15.5, 0.2}, {31.0, 31.0}, {0.4, 18.3}}},
        {{{3, 3}, {4, 29}, {5.5, 3.25}}},  // thin
    };
    for (const auto& t : triangles) {
        RasterPath path;
        path.MoveTo(t[0]);
        path.LineTo(t[1]);
        path.LineTo(t[2]);
        // Half the cross product of two sides, made positive because the triangles may wind either
        // way. The thin one gives |1 x 0.25 - 2.5 x 26| / 2 = 32.375. Half a level of rounding on
        // each of 1024 pixels allows the sum to stray by about 2.
        const double area = std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
        const auto grid = CoverageGrid(path, RasterFillRule::EvenOdd);
        // Each pixel's value is rounded to 1/255.
        EXPECT_NEAR(CoveredArea(grid), area, Size * Size * 0.5 / 255);
    }
}

TEST(CoverageRaster, ShallowEdgeCoversEachPixelExactly)
{
    // The triangle under y = (x - left) / 8 from left to left + 8 in one row:
    // pixel i (counted from left) holds (2 i + 1) / 16 of it. Once well inside
    // the picture, once cut by the clip's left edge.
    for (const int clipLeft : {0, 12}) {
        const double left = 10;
        RasterPath path;
        path.MoveTo({left, 4});
        path.LineTo({left + 8, 4});
        // The sloping side is the closing edge, which runs from here back to the start.
        path.LineTo({left + 8, 5});
        const auto grid = CoverageGrid(path, RasterFillRule::NonZero, {clipLeft, 0, Size, Size});
        for (int i = 0; i < 8; ++i) {
            const int x = static_cast<int>(left) + i;
            // Pixel 0 holds 1/16, or 16 levels. With the clip at 12, pixels 0 and 1 must be empty
            // while pixel 2 still reads 5/16, or 80: what was cut away must not be piled onto the
            // first visible column.
            const int expected = x < clipLeft ? 0 : static_cast<int>(std::lround(255.0 * (2 * i + 1) / 16));
            EXPECT_NEAR(At(grid, x, 4), expected, 1) << "pixel " << i << " clip " << clipLeft;
        }
        // The vertical side stands exactly on this pixel's left border, so no coverage may spill
        // into it.
        EXPECT_EQ(At(grid, static_cast<int>(left) + 8, 4), 0);
    }
}

TEST(CoverageRaster, FillRulesDifferWhereContoursOverlap)
{
    // An outer square and an inner one wound the same way: winding 2 inside.
    RasterPath nested = Rectangle(2, 2, 30, 30);
    const RasterPath inner = Rectangle(10, 10, 20, 20);
    // MoveTo starts a second contour. A LineTo here would join the two squares by an extra edge
    // and change the winding between them. The loop then starts at 1, because point 0 is already
    // placed.
    nested.MoveTo(inner.PointList()[0]);
    for (size_t i = 1; i < inner.PointList().size(); ++i) nested.LineTo(inner.PointList()[i]);
    const auto nonZero = CoverageGrid(nested, RasterFillRule::NonZero);
    const auto evenOdd = CoverageGrid(nested, RasterFillRule::EvenOdd);
    EXPECT_EQ(At(nonZero, 15, 15), 255);
    EXPECT_EQ(At(evenOdd, 15, 15), 0);
    EXPECT_EQ(At(nonZero, 5, 5), 255);
    EXPECT_EQ(At(evenOdd, 5, 5), 255);
    // Even-odd leaves out the doubly wound inner square, 784 - 100 = 684, while non-zero keeps the
    // full 784.
    EXPECT_NEAR(CoveredArea(evenOdd), 28 * 28 - 10 * 10, 0.5);
    EXPECT_NEAR(CoveredArea(nonZero), 28 * 28, 0.5);

    // The same inner square wound the other way is a hole under both rules.
    RasterPath holed = Rectangle(2, 2, 30, 30);
    const RasterPath reversed = Rectangle(10, 10, 20, 20, false);
    holed.MoveTo(reversed.PointList()[0]);
    for (size_t i = 1; i < reversed.PointList().size(); ++i) holed.LineTo(reversed.PointList()[i]);
    // Pixel (15, 15) lies in both squares, whose windings of opposite sign cancel to 0.
    EXPECT_EQ(At(CoverageGrid(holed, RasterFillRule::NonZero), 15, 15), 0);
}

TEST(CoverageRaster, SelfIntersectingStarUnderBothRules)
{
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    RasterPath star;
    // Each step turns 144 degrees and so passes over one tip. Five steps make two full turns,
    // which is where the double winding at the centre comes from. The first tip points up, at (16,
    // 2).
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        const RasterPoint p{16 + 14 * std::cos(angle), 16 + 14 * std::sin(angle)};
        if (i == 0) star.MoveTo(p);
        else star.LineTo(p);
    }
    const auto nonZero = CoverageGrid(star, RasterFillRule::NonZero);
    const auto evenOdd = CoverageGrid(star, RasterFillRule::EvenOdd);
    EXPECT_EQ(At(nonZero, 16, 16), 255);
    EXPECT_EQ(At(evenOdd, 16, 16), 0);
    // A point of the star is wound once: both fill it.
    EXPECT_EQ(At(nonZero, 16, 5), 255);
    EXPECT_EQ(At(evenOdd, 16, 5), 255);
    // The rules differ by the inner pentagon. Its corners lie about 5.35 from the centre, which
    // makes its area about 68, so 50 leaves room for rounding.
    EXPECT_GT(CoveredArea(nonZero), CoveredArea(evenOdd) + 50);
}

TEST(CoverageRaster, ClipsToTheRectangle)
{
    const RasterRect clip{5, 6, 20, 13};
    // The first rectangle surrounds the clip on all sides, while the second sticks out past its
    // left and bottom edges.
    for (const auto& path : {Rectangle(-40, -40, 80, 80), Rectangle(2.5, 8.5, 10.5, 50)}) {
        const auto grid = CoverageGrid(path, RasterFillRule::NonZero, clip);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const bool outside = x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom;
                if (outside) {
                    EXPECT_EQ(At(grid, x, y), 0) << x << "," << y;
                }
            }
    }
    const auto whole = CoverageGrid(Rectangle(-40, -40, 80, 80), RasterFillRule::NonZero, clip);
    // The clip is half-open, so it holds 15 columns and 7 rows. Full pixels add exactly 1 each,
    // which allows a tolerance near zero.
    EXPECT_NEAR(CoveredArea(whole), 15 * 7, 1e-9);
    // Cut at the clip's left edge: the columns inside still see the winding.
    const auto cut = CoverageGrid(Rectangle(2.5, 8.5, 10.5, 50), RasterFillRule::NonZero, clip);
    // The left edge at 2.5 lies outside the clip, yet its winding must carry into column 5. Column
    // 10 is half covered because the right edge is at 10.5, and row 8 because the top is at 8.5.
    EXPECT_EQ(At(cut, 5, 10), 255);
    EXPECT_EQ(At(cut, 10, 10), 128);
    EXPECT_EQ(At(cut, 7, 8), 128);
    EXPECT_EQ(At(cut, 11, 10), 0);
}

TEST(CoverageRaster, CurvesAreFlattenedWithinTolerance)
{
    const RasterPoint from{1, 30}, control{16, -20}, to{31, 30};
    RasterPath path;
    path.MoveTo(from);
    path.QuadTo(control, to);
    const auto& points = path.PointList();
    // More than four points means at least four pieces, so a curve replaced by its chord or by
    // very few lines fails here before distances are measured.
    ASSERT_GT(points.size(), 4u);
    auto distanceToPolyline = [&](RasterPoint p) {
        double best = 1e9;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const RasterPoint a = points[i], b = points[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y;
            // Projects the point onto the segment's line and clamps to its ends, so that a point
            // beyond an end is measured to that end. A segment of zero length gives NaN, which the
            // min below drops, leaving its neighbours to decide.
            const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
        }
        return best;
    };
    // Walks the true curve by its formula and measures towards the polyline. At t = 0.5 the point
    // is (16, 5), far from the straight chord at y = 30.
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1 - t;
        const RasterPoint p{u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                            u * u * from.y + 2 * u * t * control.y + t * t * to.y};
        EXPECT_LE(distanceToPolyline(p), RasterPath::Tolerance) << "t = " << t;
    }
    // A small curve needs few pieces.
    RasterPath small;
    small.MoveTo({0, 0});
    small.QuadTo({0.5, 0.5}, {1, 0});
    // Three points, the start included, allow at most two pieces.
    EXPECT_LE(small.PointList().size(), 3u);
}

TEST(CoverageRaster, CircleCoversPiRSquared)
{
    for (const double radius : {3.3, 7.0, 14.5}) {
        QPainterPath circle;
        circle.addEllipse(QPointF(16, 16), radius, radius);
        RasterPath path;
        // The identity transform keeps the circle in pixels. The largest radius reaches from 1.5
        // to 30.5, so the grid cuts nothing off.
        AppendPath(path, circle, QTransform());
        const double area = CoveredArea(CoverageGrid(path, RasterFillRule::NonZero));
        // The polyline lies inside the circle, never more than the tolerance in.
        const double exact = M_PI * radius * radius;
        EXPECT_LE(area, exact + 0.3) << radius;
        // The lower bound takes away a ring as long as the circumference and one tolerance wide,
        // the most area that chords this close to the circle can lose. The 0.3 above is for
        // rounding.
        EXPECT_GE(area, exact - 2 * M_PI * radius * RasterPath::Tolerance) << radius;
    }
}

TEST(CoverageRaster, APassLeftUnfinishedLeavesNothingBehind)
{
    CoverageRaster raster;
    raster.Begin(Rectangle(1.5, 1.5, 30.5, 30.5), RasterFillRule::NonZero, {0, 0, Size, Size});
    CoverageRow row;
    // One row is taken from a large shape and the rest of the pass is abandoned. Edges or sums
    // kept from it would add to the second shape, whose area is exactly 2 x 2 = 4.
    ASSERT_TRUE(raster.NextRow(row));  // then dropped
    raster.Begin(Rectangle(10, 10, 12, 12), RasterFillRule::NonZero, {0, 0, Size, Size});
    double area = 0;
    while (raster.NextRow(row))
        for (int i = 0; i < row.count; ++i) area += row.coverage[i] / 255.0;
    EXPECT_NEAR(area, 4, 1e-9);
}

TEST(CoverageRaster, TallPathsSpanManyBands)
{
    // Edges that begin and end in different bands of rows, and a contour
    // that starts far below the first.
    RasterPath path = Rectangle(3.25, 0.5, 9.75, 31.5);
    const RasterPath lower = Rectangle(20, 17.5, 28, 30);
    path.MoveTo(lower.PointList()[0]);
    for (size_t i = 1; i < lower.PointList().size(); ++i) path.LineTo(lower.PointList()[i]);
    const auto grid = CoverageGrid(path, RasterFillRule::NonZero);
    // The two rectangles do not overlap, so their areas add: 201.5 + 100 = 301.5.
    EXPECT_NEAR(CoveredArea(grid), 6.5 * 31 + 8 * 12.5, 0.1);
    EXPECT_EQ(At(grid, 5, 16), 255);
    // Column 3 is covered from 3.25 to 4, and 0.75 x 255 = 191.25 rounds to 191. Row 17 is half
    // covered because the lower rectangle starts at 17.5, and row 30 is empty because it ends at
    // 30.
    EXPECT_EQ(At(grid, 3, 16), 191);
    EXPECT_EQ(At(grid, 22, 17), 128);
    EXPECT_EQ(At(grid, 22, 29), 255);
    EXPECT_EQ(At(grid, 22, 30), 0);
}

TEST(CoverageRaster, FarAwayAndNearlyFlatEdgesLeaveThePictureAlone)
{
    RasterPath path = Rectangle(2, 2, 8, 8);
    // A sliver far off to the side whose edges are almost level.
    path.MoveTo({9e8, 20});
    // Over a height of 1e-12 this edge travels 1.8e9 pixels sideways, so its slope is around 1e21,
    // far outside integer range. Within the picture the sliver is about 1e-12 pixels thick and
    // should add nothing visible to the square's 36.
    path.LineTo({-9e8, 20 + 1e-12});
    path.LineTo({9e8, 20 + 2e-12});
    const auto grid = CoverageGrid(path, RasterFillRule::NonZero);
    EXPECT_NEAR(CoveredArea(grid), 36, 0.5);
    EXPECT_EQ(At(grid, 4, 4), 255);
}

TEST(RasterPaint, ExtremePlacementsStayInsideTheTable)
{
    RasterPaint paint;
    paint.kind = RasterPaint::Kind::Radial;
    // Each entry is opaque and carries its own index. The output row starts as zeros, so an alpha
    // of 0xff shows that the pixel was written and with an opaque colour.
    for (size_t i = 0; i < paint.table.size(); ++i) paint.table[i] = static_cast<uint32_t>(i) | 0xff000000u;
    // Positions come out near -1e308, and squaring one for a radial distance overflows to
    // infinity. The table index must stay in range even then, whichever spread folds it.
    paint.deviceToPaint = {1e300, 0, 0, 1e300, -1e308, 0};
    std::vector<uint32_t> row(16);
    for (const auto spread : {RasterSpread::Pad, RasterSpread::Reflect, RasterSpread::Repeat}) {
        paint.spread = spread;
        for (const auto kind : {RasterPaint::Kind::Radial, RasterPaint::Kind::Linear}) {
            paint.kind = kind;
            paint.to = {1, 0};
            paint.Shade(0, 0, 16, row.data());
            for (const uint32_t colour : row) EXPECT_EQ(colour >> 24, 0xffu);
        }
    }
}

TEST(CoverageRaster, BadPointsAreSkipped)
{
    RasterPath path = Rectangle(2, 2, 8, 8);
    // The bad points come in two kinds: NaN and infinity, which are not numbers to draw with, and
    // finite values too large for any pixel grid. The test asks for some remaining coverage, not
    // for an exact shape, and CoverageGrid checks that each run stays inside the picture.
    path.LineTo({NAN, 4});
    path.MoveTo({INFINITY, 0});
    path.LineTo({1e300, 1e300});
    path.LineTo({-1e300, 5});
    const auto grid = CoverageGrid(path, RasterFillRule::NonZero);
    EXPECT_GT(CoveredArea(grid), 0);
}

// ---- Paint sources against QPainter -----------------------------------------

QImage Canvas(QColor background = QColor(30, 200, 90))
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    return image;
}

QImage PaintedByQt(const QBrush& brush, const QTransform& toDevice, bool smooth)
{
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setTransform(toDevice);
    // The image's rectangle is mapped back through the placement and widened by two units, so that
    // the brush reaches all corners even when rotated or sheared. The placement must therefore be
    // invertible.
    painter.fillRect(toDevice.inverted().mapRect(QRectF(image.rect())).adjusted(-2, -2, 2, 2), brush);
    return image;
}

QImage PaintedByRaster(const QBrush& brush, const QTransform& toDevice, bool smooth)
{
    QImage image = Canvas();
    // The first flag makes a bitmap repeat, as a texture brush does in QPainter. The second
    // chooses smooth or nearest sampling and has to match the render hint given to Qt.
    const auto paint = PaintOfBrush(brush, toDevice, true, smooth);
    EXPECT_TRUE(paint.has_value());
    if (!paint) return image;
    CoverageRaster raster;
    // The rectangle overhangs the image by one pixel on each side, which gives full coverage
    // everywhere. Any difference from Qt then comes from the colours and not from the edges.
    FillPath(PixelsOf(image), Rectangle(-1, -1, image.width() + 1, image.height() + 1), RasterFillRule::NonZero,
             ToRasterRect(image.rect()), *paint, raster);
    return image;
}

int ChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

QImage Checker()
{
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[] = {qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 255), qRgba(250, 250, 0, 255), qRgba(0, 0, 0, 255),
                            qPremultiply(qRgba(0, 255, 255, 128))};
    // Going right adds 3 to the colour index and going down adds 2, modulo 5, so direct neighbours
    // always differ and a shift by one texel shows. The first row is red, black, blue, translucent
    // cyan. The cyan is premultiplied beforehand because setPixel stores the value as given.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, colours[(x * 3 + y * 2) % 5]);
    return image;
}

struct BrushCase {
    const char* name;
    QBrush brush;
    QTransform toDevice;
    bool smooth = true;
    // Channel levels allowed at the worst probe, where 0 demands Qt's exact colour.
    int tolerance = 0;
};

// Qt steps a gradient's position along a row in fixed point and looks it up
// in a finer table, so its colours drift a few levels from the exact ones on
// steep stretches; a wrong spread, matrix or table is off by far more.
constexpr int GradientTolerance = 12;

std::vector<BrushCase> BrushCases()
{
    std::vector<BrushCase> cases;
    cases.push_back({"solid translucent", QBrush(QColor(200, 40, 10, 100)), QTransform(), true, 1});
    // The middle stop is translucent, so interpolating alpha and blending with the background are
    // tested along with the hues.
    const QGradientStops stops = {{0, QColor(255, 0, 0)}, {0.4, QColor(0, 0, 255, 128)}, {1, QColor(250, 240, 0)}};
    for (const auto spread : {QGradient::PadSpread, QGradient::ReflectSpread, QGradient::RepeatSpread}) {
        QLinearGradient linear(-10, 0, 10, 0);
        linear.setStops(stops);
        linear.setSpread(spread);
        QBrush brush(linear);
        // Turns the gradient and shrinks its length from 20 to about 17 pixels. On a 64-pixel
        // image that leaves plenty of room past both ends, where the three spreads differ.
        brush.setTransform(QTransform(0.8, 0.3, -0.3, 0.8, 0, 0));
        cases.push_back({"linear", brush, QTransform::fromTranslate(30, 20), true, GradientTolerance});

        // The focal point is 7 from the centre of a circle of radius 12, so it lies inside, well
        // off centre.
        QRadialGradient radial(QPointF(0, 0), 12, QPointF(-7, 0));
        radial.setStops(stops);
        radial.setSpread(spread);
        QBrush focal(radial);
        focal.setTransform(QTransform::fromScale(1.3, 0.8));
        cases.push_back({"focal radial", focal, QTransform::fromTranslate(28, 22), true, GradientTolerance});
    }
    QRadialGradient centred(QPointF(0, 0), 20);
    centred.setStops(stops);
    cases.push_back({"radial", QBrush(centred), QTransform::fromTranslate(32, 24), true, GradientTolerance});
    QBrush texture(Checker());
    texture.setTransform(QTransform::fromScale(5, 5));
    // The slant makes samples fall between texels at varying fractions, so smooth results may
    // round differently from Qt's.
    cases.push_back({"bitmap smooth", texture, QTransform(1, 0.2, -0.1, 1, 3, 2), true, 4});
    // Texels are five whole pixels wide and the shift is whole too, so no pixel centre falls on a
    // texel border and nearest sampling can be held to an exact match.
    cases.push_back({"bitmap nearest", texture, QTransform::fromTranslate(3, 2), false, 0});
    return cases;
}

TEST(RasterPaint, ColoursMatchQPainter)
{
    for (const auto& c : BrushCases()) {
        const QImage expected = PaintedByQt(c.brush, c.toDevice, c.smooth);
        const QImage actual = PaintedByRaster(c.brush, c.toDevice, c.smooth);
        int worst = 0;
        QPoint where;
        // Each probe is matched to the nearest of Qt's pixel and its
        // neighbours: where a repeating gradient wraps, a sub-pixel shift in
        // where the seam falls would otherwise flip a whole colour.
        for (int y = 1; y < expected.height() - 1; y += 3)
            for (int x = 1; x < expected.width() - 1; x += 3) {
                // Starts at the largest possible difference. The nine pixels around the probe are
                // read from Qt's image, which is why the loops above keep one pixel away from the
                // border.
                int difference = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        difference = std::min(difference, ChannelDifference(expected.pixel(x + dx, y + dy), actual.pixel(x, y)));
                if (difference > worst) {
                    worst = difference;
                    where = QPoint(x, y);
                }
            }
        // Solid and bitmap brushes have no gradient, so gradient() is null for them and 0 is
        // printed as the spread.
        EXPECT_LE(worst, c.tolerance) << c.name << " spread " << (c.brush.gradient() ? c.brush.gradient()->spread() : 0)
                                      << " at " << where.x() << "," << where.y();
    }
}

TEST(RasterPaint, ClampedBitmapStretchesItsEdges)
{
    const QImage checker = Checker();
    QBrush texture(checker);
    texture.setTransform(QTransform::fromScale(4, 4));
    // With repeating off, positions outside the bitmap take the nearest edge texel. Scaled by 4
    // and moved by 8, the bitmap covers columns 8 to 23 and rows 8 to 19.
    const auto paint = PaintOfBrush(texture, QTransform::fromTranslate(8, 8), false, false);
    ASSERT_TRUE(paint.has_value());
    std::vector<uint32_t> row(64);
    paint->Shade(0, 2, 64, row.data());  // above the image: its first row
    EXPECT_EQ(row[0], checker.pixel(0, 0));
    // The second texel starts at column 8 + 4 = 12, whereas columns 0 and 63 lie outside the
    // bitmap and repeat its first and last column.
    EXPECT_EQ(row[8 + 4], checker.pixel(1, 0));
    EXPECT_EQ(row[63], checker.pixel(3, 0));
    paint->Shade(0, 40, 64, row.data());  // below it: its last row
    EXPECT_EQ(row[63], checker.pixel(3, 2));
}

TEST(RasterPaint, SourceOverMatchesQPainter)
{
    // Besides ordinary translucent mixes, the pairs cover a translucent destination, an empty one
    // under an opaque source, and a source of the lowest visible alpha.
    const std::vector<std::pair<QColor, QColor>> pairs = {
        {QColor(255, 0, 0, 128), QColor(0, 0, 255)},
        {QColor(10, 200, 30, 30), QColor(250, 250, 250, 200)},
        {QColor(0, 0, 0, 255), QColor(90, 90, 90, 0)},
        {QColor(255, 255, 255, 1), QColor(0, 0, 0, 255)},
    };
    for (const auto& [source, destination] : pairs) {
        QImage qt(8, 8, QImage::Format_ARGB32_Premultiplied), ours = qt;
        qt.fill(destination);
        // Copied after the fill and before Qt paints, so both sides start from the same
        // destination.
        ours = qt.copy();
        // The temporary painter ends with this statement, so Qt's drawing is finished before its
        // pixels are read.
        QPainter(&qt).fillRect(QRect(2, 2, 4, 4), source);
        CoverageRaster raster;
        FillPath(PixelsOf(ours), Rectangle(2, 2, 6, 6), RasterFillRule::NonZero, {0, 0, 8, 8}, *PaintOfBrush(QBrush(source), {}),
                 raster);
        // One level is allowed for rounding inside the square. Outside it, at (0, 0), both must
        // still hold the untouched destination.
        EXPECT_LE(ChannelDifference(qt.pixel(3, 3), ours.pixel(3, 3)), 1) << source.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(qt.pixel(0, 0), ours.pixel(0, 0));
    }
    // Partial coverage scales the source before blending.
    const uint32_t half = ScalePixel(qPremultiply(qRgba(255, 0, 0, 255)), 128);
    // Coverage 128 turns opaque red into (128, 0, 0) with alpha 128. The blue below keeps 255 -
    // 128 = 127 parts, which gives blue 127 and alpha 128 + 127 = 255.
    EXPECT_EQ(SourceOver(half, 0xff0000ffu), qRgba(128, 0, 127, 255));
}

}  // namespace
}  // namespace show::swf
