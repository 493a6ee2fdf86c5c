// Shape geometry: fill contours joined per style whatever side of an edge the
// style lies on, holes by even-odd, painting order by group, lines joined into
// polylines, bad style numbers skipped, and morph interpolation.
#include "swf/ShapeGeometry.h"
#include "swf/render/PaintShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace show::swf {
namespace {

// Style numbers count from 1 and 0 means no style, whereas PaintStep::style counts from 0, so
// fill1 = 1 here shows up as style 0 in a step. Seen along the edge from (x0, y0) to (x1, y1),
// fill0 lies on the left and fill1 on the right.
ShapeEdge Straight(double x0, double y0, double x1, double y1, uint32_t fill0, uint32_t fill1, uint32_t line = 0,
                   uint32_t group = 0)
{
    ShapeEdge e;
    e.edge.from = {x0, y0};
    e.edge.to = {x1, y1};
    e.fill0 = fill0;
    e.fill1 = fill1;
    e.line = line;
    e.group = group;
    return e;
}

// A square's four edges drawn clockwise on screen (y grows downwards).
std::vector<ShapeEdge> Square(double x, double y, double size, uint32_t fill0, uint32_t fill1, uint32_t line = 0,
                              uint32_t group = 0)
{
    // Each edge starts where the one before it ends, and the inside is on the right of all four.
    // Passing the style as fill1 therefore gives a contour that runs as drawn; passing it as fill0
    // gives the same outline reversed.
    return {Straight(x, y, x + size, y, fill0, fill1, line, group),
            Straight(x + size, y, x + size, y + size, fill0, fill1, line, group),
            Straight(x + size, y + size, x, y + size, fill0, fill1, line, group),
            Straight(x, y + size, x, y, fill0, fill1, line, group)};
}

// The styles are default ones, as the geometry tests look only at how many there are. Edge style
// numbers above these counts are skipped, so a test that draws lines has to raise `lines` from its
// default of 0.
Shape ShapeWith(std::vector<ShapeEdge> edges, size_t fills = 2, size_t lines = 0)
{
    Shape shape;
    shape.fills.resize(fills);
    shape.lines.resize(lines);
    shape.edges = std::move(edges);
    return shape;
}

// Writes a path as text so that a test can compare order and direction in one string: "M0,0
// Q50,80:100,0" is a move, then a curve with its control point before the colon. Coordinates are
// cut to whole numbers, so fractions do not show.
std::string Describe(const Path& path)
{
    std::string out;
    for (const auto& c : path) {
        if (!out.empty()) out += ' ';
        out += c.kind == PathCommand::MoveTo ? "M" : c.kind == PathCommand::LineTo ? "L" : "Q";
        if (c.kind == PathCommand::QuadTo) out += std::to_string(int(c.control.x)) + "," + std::to_string(int(c.control.y)) + ":";
        out += std::to_string(int(c.to.x)) + "," + std::to_string(int(c.to.y));
    }
    return out;
}

// Every contour or polyline opens with one MoveTo, so this counts the separate pieces of a path.
size_t CountMoves(const Path& path)
{
    return static_cast<size_t>(std::count_if(path.begin(), path.end(), [](const PathCommand& c) { return c.kind == PathCommand::MoveTo; }));
}

// The pointers lead into g.steps, so the geometry must be a named object that outlives the result
// and stays unchanged; a temporary would leave them dangling.
std::vector<const PaintStep*> StepsOf(const ShapeGeometry& g, PaintStep::Kind kind)
{
    std::vector<const PaintStep*> out;
    for (const auto& s : g.steps)
        if (s.kind == kind) out.push_back(&s);
    return out;
}

struct Probe {
    double x, y;
    bool inside;
};

// Whether the fill of one step covers each probe (the rule the renderer uses).
void ExpectCoverage(const PaintStep& step, const std::vector<Probe>& probes, bool nonZero = false)
{
    // The winding rule matters only where contours overlap or nest. Probes are kept well away from
    // the edges, where containment would hang on rounding.
    const QPainterPath path = ToQPainterPath(step.path, nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& p : probes)
        EXPECT_EQ(path.contains(QPointF(p.x, p.y)), p.inside) << "style " << step.style << " at " << p.x << "," << p.y;
}

// With fill0 the edges are turned round and then chained from the first one: (100,0) to (0,0),
// then the left, bottom and right sides. Both cases cover the same square.
TEST(GeometryFill, SquareContoursFollowTheFillSide)
{
    struct Case {
        const char* name;
        uint32_t fill0, fill1;
        const char* path;
    } cases[] = {
        {"fill1 runs as drawn", 0, 1, "M0,0 L100,0 L100,100 L0,100 L0,0"},
        {"fill0 runs reversed", 1, 0, "M100,0 L0,0 L0,100 L100,100 L100,0"},
    };
    for (const auto& c : cases) {
        const ShapeGeometry g = BuildShapeGeometry(ShapeWith(Square(0, 0, 100, c.fill0, c.fill1)));
        // ShapeWith supplies two fill styles but the edges use only the first, so the unused one
        // must not produce a step.
        ASSERT_EQ(g.steps.size(), 1u) << c.name;
        EXPECT_EQ(g.steps[0].kind, PaintStep::Fill) << c.name;
        EXPECT_EQ(g.steps[0].style, 0u) << c.name;
        EXPECT_EQ(Describe(g.steps[0].path), c.path) << c.name;
    }
}

TEST(GeometryFill, AdjacentSquaresShareAnEdge)
{
    // Left square style 1, right square style 2; the middle edge (drawn
    // downwards) has style 2 on its left (fill0) and style 1 on its right (fill1).
    std::vector<ShapeEdge> edges = {
        Straight(0, 0, 100, 0, 0, 1),      Straight(100, 0, 100, 100, 2, 1), Straight(100, 100, 0, 100, 0, 1),
        Straight(0, 100, 0, 0, 0, 1),      Straight(100, 0, 200, 0, 0, 2),   Straight(200, 0, 200, 100, 0, 2),
        Straight(200, 100, 100, 100, 0, 2),
    };
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith(edges));
    const auto fills = StepsOf(g, PaintStep::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->style, 0u);
    EXPECT_EQ(fills[1]->style, 1u);
    // The middle edge is stored once but serves both squares: downwards for style 1, and turned
    // round, from (100,100) to (100,0), for style 2. Without that turn the right square's edges
    // could not chain into one closed contour.
    EXPECT_EQ(CountMoves(fills[0]->path), 1u);
    EXPECT_EQ(CountMoves(fills[1]->path), 1u);
    ExpectCoverage(*fills[0], {{50, 50, true}, {150, 50, false}});
    ExpectCoverage(*fills[1], {{50, 50, false}, {150, 50, true}});
}

TEST(GeometryFill, InnerContourIsAHole)
{
    auto edges = Square(0, 0, 300, 0, 1);
    const auto inner = Square(100, 100, 100, 0, 1);
    edges.insert(edges.end(), inner.begin(), inner.end());
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith(edges));
    ASSERT_EQ(g.steps.size(), 1u);
    EXPECT_EQ(CountMoves(g.steps[0].path), 2u);
    // The point (150,150) lies within both squares, so a ray from it crosses two edges and
    // even-odd counts it as outside. At (50,50) only the outer square counts.
    ExpectCoverage(g.steps[0], {{50, 50, true}, {150, 150, false}, {250, 250, true}, {350, 50, false}});
    // The same contours with non-zero winding fill the hole (both run the same way).
    ExpectCoverage(g.steps[0], {{150, 150, true}}, true);
}

TEST(GeometryFill, ScrambledEdgesStillClose)
{
    auto square = Square(0, 0, 100, 0, 1);
    // Drawn out of order, one of them from its other end with the style on the other side.
    std::vector<ShapeEdge> edges = {square[2], square[0], Straight(100, 100, 100, 0, 1, 0), square[3]};
    // Chaining must go by end points and not by list order. From the bottom edge the contour runs
    // (100,100), (0,100), (0,0), (100,0), and the last edge, turned round because its style is on
    // fill0, leads back to (100,100).
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith(edges));
    ASSERT_EQ(g.steps.size(), 1u);
    EXPECT_EQ(CountMoves(g.steps[0].path), 1u) << Describe(g.steps[0].path);
    // One MoveTo and four LineTo commands. The starting corner is left open, so the next check
    // asks only that the contour ends where it began.
    ASSERT_EQ(g.steps[0].path.size(), 5u);
    EXPECT_EQ(g.steps[0].path.front().to, g.steps[0].path.back().to) << Describe(g.steps[0].path);
    ExpectCoverage(g.steps[0], {{50, 50, true}, {150, 50, false}});
}

TEST(GeometryFill, SameStyleOnBothSidesBoundsNothing)
{
    auto edges = Square(0, 0, 100, 0, 1);
    edges.push_back(Straight(50, 0, 50, 100, 1, 1));  // a seam inside the square
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith(edges));
    ASSERT_EQ(g.steps.size(), 1u);
    // The seam's ends touch no corner of the square, so if it were kept, once for each side, it
    // would show up as a second contour running down and back up.
    EXPECT_EQ(CountMoves(g.steps[0].path), 1u);
    ExpectCoverage(g.steps[0], {{25, 50, true}, {75, 50, true}});
}

TEST(GeometryOrder, GroupsPaintInOrderFillsBeforeLines)
{
    auto edges = Square(0, 0, 100, 0, 2, 1, 1);    // group 1: fill style 2, line 1
    const auto first = Square(0, 0, 50, 0, 1, 0, 0);  // group 0: fill style 1, no line
    edges.insert(edges.end(), first.begin(), first.end());
    const auto later = Square(0, 0, 20, 0, 3, 2, 1);  // group 1: fill 3, line 2
    edges.insert(edges.end(), later.begin(), later.end());
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith(edges, 3, 2));

    struct Expected {
        PaintStep::Kind kind;
        uint32_t style;
    } expected[] = {{PaintStep::Fill, 0}, {PaintStep::Fill, 1}, {PaintStep::Fill, 2},
                    {PaintStep::Stroke, 0}, {PaintStep::Stroke, 1}};
    // Must stop the test on a mismatch, because the loop indexes `expected` by the number of
    // steps.
    ASSERT_EQ(g.steps.size(), std::size(expected));
    for (size_t i = 0; i < g.steps.size(); ++i) {
        EXPECT_EQ(g.steps[i].kind, expected[i].kind) << "step " << i;
        EXPECT_EQ(g.steps[i].style, expected[i].style) << "step " << i;
    }
}

TEST(GeometryLines, ConnectedEdgesJoinIntoOnePolyline)
{
    std::vector<ShapeEdge> edges = {
        Straight(0, 0, 10, 0, 0, 0, 1), Straight(10, 0, 10, 10, 0, 0, 1), Straight(10, 10, 20, 10, 0, 0, 1),
        Straight(50, 50, 60, 50, 0, 0, 1),  // a gap: a new polyline
        Straight(0, 0, 0, 30, 0, 0, 2),     // another line style
    };
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith(edges, 0, 2));
    // There is one step for each line style, not for each polyline: the gap before (50,50) only
    // adds a MoveTo inside the first step. The second style also starts at (0,0) but must not be
    // joined to the first.
    ASSERT_EQ(g.steps.size(), 2u);
    EXPECT_EQ(g.steps[0].kind, PaintStep::Stroke);
    EXPECT_EQ(Describe(g.steps[0].path), "M0,0 L10,0 L10,10 L20,10 M50,50 L60,50");
    EXPECT_EQ(g.steps[1].style, 1u);
    EXPECT_EQ(Describe(g.steps[1].path), "M0,0 L0,30");
}

TEST(GeometryLines, CurvesKeepTheirControlPoint)
{
    ShapeEdge curve = Straight(0, 0, 100, 0, 0, 0, 1);
    // The control point counts only when the edge is marked as curved, so both have to be set.
    curve.edge.curved = true;
    curve.edge.control = {50, 80};
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith({curve}, 0, 1));
    ASSERT_EQ(g.steps.size(), 1u);
    EXPECT_EQ(Describe(g.steps[0].path), "M0,0 Q50,80:100,0");
}

TEST(GeometryBadInput, StyleNumbersBeyondTheStylesAreSkipped)
{
    auto edges = Square(0, 0, 100, 0, 7, 9);  // fill 7, line 9: neither exists
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith(edges, 2, 1));
    // No step at all may remain, not even one with an empty path. The shape has two fills and one
    // line, so 7 and 9 are both out of range.
    EXPECT_TRUE(g.steps.empty());
}

TEST(GeometryBadInput, OpenContourEndsWithoutLooping)
{
    const ShapeGeometry g = BuildShapeGeometry(ShapeWith({Straight(0, 0, 100, 0, 0, 1), Straight(100, 0, 100, 100, 0, 1)}));
    ASSERT_EQ(g.steps.size(), 1u);
    // No edge starts at (100,100), so the chain stops there. No closing line back to (0,0) is
    // added to the path.
    EXPECT_EQ(Describe(g.steps[0].path), "M0,0 L100,0 L100,100");
}

// ---- Morphs -----------------------------------------------------------------

MorphShape TwoEdgeMorph()
{
    MorphShape morph;
    morph.startBounds = {0, 100, 0, 100};
    morph.endBounds = {100, 300, 100, 300};
    MorphFill fill;
    fill.start.color = {255, 0, 0, 255};
    fill.end.color = {0, 0, 255, 55};
    morph.fills.push_back(fill);
    MorphLine line;
    line.start.width = 20;
    line.end.width = 60;
    morph.lines.push_back(line);
    // Edges are paired by position: the first start edge is straight and its partner is a curve,
    // while the second pair is straight on both sides. Only the start edges carry style numbers.
    morph.startEdges = {Straight(0, 0, 100, 0, 0, 1, 1), Straight(100, 0, 100, 100, 0, 1, 1)};
    ShapeEdge curvedEnd = Straight(200, 100, 300, 100, 0, 0);
    curvedEnd.edge.curved = true;
    curvedEnd.edge.control = {250, 0};
    morph.endEdges = {curvedEnd, Straight(300, 100, 300, 300, 0, 0), Straight(300, 300, 0, 0, 0, 0)};  // one extra
    return morph;
}

// The ratio runs from 0 for the start shape to 65535 for the end shape. At 32768, just over half,
// the first point goes from (0,0) to (200,100) by way of about (100,50). A straight edge takes its
// midpoint as control point, so (50,0) moving to (250,0) gives (150,0).
TEST(GeometryMorph, InterpolatesEdgesStylesAndBounds)
{
    const MorphShape morph = TwoEdgeMorph();
    struct Case {
        uint16_t ratio;
        Point firstFrom, firstControl, secondTo;
        Rgba color;
        uint16_t width;
        int32_t xMin;
    } cases[] = {
        {0, {0, 0}, {50, 0}, {100, 100}, {255, 0, 0, 255}, 20, 0},
        {65535, {200, 100}, {250, 0}, {300, 300}, {0, 0, 255, 55}, 60, 100},
        {32768, {100, 50}, {150, 0}, {200, 200}, {127, 0, 128, 155}, 40, 50},
    };
    for (const auto& c : cases) {
        const Shape shape = MorphAt(morph, c.ratio);
        ASSERT_EQ(shape.edges.size(), 2u) << "unpaired edges are dropped";
        const Edge& first = shape.edges[0].edge;
        // This holds at ratio 0 too, where the control point is the midpoint and the curve still
        // looks straight.
        EXPECT_TRUE(first.curved) << "a straight edge paired with a curve is a curve";
        EXPECT_NEAR(first.from.x, c.firstFrom.x, 0.01) << c.ratio;
        EXPECT_NEAR(first.from.y, c.firstFrom.y, 0.01) << c.ratio;
        EXPECT_NEAR(first.control.x, c.firstControl.x, 0.01) << c.ratio;
        EXPECT_NEAR(first.control.y, c.firstControl.y, 0.01) << c.ratio;
        EXPECT_NEAR(shape.edges[1].edge.to.x, c.secondTo.x, 0.01) << c.ratio;
        EXPECT_NEAR(shape.edges[1].edge.to.y, c.secondTo.y, 0.01) << c.ratio;
        EXPECT_FALSE(shape.edges[1].edge.curved);
        EXPECT_EQ(shape.edges[0].fill1, 1u) << "styles come from the start edges";
        ASSERT_EQ(shape.fills.size(), 1u);
        // Half of 255 is 127.5, so a tolerance of 1 accepts rounding either way.
        EXPECT_NEAR(shape.fills[0].color.r, c.color.r, 1) << c.ratio;
        EXPECT_NEAR(shape.fills[0].color.b, c.color.b, 1) << c.ratio;
        EXPECT_NEAR(shape.fills[0].color.a, c.color.a, 1) << c.ratio;
        ASSERT_EQ(shape.lines.size(), 1u);
        EXPECT_NEAR(shape.lines[0].width, c.width, 1) << c.ratio;
        EXPECT_EQ(shape.bounds.xMin, c.xMin) << c.ratio;
    }
}

// Stops are paired by index, and both position and colour move: halfway, the first goes from 0 to
// 100 by way of 50 and the second from 255 to 155 by way of 205. No edges are needed, since styles
// are interpolated by themselves.
TEST(GeometryMorph, GradientStopsAndMatrixInterpolate)
{
    MorphShape morph;
    MorphFill fill;
    fill.start.kind = fill.end.kind = FillKind::LinearGradient;
    fill.start.gradient.stops = {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}};
    fill.end.gradient.stops = {{100, {200, 0, 0, 255}}, {155, {0, 0, 0, 255}}};
    fill.start.matrix.tx = 0;
    fill.end.matrix.tx = 1000;
    morph.fills.push_back(fill);
    const Shape shape = MorphAt(morph, 32768);
    ASSERT_EQ(shape.fills[0].gradient.stops.size(), 2u);
    EXPECT_NEAR(shape.fills[0].gradient.stops[0].ratio, 50, 1);
    EXPECT_NEAR(shape.fills[0].gradient.stops[0].color.r, 100, 1);
    EXPECT_NEAR(shape.fills[0].gradient.stops[1].ratio, 205, 1);
    EXPECT_NEAR(shape.fills[0].matrix.tx, 500, 1);
}

}  // namespace
}  // namespace show::swf
