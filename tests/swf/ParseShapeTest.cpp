// DefineShape 1-4 into the model: every fill kind and line style, edges with
// absolute coordinates, and new-styles records with offsets and groups.
#include "swf/Parser.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using writer::ShapeBuilder;
using writer::SwfWriter;

// Encodes shapes with ShapeBuilder, wraps them in a one-shape movie, parses it and compares the
// model with the input. OneShapeMovie stores the shape as character 1, the id that ParseShape
// looks up. ParseShape moves the movie into the caller's keep and returns a reference into it, so
// keep must outlive the shape and not be refilled while it is in use. Parser notes are reported as
// failures, so each test also demands a parse without notes.
const Shape& ParseShape(const std::vector<uint8_t>& bytes, Movie& keep)
{
    ParseResult result = ParseMovie(bytes);
    EXPECT_TRUE(result.movie) << result.error;
    // The movie is moved out before Find is called. A pointer into the local result would dangle
    // once the function returns.
    keep = std::move(*result.movie);
    const Character* character = keep.Find(1);
    // There is no shape to return a reference to, so a missing or different character ends the
    // test with an exception, which the framework reports as a failure.
    if (!character || !std::holds_alternative<Shape>(*character)) throw std::runtime_error("no shape 1");
    for (const std::string& note : keep.notes) ADD_FAILURE() << "note: " << note;
    return std::get<Shape>(*character);
}

std::vector<uint8_t> OneShapeMovie(int version, const ShapeBuilder& shape, Rect bounds = {0, 2000, 0, 1000})
{
    SwfWriter writer;
    writer.DefineShape(1, version, shape, bounds).ShowFrame();
    return writer.Finish();
}

// Compares the fields of every fill kind whatever the kind is, so fields a kind does not use must
// read back with their defaults. A solid fill, for example, must not pick up a bitmap id.
void ExpectSameFill(const FillStyle& actual, const FillStyle& expected)
{
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.color, expected.color);
    EXPECT_EQ(actual.matrix, expected.matrix);
    EXPECT_EQ(actual.bitmapId, expected.bitmapId);
    EXPECT_EQ(actual.bitmapRepeat, expected.bitmapRepeat);
    EXPECT_EQ(actual.bitmapSmoothed, expected.bitmapSmoothed);
    EXPECT_EQ(actual.gradient.spread, expected.gradient.spread);
    EXPECT_EQ(actual.gradient.interpolation, expected.gradient.interpolation);
    EXPECT_EQ(actual.gradient.stops, expected.gradient.stops);
    EXPECT_DOUBLE_EQ(actual.gradient.focalPoint, expected.gradient.focalPoint);
}

FillStyle Solid(Rgba color)
{
    FillStyle fill;
    fill.color = color;
    return fill;
}

FillStyle GradientFill(FillKind kind, SpreadMode spread, InterpolationMode mode, double focal = 0)
{
    FillStyle fill;
    fill.kind = kind;
    // The scale and skew values are sums of powers of two, so 16.16 fixed point holds them without
    // rounding and the matrices can be compared for equality.
    fill.matrix = {0.5, 0.25, -0.125, 2, 100, -300};
    fill.gradient.spread = spread;
    fill.gradient.interpolation = mode;
    // The ratios include both ends of the byte range, 0 and 255. Two stops are translucent, so
    // losing or keeping alpha shows in the comparison.
    fill.gradient.stops = {{0, {255, 0, 0, 128}}, {100, {0, 255, 0, 255}}, {255, {0, 0, 255, 64}}};
    fill.gradient.focalPoint = focal;
    return fill;
}

FillStyle BitmapFill(bool repeat, bool smoothed)
{
    FillStyle fill;
    fill.kind = FillKind::Bitmap;
    // No bitmap 77 is defined in the movie. The fill must still parse with its id kept and without
    // a note.
    fill.bitmapId = 77;
    // A scale of 20 maps one bitmap pixel to 20 twips, its natural size.
    fill.matrix = {20, 0, 0, 20, 40, 60};
    fill.bitmapRepeat = repeat;
    fill.bitmapSmoothed = smoothed;
    return fill;
}

// Shapes 1 and 2 store colours without alpha: they read back opaque.
FillStyle Opaque(FillStyle fill)
{
    fill.color.a = 255;
    for (GradientStop& stop : fill.gradient.stops) stop.color.a = 255;
    return fill;
}

TEST(ParseShape, EveryFillKindRoundTrips)
{
    const FillStyle fills[] = {
        Solid({12, 34, 56, 78}),
        GradientFill(FillKind::LinearGradient, SpreadMode::Pad, InterpolationMode::Normal),
        GradientFill(FillKind::LinearGradient, SpreadMode::Reflect, InterpolationMode::LinearRgb),
        GradientFill(FillKind::RadialGradient, SpreadMode::Repeat, InterpolationMode::Normal),
        GradientFill(FillKind::FocalGradient, SpreadMode::Pad, InterpolationMode::LinearRgb, -0.75),
        BitmapFill(true, true), BitmapFill(false, true), BitmapFill(true, false), BitmapFill(false, false),
    };
    // Each kind is tried in each version. Spread, interpolation and focal point must come back
    // even from version 1; only alpha depends on the version.
    for (int version = 1; version <= 4; ++version) {
        for (const FillStyle& fill : fills) {
            SCOPED_TRACE("DefineShape" + std::to_string(version) + " fill kind " + std::to_string(int(fill.kind)));
            ShapeBuilder builder;
            // AddFill runs first, as an argument, and returns the number that Rectangle then
            // selects.
            builder.Rectangle({0, 100, 0, 100}, builder.AddFill(fill));
            Movie movie;
            const Shape& shape = ParseShape(OneShapeMovie(version, builder), movie);
            ASSERT_EQ(shape.fills.size(), 1u);
            // Versions 1 and 2 store RGB only, so the expected alpha there is 255 for the colour
            // and for each gradient stop.
            ExpectSameFill(shape.fills[0], version >= 3 ? fill : Opaque(fill));
        }
    }
}

TEST(ParseShape, LineStylesOfEveryVersion)
{
    LineStyle plain;
    plain.width = 60;
    plain.color = {1, 2, 3, 4};
    for (int version = 1; version <= 3; ++version) {
        ShapeBuilder builder;
        builder.Rectangle({0, 100, 0, 100}, 0, builder.AddLine(plain));
        Movie movie;
        const Shape& shape = ParseShape(OneShapeMovie(version, builder), movie);
        ASSERT_EQ(shape.lines.size(), 1u);
        EXPECT_EQ(shape.lines[0].width, 60);
        // Both branches are spelled as uint8_t because a run-time int would be a narrowing
        // conversion inside the braces.
        EXPECT_EQ(shape.lines[0].color, (Rgba{1, 2, 3, version >= 3 ? uint8_t{4} : uint8_t{255}}));
    }

    // The two caps differ, so swapping start and end would show. A miter limit of 2.5 is exact in
    // 8.8 fixed point (640 / 256).
    LineStyle miter;
    miter.width = 200;
    miter.color = {9, 8, 7, 6};
    miter.startCap = CapStyle::None;
    miter.endCap = CapStyle::Square;
    miter.join = JoinStyle::Miter;
    miter.miterLimit = 2.5;
    miter.noHScale = true;
    miter.pixelHinting = true;
    LineStyle bevel;
    bevel.width = 20;
    bevel.join = JoinStyle::Bevel;
    bevel.noVScale = true;
    bevel.noClose = true;
    // A version 4 line can be painted with a fill instead of a plain colour. The fill is optional
    // in the model, and the first line must leave it empty.
    bevel.fill = GradientFill(FillKind::LinearGradient, SpreadMode::Pad, InterpolationMode::Normal);
    ShapeBuilder builder;
    const uint32_t first = builder.AddLine(miter);
    builder.AddLine(bevel);
    // The edges select only the first line. The second must still be in the table, as styles are
    // kept whether or not an edge uses them.
    builder.Rectangle({0, 100, 0, 100}, 0, first);
    Movie movie;
    const Shape& shape = ParseShape(OneShapeMovie(4, builder), movie);
    ASSERT_EQ(shape.lines.size(), 2u);
    const LineStyle& a = shape.lines[0];
    EXPECT_EQ(a.width, 200);
    EXPECT_EQ(a.color, miter.color);
    EXPECT_EQ(a.startCap, CapStyle::None);
    EXPECT_EQ(a.endCap, CapStyle::Square);
    EXPECT_EQ(a.join, JoinStyle::Miter);
    EXPECT_DOUBLE_EQ(a.miterLimit, 2.5);
    EXPECT_TRUE(a.noHScale);
    EXPECT_FALSE(a.noVScale);
    EXPECT_TRUE(a.pixelHinting);
    EXPECT_FALSE(a.noClose);
    EXPECT_FALSE(a.fill);
    const LineStyle& b = shape.lines[1];
    EXPECT_EQ(b.join, JoinStyle::Bevel);
    // The cap was never set on this style, so this checks that the default comes back as Round.
    EXPECT_EQ(b.startCap, CapStyle::Round);
    EXPECT_TRUE(b.noVScale);
    EXPECT_TRUE(b.noClose);
    ASSERT_TRUE(b.fill);
    ExpectSameFill(*b.fill, *bevel.fill);
}

TEST(ParseShape, EdgesHaveAbsoluteCoordinatesAndStyles)
{
    ShapeBuilder builder;
    const uint32_t fill = builder.AddFill(Solid({255, 0, 0, 255}));
    LineStyle line;
    line.width = 20;
    const uint32_t stroke = builder.AddLine(line);
    // The arguments are fill0, fill1 and line. Numbers start at 1 and 0 means none, so these edges
    // have a fill on one side only.
    builder.Style(0, fill, stroke).MoveTo(100, 200);
    builder.LineTo(500, 200);               // horizontal
    builder.LineTo(500, 700);               // vertical
    // The control point comes first and the end point second. The next edge therefore starts at
    // (100, 700).
    builder.CurveTo(300, 900, 100, 700);    // curve
    // A style change without a move leaves the pen where it is, and moves the fill from fill1 to
    // fill0 for the edges that follow.
    builder.Style(fill, 0, 0);
    builder.LineTo(100, 200);               // general line is not needed here; vertical again
    // The move produces no edge and keeps the styles in force, so this line is the fifth edge and
    // still has fill0 set.
    builder.MoveTo(-50, -60).LineTo(30, 40);  // general, from a new pen position
    Movie movie;
    const Shape& shape = ParseShape(OneShapeMovie(3, builder), movie);
    ASSERT_EQ(shape.edges.size(), 5u);
    // The file stores edges as steps from the pen, and the model must add them up: a step of (0,
    // 500) from (500, 200) ends at (500, 700).
    struct Expected { Point from, to; bool curved; uint32_t fill0, fill1, line; } expected[] = {
        {{100, 200}, {500, 200}, false, 0, 1, 1},
        {{500, 200}, {500, 700}, false, 0, 1, 1},
        {{500, 700}, {100, 700}, true, 0, 1, 1},
        {{100, 700}, {100, 200}, false, 1, 0, 0},
        {{-50, -60}, {30, 40}, false, 1, 0, 0},
    };
    for (size_t i = 0; i < shape.edges.size(); ++i) {
        SCOPED_TRACE("edge " + std::to_string(i));
        const ShapeEdge& edge = shape.edges[i];
        EXPECT_EQ(edge.edge.from, expected[i].from);
        EXPECT_EQ(edge.edge.to, expected[i].to);
        EXPECT_EQ(edge.edge.curved, expected[i].curved);
        EXPECT_EQ(edge.fill0, expected[i].fill0);
        EXPECT_EQ(edge.fill1, expected[i].fill1);
        EXPECT_EQ(edge.line, expected[i].line);
        EXPECT_EQ(edge.group, 0u);
    }
    EXPECT_EQ(shape.edges[2].edge.control, (Point{300, 900}));
    EXPECT_EQ(shape.bounds, (Rect{0, 2000, 0, 1000}));
}

TEST(ParseShape, NewStylesAppendWithOffsetsAndGroups)
{
    ShapeBuilder builder;
    builder.AddFill(Solid({1, 0, 0, 255}));
    const uint32_t second = builder.AddFill(Solid({2, 0, 0, 255}));
    LineStyle thin;
    thin.width = 10;
    builder.AddLine(thin);
    builder.Rectangle({0, 100, 0, 100}, second);
    builder.NewStyles();
    const uint32_t groupOneFill = builder.AddFill(Solid({3, 0, 0, 255}));
    LineStyle line;
    line.width = 40;
    const uint32_t groupOneLine = builder.AddLine(line);
    // Selected in the same record that brings the new tables (the numbers fit
    // the old widths); the third group's selection needs a record of its own.
    builder.Rectangle({200, 300, 0, 100}, groupOneFill, groupOneLine);
    builder.NewStyles();
    builder.AddFill(Solid({4, 0, 0, 255}));
    const uint32_t groupTwoFill = builder.AddFill(Solid({5, 0, 0, 255}));
    builder.Rectangle({400, 500, 0, 100}, groupTwoFill);

    Movie movie;
    const Shape& shape = ParseShape(OneShapeMovie(2, builder), movie);
    ASSERT_EQ(shape.fills.size(), 5u);
    ASSERT_EQ(shape.lines.size(), 2u);
    EXPECT_EQ(shape.lines[1].width, 40);
    // Red is used as a serial number from 1 to 5, so this proves that tables are appended in order
    // and none is overwritten.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(shape.fills[i].color.r, i + 1);
    // Three rectangles of four edges each, so the index ranges below match groups 0, 1 and 2.
    ASSERT_EQ(shape.edges.size(), 12u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shape.edges[i].fill1, 2u);
        EXPECT_EQ(shape.edges[i].line, 0u);
        EXPECT_EQ(shape.edges[i].group, 0u);
    }
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(shape.edges[i].fill1, 3u);
        EXPECT_EQ(shape.edges[i].line, 2u);
        EXPECT_EQ(shape.edges[i].group, 1u);
    }
    for (size_t i = 8; i < 12; ++i) {
        EXPECT_EQ(shape.edges[i].fill1, 5u);
        EXPECT_EQ(shape.edges[i].line, 0u) << "a new group starts with no line";
        EXPECT_EQ(shape.edges[i].group, 2u);
    }
}

TEST(ParseShape, StyleNumbersBeyondTheTablesMeanNone)
{
    ShapeBuilder builder;
    builder.AddFill(Solid({1, 2, 3, 255}));
    builder.AddFill(Solid({4, 5, 6, 255}));  // two fills: selections are 2 bits wide
    builder.Rectangle({0, 100, 0, 100}, 2);
    // With 2-bit selections the number 3 can be written although the table ends at 2. The parser
    // must turn it into 0 and still accept fill1 from the same record. Edge 4 is this line, after
    // the four sides of the rectangle.
    builder.Style(3, 1, 0).LineTo(0, 0);     // fill 3 does not exist
    Movie movie;
    const Shape& shape = ParseShape(OneShapeMovie(3, builder), movie);
    ASSERT_EQ(shape.edges.size(), 5u);
    EXPECT_EQ(shape.edges[0].fill1, 2u);
    EXPECT_EQ(shape.edges[4].fill0, 0u);
    EXPECT_EQ(shape.edges[4].fill1, 1u);
}

TEST(ParseShape, Shape4WindingFlag)
{
    ShapeBuilder builder;
    builder.Rectangle({0, 100, 0, 100}, builder.AddFill(Solid({1, 2, 3, 255})));
    SwfWriter writer;
    writer::BitWriter body;
    // Written by hand to set the flags byte. DefineShape4 has the id, the bounds, the bounds
    // without strokes, then the flags, where 0x04 selects the nonzero winding rule, and last the
    // styles and edges.
    body.U16(1).WriteRect({0, 100, 0, 100}).WriteRect({0, 100, 0, 100}).U8(0x04).Append(builder.EncodeWithStyles(4));
    writer.Tag(83, body.Data()).ShowFrame();
    Movie movie;
    EXPECT_TRUE(ParseShape(writer.Finish(), movie).nonZeroWinding);
    Movie evenOdd;
    // The same shape through DefineShape must report even-odd, so the flag is not implied by
    // version 4.
    EXPECT_FALSE(ParseShape(OneShapeMovie(4, builder), evenOdd).nonZeroWinding);
}

TEST(ParseShape, ExtendedStyleCountsFromShape2)
{
    ShapeBuilder builder;
    // A count byte of 255 announces a 16-bit count, which 300 fills need. The cast wraps at 256,
    // so fill 299 gets red 43.
    for (int i = 0; i < 300; ++i) builder.AddFill(Solid({static_cast<uint8_t>(i), 0, 0, 255}));
    // Selecting fill 300 also needs 9-bit style numbers, more than one byte can hold.
    builder.Rectangle({0, 100, 0, 100}, 300);
    Movie movie;
    const Shape& shape = ParseShape(OneShapeMovie(2, builder), movie);
    ASSERT_EQ(shape.fills.size(), 300u);
    ASSERT_EQ(shape.edges.size(), 4u);
    EXPECT_EQ(shape.edges[0].fill1, 300u);
    EXPECT_EQ(shape.fills[299].color.r, 299 % 256);
}

}  // namespace
}  // namespace show::swf
