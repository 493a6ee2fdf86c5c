// The renderer on hand-built movies and display lists, probed pixel by pixel
// away from edges: solid, gradient and bitmap fills, colour transforms, masks,
// nested matrices, strokes, morphs and static text.
#include "swf/render/Renderer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace show::swf {
namespace {

// Twips per pixel. Edges, matrix translations and line widths are in twips, while the helpers
// below take positions in pixels and the probes read pixels.
constexpr double Twips = 20;
constexpr int CanvasSize = 200;

const Rgba Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, White{255, 255, 255, 255},
    Black{0, 0, 0, 255};

FillStyle SolidFill(Rgba color)
{
    // The fill kind is left at its default, which draws as the plain colour.
    FillStyle fill;
    fill.color = color;
    return fill;
}

// A rectangle in pixels, filled with style 1 and optionally outlined with line style 1.
Shape RectShape(double x0, double y0, double x1, double y1, FillStyle fill, uint32_t line = 0)
{
    // The shape gets a fill style but no line style, so a caller passing a non-zero line must add
    // that style itself. Style numbers on edges count from 1, and 0 means none.
    Shape shape;
    shape.fills.push_back(std::move(fill));
    const Point corners[] = {{x0 * Twips, y0 * Twips}, {x1 * Twips, y0 * Twips}, {x1 * Twips, y1 * Twips}, {x0 * Twips, y1 * Twips}};
    for (int i = 0; i < 4; ++i) {
        ShapeEdge e;
        e.edge.from = corners[i];
        // The modulo joins the last corner to the first and closes the outline. The edges run
        // clockwise on screen, where y points down, so the inside lies on their right, the side
        // that fill1 paints.
        e.edge.to = corners[(i + 1) % 4];
        e.fill1 = 1;
        e.line = line;
        shape.edges.push_back(e);
    }
    return shape;
}

// Takes pixels and stores twips: a shift of 50 becomes 1000 in the matrix.
Matrix Translate(double xPixels, double yPixels) { return {1, 0, 0, 1, xPixels * Twips, yPixels * Twips}; }
Matrix Scale(double s) { return {s, 0, 0, s, 0, 0}; }

// A movie and a display list built by hand, rendered onto white at 1:1.
class RenderFixture : public ::testing::Test {
protected:
    // Held as non-const so that tests can add characters to it, while a renderer shares the same
    // movie.
    std::shared_ptr<Movie> MovieData = std::make_shared<Movie>();
    DisplayObject Root;

    void Define(uint16_t id, Character character)
    {
        // Defining an id again replaces the character, which the tests that loop over cases rely
        // on.
        MovieData->dictionary[id] = std::make_shared<const Character>(std::move(character));
    }

    DisplayObject& Place(DisplayObject& parent, uint16_t depth, uint16_t id, Matrix matrix = {})
    {
        auto object = std::make_unique<DisplayObject>();
        object->depth = depth;
        object->characterId = id;
        // The character is looked up once, here, so Define has to come before Place. After
        // redefining an id, the object must be placed again to draw the new character.
        object->character = MovieData->Find(id);
        object->matrix = matrix;
        // Taken before the move: the object stays at its address when its owner changes, so
        // callers can go on editing it until its depth is reused or the children are cleared.
        DisplayObject& placed = *object;
        parent.children[depth] = std::move(object);
        return placed;
    }

    QImage Render()
    {
        // A new renderer for each call starts without cached drawings. Tests that check reuse
        // create their own and call RenderWith.
        Renderer renderer(MovieData);
        return RenderWith(renderer);
    }

    QImage RenderWith(Renderer& renderer)
    {
        QImage image(CanvasSize, CanvasSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; the white ground is also what the probes expect where
        // nothing is drawn.
        image.fill(Qt::white);
        QPainter painter(&image);
        // The base transform divides by 20, turning the twips of shapes and matrices into pixels.
        renderer.Render(painter, Root, QTransform::fromScale(1 / Twips, 1 / Twips));
        // The painter has to finish with the image before the image is handed back.
        painter.end();
        return image;
    }
};

::testing::AssertionResult ColorNear(const QImage& image, int x, int y, Rgba expected, int tolerance = 8)
{
    const QColor c = image.pixelColor(x, y);
    // The largest difference of the three colour channels decides; alpha is not compared. The
    // tolerance leaves room for rounding in blending and interpolation.
    const int worst = std::max({std::abs(c.red() - expected.r), std::abs(c.green() - expected.g), std::abs(c.blue() - expected.b)});
    if (worst <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << c.red() << "," << c.green() << ","
                                         << c.blue() << ", expected " << int(expected.r) << "," << int(expected.g)
                                         << "," << int(expected.b);
}

// ---- Fills ------------------------------------------------------------------

TEST_F(RenderFixture, SolidFillInsideOnly)
{
    Define(1, RectShape(50, 50, 150, 150, SolidFill(Red)));
    Place(Root, 1, 1);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 100, 100, Red));
    // Five pixels inside the corner at 50,150, close enough to catch a wrong size but clear of the
    // antialiased edge.
    EXPECT_TRUE(ColorNear(image, 55, 145, Red));
    EXPECT_TRUE(ColorNear(image, 40, 100, White));
    EXPECT_TRUE(ColorNear(image, 160, 160, White));
}

// A gradient fill whose square spans pixels 0..width horizontally.
FillStyle GradientAcross(FillKind kind, double width, SpreadMode spread, std::vector<GradientStop> stops)
{
    FillStyle fill;
    fill.kind = kind;
    fill.gradient.spread = spread;
    fill.gradient.stops = std::move(stops);
    // Gradients are defined on a square 32768 units wide around the origin. For a width of 200
    // pixels the scale is 4000 / 32768, so -16384 maps to -2000 and the shift of 2000 brings it to
    // 0; the other end lands on 4000 twips, pixel 200.
    const double scale = width * Twips / 32768;
    fill.matrix = {scale, 0, 0, scale, width * Twips / 2, width * Twips / 2};
    return fill;
}

TEST_F(RenderFixture, LinearGradientRunsAlongX)
{
    Define(1, RectShape(0, 0, 200, 200, GradientAcross(FillKind::LinearGradient, 200, SpreadMode::Pad, {{0, Red}, {255, Blue}})));
    Place(Root, 1, 1);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 2, 100, Red, 12));
    EXPECT_TRUE(ColorNear(image, 197, 100, Blue, 12));
    // Halfway along, each end contributes half: about 128 of red and of blue.
    EXPECT_TRUE(ColorNear(image, 100, 100, Rgba{128, 0, 128, 255}, 12));
    EXPECT_TRUE(ColorNear(image, 100, 10, Rgba{128, 0, 128, 255}, 12)) << "constant along y";
}

TEST_F(RenderFixture, LinearRgbInterpolationBlendsInLinearLight)
{
    FillStyle fill = GradientAcross(FillKind::LinearGradient, 200, SpreadMode::Pad, {{0, Red}, {255, Blue}});
    fill.gradient.interpolation = InterpolationMode::LinearRgb;
    Define(1, RectShape(0, 0, 200, 200, fill));
    Place(Root, 1, 1);
    const QImage image = Render();
    // Half of full intensity in linear light is about 188 once encoded as sRGB, against 128 when
    // the encoded values are blended directly.
    EXPECT_TRUE(ColorNear(image, 100, 100, Rgba{188, 0, 188, 255}, 12));
    EXPECT_TRUE(ColorNear(image, 0, 100, Red, 12));
    EXPECT_TRUE(ColorNear(image, 10, 100, Rgba{250, 0, 75, 255}, 12)) << "blue rises fast in linear light";
}

TEST_F(RenderFixture, RadialGradientFromCentreToCircle)
{
    Define(1, RectShape(0, 0, 200, 200, GradientAcross(FillKind::RadialGradient, 200, SpreadMode::Pad, {{0, Red}, {255, Blue}})));
    Place(Root, 1, 1);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 100, 100, Red, 12));
    // The circle's radius is half the width, 100 pixels, so a point 50 from the centre lies
    // halfway between the stops in any direction.
    EXPECT_TRUE(ColorNear(image, 150, 100, Rgba{128, 0, 128, 255}, 12));
    EXPECT_TRUE(ColorNear(image, 100, 50, Rgba{128, 0, 128, 255}, 12));
    // This corner is about 134 pixels from the centre, outside the radius of 100.
    EXPECT_TRUE(ColorNear(image, 5, 5, Blue, 12)) << "beyond the circle the last stop pads";
}

TEST_F(RenderFixture, SpreadModesBeyondTheGradient)
{
    struct Case {
        SpreadMode spread;
        // The gradient is 100 pixels wide, so x = 110 is position 1.1. Repeat takes it as 0.1,
        // mostly red (230, 25); Reflect runs back to 0.9, mostly blue (25, 230); Pad stays at the
        // last stop.
        Rgba at110;  // a tenth of the gradient past its end
    } cases[] = {
        {SpreadMode::Pad, Blue},
        {SpreadMode::Repeat, Rgba{230, 0, 25, 255}},
        {SpreadMode::Reflect, Rgba{25, 0, 230, 255}},
    };
    for (const auto& c : cases) {
        Root.children.clear();
        Define(1, RectShape(0, 0, 200, 200, GradientAcross(FillKind::LinearGradient, 100, c.spread, {{0, Red}, {255, Blue}})));
        Place(Root, 1, 1);
        const QImage image = Render();
        EXPECT_TRUE(ColorNear(image, 110, 50, c.at110, 16)) << "spread " << int(c.spread);
        EXPECT_TRUE(ColorNear(image, 2, 50, Red, 16)) << "spread " << int(c.spread);
    }
}

TEST_F(RenderFixture, GradientOddStops)
{
    struct Case {
        const char* name;
        std::vector<GradientStop> stops;
        // The probes at x = 90 and 110 lie on either side of the middle. Ratio 127 of 255 falls at
        // about x = 99.6, so the stops out of order must change colour between the two without a
        // blend.
        Rgba left, right;
    } cases[] = {
        {"no stops: black", {}, Black, Black},
        {"ratios out of order: a hard step", {{127, Red}, {0, Green}}, Red, Green},
        {"one stop: flat", {{80, Blue}}, Blue, Blue},
    };
    for (const auto& c : cases) {
        Define(1, RectShape(0, 0, 200, 200, GradientAcross(FillKind::LinearGradient, 200, SpreadMode::Pad, c.stops)));
        Root.children.clear();
        Place(Root, 1, 1);
        const QImage image = Render();
        EXPECT_TRUE(ColorNear(image, 90, 100, c.left)) << c.name;
        EXPECT_TRUE(ColorNear(image, 110, 100, c.right)) << c.name;
    }
}

TEST_F(RenderFixture, StopsSharingARatioShowAsBands)
{
    // A gradient 5100 pixels long with its middle at x = 100: entry i starts
    // i/255 along it, so each entry is 20 pixels wide and entry 128 spans 110..130.
    FillStyle fill = GradientAcross(FillKind::LinearGradient, 5100, SpreadMode::Pad,
                                    {{0, Red}, {128, Green}, {128, Blue}, {255, Black}});
    // Replaces the shift of 2550 pixels set by the helper, so that the gradient starts at x =
    // -2450 and entry i begins at -2450 + 20 * i: entry 128 at 110.
    fill.matrix.tx = 100 * Twips;
    Define(1, RectShape(0, 0, 200, 200, fill));
    Place(Root, 1, 1);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 120, 100, Green, 12)) << "the first stop at the ratio takes one entry";
    // Entry 129 covers 130 to 150 and is the first step from blue towards black, 1/127 of the way,
    // so it still reads as blue.
    EXPECT_TRUE(ColorNear(image, 140, 100, Blue, 12)) << "the last one starts the next blend";
    EXPECT_TRUE(ColorNear(image, 100, 100, Green, 12)) << "the blend before reaches the first one";
}

// A 2x2 bitmap, left column red and right column green, one bitmap pixel to 20 screen pixels.
FillStyle TwoColumnBitmapFill(bool repeat)
{
    FillStyle fill;
    fill.kind = FillKind::Bitmap;
    // Must match the id under which the tests define the bitmap.
    fill.bitmapId = 9;
    fill.bitmapRepeat = repeat;
    // Without smoothing the columns keep a sharp border, so probes in the middle of a column read
    // its exact colour.
    fill.bitmapSmoothed = false;
    // One bitmap pixel becomes 400 twips, or 20 screen pixels, so the whole bitmap covers 0 to 40
    // in both directions.
    fill.matrix = Scale(20 * Twips);
    return fill;
}

Bitmap TwoColumnBitmap()
{
    Bitmap bitmap;
    bitmap.image.width = 2;
    bitmap.image.height = 2;
    // Pixels are 0xAARRGGBB, row by row: each row is red, then green.
    bitmap.image.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u};
    return bitmap;
}

TEST_F(RenderFixture, BitmapFillClampsOrRepeats)
{
    struct Case {
        bool repeat;
        Rgba at50, at70;  // bitmap columns 2 and 3: beyond the bitmap
    } cases[] = {{true, Red, Green}, {false, Green, Green}};
    Define(9, TwoColumnBitmap());
    for (const auto& c : cases) {
        Define(1, RectShape(0, 0, 80, 80, TwoColumnBitmapFill(c.repeat)));
        Root.children.clear();
        Place(Root, 1, 1);
        const QImage image = Render();
        EXPECT_TRUE(ColorNear(image, 10, 10, Red)) << "repeat " << c.repeat;
        EXPECT_TRUE(ColorNear(image, 30, 10, Green)) << "repeat " << c.repeat;
        // x = 50 falls in column 2. Repeating gives 2 % 2 = 0, the red column; clamping stays at
        // column 1, green. At x = 70 both ways give green, so this probe is the one that tells
        // them apart.
        EXPECT_TRUE(ColorNear(image, 50, 10, c.at50)) << "repeat " << c.repeat;
        EXPECT_TRUE(ColorNear(image, 70, 60, c.at70)) << "repeat " << c.repeat;
        EXPECT_TRUE(ColorNear(image, 90, 10, White)) << "repeat " << c.repeat << ": only inside the shape";
    }
}

// ---- Colour transforms ---------------------------------------------------------

TEST_F(RenderFixture, ColourTransformsApplyToEveryKindOfFill)
{
    ColorTransform redToBlue;
    // Red is multiplied away and full blue is added to every pixel, so red turns blue, while green
    // keeps its own channel and becomes cyan.
    redToBlue.mulR = 0;
    redToBlue.addB = 255;
    Define(9, TwoColumnBitmap());
    Define(1, RectShape(0, 0, 40, 40, SolidFill(Red)));
    Define(2, RectShape(0, 0, 40, 40, TwoColumnBitmapFill(false)));
    Define(3, RectShape(0, 0, 40, 40, GradientAcross(FillKind::LinearGradient, 40, SpreadMode::Pad, {{0, Red}, {255, Red}})));
    Place(Root, 1, 1, Translate(0, 0)).cxform = redToBlue;
    Place(Root, 2, 2, Translate(50, 0)).cxform = redToBlue;
    Place(Root, 3, 3, Translate(100, 0)).cxform = redToBlue;
    // Uses the same character as depth 1 but without a transform, so a drawing cached for the
    // transformed object must not be reused for it.
    Place(Root, 4, 1, Translate(150, 0));  // no transform: still red
    // One renderer serves both passes; a new one for each would leave the second pass nothing
    // cached to draw from.
    Renderer renderer(MovieData);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass draws from the caches
        const QImage image = RenderWith(renderer);
        EXPECT_TRUE(ColorNear(image, 20, 20, Blue)) << "solid, pass " << pass;
        EXPECT_TRUE(ColorNear(image, 60, 20, Blue)) << "bitmap red column, pass " << pass;
        EXPECT_TRUE(ColorNear(image, 80, 20, Rgba{0, 255, 255, 255})) << "bitmap green column, pass " << pass;
        EXPECT_TRUE(ColorNear(image, 120, 20, Blue)) << "gradient, pass " << pass;
        EXPECT_TRUE(ColorNear(image, 170, 20, Red)) << "untransformed, pass " << pass;
    }
}

TEST_F(RenderFixture, ColourTransformsComposeThroughSprites)
{
    Define(1, RectShape(0, 0, 100, 100, SolidFill(Rgba{200, 100, 0, 255})));
    // The sprite character is empty. What gets drawn are the display object's children, which the
    // test places by hand.
    Define(2, Sprite{});
    DisplayObject& sprite = Place(Root, 1, 2);
    sprite.cxform.mulR = 0.5;  // parent halves red
    DisplayObject& child = Place(sprite, 1, 1);
    child.cxform.addG = 100;  // child adds green first
    // The child's transform gives green 100 + 100 = 200, then the parent's gives red 200 * 0.5 =
    // 100, hence the expected 100, 200, 0.
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 50, 50, Rgba{100, 200, 0, 255}, 3));
}

TEST_F(RenderFixture, HiddenAndTransparentObjectsAreSkipped)
{
    Define(1, RectShape(0, 0, 100, 100, SolidFill(Red)));
    Place(Root, 1, 1).visible = false;
    // Multiplying alpha by 0 leaves the fill fully transparent, though the object itself still
    // counts as visible.
    Place(Root, 2, 1, Translate(100, 100)).cxform.mulA = 0;
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 50, 50, White));
    EXPECT_TRUE(ColorNear(image, 150, 150, White));
}

// ---- Masks ------------------------------------------------------------------------

TEST_F(RenderFixture, MaskClipsOnlyTheDepthsItCovers)
{
    Define(1, RectShape(0, 0, 100, 200, SolidFill(Red)));    // the mask: left half
    Define(2, RectShape(0, 0, 200, 100, SolidFill(Green)));  // top half
    Define(3, RectShape(0, 100, 200, 200, SolidFill(Blue))); // bottom half
    // A mask at depth 1 with clip depth 2 covers depth 2 and nothing above it.
    Place(Root, 1, 1).clipDepth = 2;
    Place(Root, 2, 2);
    Place(Root, 3, 3);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 50, 50, Green));
    EXPECT_TRUE(ColorNear(image, 150, 50, White)) << "depth 2 is clipped to the mask";
    EXPECT_TRUE(ColorNear(image, 50, 150, Blue));
    EXPECT_TRUE(ColorNear(image, 150, 150, Blue)) << "depth 3 lies beyond the mask's depths";
}

TEST_F(RenderFixture, NestedMasksIntersect)
{
    Define(1, RectShape(0, 0, 100, 200, SolidFill(Red)));    // left half
    Define(2, RectShape(0, 0, 200, 100, SolidFill(Red)));    // top half
    Define(3, RectShape(0, 0, 200, 200, SolidFill(Green)));
    Define(4, Sprite{});
    // This mask covers the sprite at depth 2 and so everything inside it. The mask within the
    // sprite counts the sprite's own depths, and its clip must narrow the outer one, leaving the
    // top left quarter.
    Place(Root, 1, 1).clipDepth = 5;
    DisplayObject& sprite = Place(Root, 2, 4);
    Place(sprite, 1, 2).clipDepth = 3;
    Place(sprite, 2, 3);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 50, 50, Green));
    EXPECT_TRUE(ColorNear(image, 150, 50, White));
    // The outer mask's red rectangle covers this point, so white also shows that a mask's own fill
    // is not painted.
    EXPECT_TRUE(ColorNear(image, 50, 150, White));
    EXPECT_TRUE(ColorNear(image, 150, 150, White));
}

TEST_F(RenderFixture, SpriteMaskUsesItsChildren)
{
    Define(1, RectShape(0, 0, 50, 50, SolidFill(Red)));
    Define(2, Sprite{});
    Define(3, RectShape(0, 0, 200, 200, SolidFill(Blue)));
    // The mask's matrix applies to its children too: the square at 0..50 clips at 100..150, where
    // the first probe lies in the middle.
    DisplayObject& mask = Place(Root, 1, 2, Translate(100, 100));
    mask.clipDepth = 2;
    Place(mask, 1, 1);
    Place(Root, 2, 3);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 125, 125, Blue));
    EXPECT_TRUE(ColorNear(image, 50, 50, White));
    EXPECT_TRUE(ColorNear(image, 175, 175, White));
}

// ---- Matrices, strokes, morphs, text ------------------------------------------------

TEST_F(RenderFixture, NestedSpriteMatricesCompose)
{
    Define(1, RectShape(0, 0, 10, 10, SolidFill(Red)));
    Define(2, Sprite{});
    DisplayObject& outer = Place(Root, 1, 2, Translate(50, 20));
    DisplayObject& inner = Place(outer, 1, 2, Scale(2));
    Place(inner, 1, 1, Translate(5, 0));  // in the inner sprite's space: 5..15, scaled: 10..30, moved: 60..80
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 70, 30, Red));
    EXPECT_TRUE(ColorNear(image, 55, 30, White));
    EXPECT_TRUE(ColorNear(image, 85, 30, White));
    // Vertically the square goes from 0..10 to 0..20 by the inner scale and to 20..40 by the outer
    // shift, so y = 45 lies just below it.
    EXPECT_TRUE(ColorNear(image, 70, 45, White));
}

Shape HorizontalLine(double y, uint16_t width, Rgba color)
{
    Shape shape;
    LineStyle line;
    // The width is in twips, unlike y, which is given in pixels. The line runs from x = 10 to 190,
    // so probes at x = 100 are far from its ends.
    line.width = width;
    line.color = color;
    shape.lines.push_back(line);
    ShapeEdge e;
    e.edge.from = {10 * Twips, y * Twips};
    e.edge.to = {190 * Twips, y * Twips};
    e.line = 1;
    shape.edges.push_back(e);
    return shape;
}

TEST_F(RenderFixture, StrokesKeepAtLeastOneDevicePixel)
{
    // y = 20.5 is the middle of pixel row 20, so a stroke widened to one pixel fills that row
    // alone.
    Define(1, HorizontalLine(20.5, 0, Black));      // hairline
    Define(2, HorizontalLine(60.5, 4, Black));      // a fifth of a pixel
    // 200 twips are 10 pixels, covering y = 95 to 105: row 104 is inside and row 107 outside.
    Define(3, HorizontalLine(100, 200, Black));     // 10 pixels wide
    Define(4, HorizontalLine(140, 200, Black));     // the same, scaled by a tenth
    Place(Root, 1, 1);
    Place(Root, 2, 2);
    Place(Root, 3, 3);
    // Shrinks only vertically and keeps the line in place: 140 * 0.1 + 126 = 140. Unscaled, the
    // stroke would reach 145 and cover the probe at 144; at a tenth it is about one pixel thick.
    Place(Root, 4, 4, Matrix{1, 0, 0, 0.1, 0, 140 * Twips * 0.9});
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 100, 20, Black, 40));
    EXPECT_TRUE(ColorNear(image, 100, 60, Black, 40));
    EXPECT_TRUE(ColorNear(image, 100, 104, Black));
    EXPECT_TRUE(ColorNear(image, 100, 107, White)) << "width 10 pixels around y=100";
    EXPECT_TRUE(ColorNear(image, 100, 144, White)) << "the scaled stroke is thinner";
}

TEST_F(RenderFixture, OnePixelStrokeOnAPixelEdgeStaysCrisp)
{
    Define(1, HorizontalLine(40, 20, Black));  // one pixel wide, centred on the edge between rows 39 and 40
    Place(Root, 1, 1);
    const QImage image = Render();
    // Drawn exactly where it lies, the line would cover half of each row and leave both mid-grey.
    // Either row may take it, so the test compares the darker and the lighter instead of fixing
    // which is which.
    const int darker = std::min(image.pixelColor(100, 39).red(), image.pixelColor(100, 40).red());
    const int lighter = std::max(image.pixelColor(100, 39).red(), image.pixelColor(100, 40).red());
    EXPECT_LT(darker, 40) << "one row takes the whole line";
    EXPECT_GT(lighter, 215) << "the other stays clear";
}

TEST_F(RenderFixture, MorphShapeDrawsAtItsRatio)
{
    MorphShape morph;
    MorphFill fill;
    fill.start.color = Red;
    fill.end.color = Blue;
    morph.fills.push_back(fill);
    const Shape start = RectShape(0, 0, 50, 50, SolidFill(Red));
    const Shape end = RectShape(100, 100, 150, 150, SolidFill(Blue));
    // Only the edges are taken from the two rectangles. Their fill number 1 then refers to the
    // morph's own fill, and both outlines have the same four edges in the same order, so they pair
    // up.
    morph.startEdges = start.edges;
    morph.endEdges = end.edges;
    Define(1, morph);
    Renderer renderer(MovieData);
    struct Case {
        // 0 is the start shape and 65535 the end shape. At 32768, about half, the square lies at
        // 50..100 with an even mix of red and blue, so 75 is its middle and 115 is outside it.
        uint16_t ratio;
        int probe;
        Rgba color;
    } cases[] = {{0, 25, Red}, {65535, 125, Blue}, {32768, 75, Rgba{127, 0, 128, 255}}};
    for (const auto& c : cases) {
        Root.children.clear();
        // The same renderer draws the same character at three ratios, so a shape kept from one
        // ratio must not be shown for another.
        Place(Root, 1, 1).ratio = c.ratio;
        const QImage image = RenderWith(renderer);
        EXPECT_TRUE(ColorNear(image, c.probe, c.probe, c.color)) << "ratio " << c.ratio;
        EXPECT_TRUE(ColorNear(image, c.probe + 40, c.probe + 40, White)) << "ratio " << c.ratio;
    }
}

TEST_F(RenderFixture, StaticTextFillsItsGlyphs)
{
    Font font;
    Glyph box;  // a square filling the em above the baseline
    // Glyph outlines use 1024 units to the em. Dividing by Twips cancels the factor in RectShape,
    // and the negative y puts the box above the baseline, as y points down.
    box.shape = RectShape(0, -1024 / Twips, 1024 / Twips, 0, SolidFill(Black));
    box.shape.fills.clear();  // glyphs carry no styles of their own
    font.glyphs.push_back(box);
    Define(5, font);
    Text text;
    TextRecord record;
    record.fontId = 5;
    record.color = Blue;
    record.x = 20 * Twips;
    record.y = 100 * Twips;
    // The em of 1024 units is scaled to 40 pixels, so the box becomes a square of 40 by 40.
    record.height = 40 * Twips;
    // Each entry is a glyph index and an advance in twips; both use glyph 0. The first advance of
    // 1200 is 60 pixels and puts the second box at 80..120, after the first at 20..60.
    record.glyphs = {{0, 60 * 20}, {0, 0}};  // the second glyph 60 pixels on
    text.records.push_back(record);
    // The text's own matrix lowers the baseline from 100 to 110, so the boxes span y = 70 to 110.
    // The probe at y = 60 is therefore above them.
    text.matrix = Translate(0, 10);
    Define(1, text);
    Place(Root, 1, 1);
    const QImage image = Render();
    EXPECT_TRUE(ColorNear(image, 40, 90, Blue));
    EXPECT_TRUE(ColorNear(image, 100, 90, Blue));
    EXPECT_TRUE(ColorNear(image, 70, 90, White)) << "between the glyphs";
    EXPECT_TRUE(ColorNear(image, 40, 60, White)) << "above the em";
}

TEST_F(RenderFixture, EditTextDrawsItsText)
{
    EditText edit;
    edit.bounds = {0, 180 * 20, 0, 60 * 20};
    edit.height = 40 * Twips;
    edit.color = Red;
    // Place attaches no field to the object, so the text drawn has to come from the character
    // itself.
    edit.initialText = "MMMM";
    Define(1, edit);
    Place(Root, 1, 1, Translate(10, 10));
    const QImage image = Render();
    int redPixels = 0, outside = 0;
    for (int y = 0; y < CanvasSize; ++y)
        for (int x = 0; x < CanvasSize; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts nearly solid red only. White also has full red, so the green limit is what
            // keeps the background and the pale antialiased edges out.
            if (c.red() > 200 && c.green() < 60) {
                ++redPixels;
                // The field measures 180 by 60 pixels and is shifted by 10 each way, so it covers
                // 10..190 by 10..70. Red beyond that has escaped the clip.
                if (x < 10 || y < 10 || x > 190 || y > 70) ++outside;
            }
        }
    // Only a lower limit, since the exact number of pixels depends on the font used.
    EXPECT_GT(redPixels, 200);
    EXPECT_EQ(outside, 0) << "clipped to its bounds";
}

}  // namespace
}  // namespace show::swf
