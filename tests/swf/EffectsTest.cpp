// Blend modes and filters: the pixel rules computed from their definitions
// (multiply, screen and the rest over a known backdrop; a drop shadow's
// offset, colour and strength; a box blur's spread; a colour matrix on known
// colours; knockout, inner and hidden-object forms), the PlaceObject3 filter
// list as the parser reads it, and a movie with a shadowed square and a
// multiplied one drawn through the whole engine and probed by pixel.
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/render/BlendModes.h"
#include "swf/render/EffectLayer.h"
#include "swf/render/Filters.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include "tests/swf/support/PlayedMovie.h"
#include <QImage>
#include <gtest/gtest.h>
#include <limits>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace show::swf {
namespace {

using test::ColourDistance;

using writer::Bytes;
using writer::ShapeBuilder;
using writer::SwfWriter;
using writer::TagWriter;

uint32_t Argb(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
int A(uint32_t p) { return int(p >> 24); }
int R(uint32_t p) { return int(p >> 16 & 255); }
int G(uint32_t p) { return int(p >> 8 & 255); }
int B(uint32_t p) { return int(p & 255); }

void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const char* what)
{
    EXPECT_LE(std::abs(A(actual) - A(expected)), tolerance) << what << std::hex << " " << actual << " vs " << expected;
    EXPECT_LE(std::abs(R(actual) - R(expected)), tolerance) << what << std::hex << " " << actual << " vs " << expected;
    EXPECT_LE(std::abs(G(actual) - G(expected)), tolerance) << what << std::hex << " " << actual << " vs " << expected;
    EXPECT_LE(std::abs(B(actual) - B(expected)), tolerance) << what << std::hex << " " << actual << " vs " << expected;
}

TEST(BlendModes, OpaqueSourceOverAKnownBackdrop)
{
    const uint32_t backdrop = Argb(255, 200, 100, 40);
    const uint32_t source = Argb(255, 100, 150, 250);
    const auto mul = [](int s, int d) { return s * d / 255; };
    const auto screen = [](int s, int d) { return s + d - s * d / 255; };
    const auto hard = [](int s, int d) { return s <= 127 ? 2 * s * d / 255 : 255 - 2 * (255 - s) * (255 - d) / 255; };
    struct Case {
        BlendMode mode;
        uint32_t expected;
        const char* name;
    } cases[] = {
        {BlendMode::Normal, source, "normal"},
        {BlendMode::Layer, source, "layer"},
        {BlendMode::Multiply, Argb(255, mul(100, 200), mul(150, 100), mul(250, 40)), "multiply"},
        {BlendMode::Screen, Argb(255, screen(100, 200), screen(150, 100), screen(250, 40)), "screen"},
        {BlendMode::Lighten, Argb(255, 200, 150, 250), "lighten"},
        {BlendMode::Darken, Argb(255, 100, 100, 40), "darken"},
        {BlendMode::Difference, Argb(255, 100, 50, 210), "difference"},
        {BlendMode::Add, Argb(255, 255, 250, 255), "add"},
        {BlendMode::Subtract, Argb(255, 100, 0, 0), "subtract"},
        {BlendMode::Invert, Argb(255, 55, 155, 215), "invert"},
        {BlendMode::Alpha, backdrop, "alpha"},
        {BlendMode::Erase, 0, "erase"},
        {BlendMode::HardLight, Argb(255, hard(100, 200), hard(150, 100), hard(250, 40)), "hardlight"},
        {BlendMode::Overlay, Argb(255, hard(200, 100), hard(100, 150), hard(40, 250)), "overlay"},
    };
    for (const Case& c : cases) ExpectNear(BlendPixel(backdrop, source, c.mode), c.expected, 2, c.name);
}

TEST(BlendModes, HalfCoveringSourceMixesWithTheBackdrop)
{
    const uint32_t backdrop = Argb(255, 200, 200, 200);
    const uint32_t halfBlack = Argb(128, 0, 0, 0);  // premultiplied
    // Multiply by black at half cover halves the backdrop; screen with black leaves it.
    ExpectNear(BlendPixel(backdrop, halfBlack, BlendMode::Multiply), Argb(255, 100, 100, 100), 2, "multiply");
    ExpectNear(BlendPixel(backdrop, halfBlack, BlendMode::Screen), backdrop, 2, "screen");
    // Erase at half cover leaves half the backdrop, alpha keeps half.
    ExpectNear(BlendPixel(backdrop, halfBlack, BlendMode::Erase), Argb(127, 100, 100, 100), 2, "erase");
    ExpectNear(BlendPixel(backdrop, halfBlack, BlendMode::Alpha), Argb(128, 100, 100, 100), 2, "alpha");
    // Over nothing, multiply and screen are the source itself.
    ExpectNear(BlendPixel(0, halfBlack, BlendMode::Multiply), halfBlack, 1, "multiply over nothing");
    ExpectNear(BlendPixel(0, halfBlack, BlendMode::Screen), halfBlack, 1, "screen over nothing");
}

TEST(BlendModes, RowLeavesTheBackdropWhereTheSourceIsClear)
{
    std::vector<uint32_t> target(3, Argb(255, 10, 20, 30));
    const std::vector<uint32_t> source = {0, Argb(255, 255, 255, 255), 0};
    BlendRow(target.data(), source.data(), target.size(), BlendMode::Difference);
    EXPECT_EQ(target[0], Argb(255, 10, 20, 30));
    EXPECT_EQ(target[1], Argb(255, 245, 235, 225));
    EXPECT_EQ(target[2], Argb(255, 10, 20, 30));
    // Alpha and erase too leave alone what the source did not draw on.
    const std::vector<uint32_t> halfCover = {0, Argb(128, 0, 0, 0), 0};
    for (const BlendMode mode : {BlendMode::Alpha, BlendMode::Erase}) {
        std::vector<uint32_t> kept(3, Argb(255, 200, 100, 50));
        BlendRow(kept.data(), halfCover.data(), kept.size(), mode);
        EXPECT_EQ(kept[0], Argb(255, 200, 100, 50));
        EXPECT_NE(kept[1], Argb(255, 200, 100, 50));
        EXPECT_NEAR(A(kept[1]), 128, 1);
        EXPECT_EQ(kept[2], Argb(255, 200, 100, 50));
    }
}

// A width x height buffer clear but for an opaque block [x0, x1) x [y0, y1) of `colour`.
struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    void Block(int x0, int y0, int x1, int y1, uint32_t colour)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[size_t(y) * width + x] = colour;
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    void Apply(const Filter& filter, double scale = 1) { ApplyFilter(pixels.data(), width, height, filter, scale); }
};

Filter Shadow(double distance, double angle, Rgba colour, double blur, double strength)
{
    Filter f;
    f.kind = Filter::Kind::DropShadow;
    f.distance = distance;
    f.angle = angle;
    f.color = colour;
    f.blurX = f.blurY = blur;
    f.strength = strength;
    f.passes = 1;
    return f;
}

TEST(Filters, DropShadowSitsAtItsOffsetInItsColour)
{
    const uint32_t white = Argb(255, 255, 255, 255);
    Canvas canvas(40, 40);
    canvas.Block(10, 10, 20, 20, white);
    canvas.Apply(Shadow(6, 0, Rgba{255, 0, 0, 255}, 0, 1));  // angle 0: to the right
    EXPECT_EQ(canvas.At(15, 15), white);                     // the object stays on top
    EXPECT_EQ(canvas.At(23, 15), Argb(255, 255, 0, 0));      // the shadow beyond its right edge
    EXPECT_EQ(canvas.At(27, 15), 0u);                        // not beyond the shadow's own edge
    EXPECT_EQ(canvas.At(15, 22), 0u);                        // nothing below

    Canvas down(40, 40);
    down.Block(10, 10, 20, 20, white);
    down.Apply(Shadow(6, 3.14159265358979 / 2, Rgba{0, 0, 0, 128}, 0, 1));  // straight down, half alpha
    EXPECT_EQ(down.At(15, 23), Argb(128, 0, 0, 0));
    EXPECT_EQ(down.At(23, 15), 0u);

    // Scaled twice: the offset doubles.
    Canvas scaled(60, 60);
    scaled.Block(10, 10, 20, 20, white);
    scaled.Apply(Shadow(6, 0, Rgba{255, 0, 0, 255}, 0, 1), 2.0);
    EXPECT_EQ(scaled.At(29, 15), Argb(255, 255, 0, 0));
    EXPECT_EQ(scaled.At(33, 15), 0u);
}

TEST(Filters, BoxBlurSpreadsOverItsWidthAndPasses)
{
    Canvas canvas(21, 1);
    canvas.Block(10, 0, 11, 1, Argb(255, 255, 255, 255));
    BoxBlur(canvas.pixels.data(), canvas.width, canvas.height, 3, 1, 1);
    EXPECT_EQ(canvas.At(9, 0), Argb(85, 85, 85, 85));
    EXPECT_EQ(canvas.At(10, 0), Argb(85, 85, 85, 85));
    EXPECT_EQ(canvas.At(11, 0), Argb(85, 85, 85, 85));
    EXPECT_EQ(canvas.At(8, 0), 0u);
    // A second pass reaches one further each side, the middle highest.
    BoxBlur(canvas.pixels.data(), canvas.width, canvas.height, 3, 1, 1);
    EXPECT_GT(A(canvas.At(8, 0)), 0);
    EXPECT_EQ(canvas.At(7, 0), 0u);
    EXPECT_GT(A(canvas.At(10, 0)), A(canvas.At(9, 0)));
    // Even widths stay centred: both sides alike.
    Canvas even(21, 1);
    even.Block(10, 0, 11, 1, Argb(255, 255, 255, 255));
    BoxBlur(even.pixels.data(), even.width, even.height, 4, 1, 2);
    for (int d = 1; d < 6; ++d) EXPECT_EQ(even.At(10 - d, 0), even.At(10 + d, 0)) << d;
}

TEST(Filters, StrengthMultipliesTheShadowsAlpha)
{
    // A blurred edge: weak at strength 1, doubled (to full at most) at 2.
    const auto edgeAlpha = [](double strength) {
        Canvas canvas(40, 20);
        canvas.Block(10, 0, 30, 20, Argb(255, 255, 255, 255));
        Filter glow = Shadow(0, 0, Rgba{0, 255, 0, 255}, 6, strength);
        glow.kind = Filter::Kind::Glow;
        canvas.Apply(glow);
        return A(canvas.At(8, 10));
    };
    const int one = edgeAlpha(1), two = edgeAlpha(2);
    EXPECT_GT(one, 0);
    EXPECT_LT(one, 128);
    EXPECT_NEAR(two, std::min(255, 2 * one), 2);
}

TEST(Filters, KnockoutInnerAndHiddenObjectForms)
{
    const uint32_t white = Argb(255, 255, 255, 255);
    const Rgba red{255, 0, 0, 255};
    Filter knockout = Shadow(4, 0, red, 0, 1);
    knockout.knockout = true;
    Canvas a(40, 20);
    a.Block(10, 5, 20, 15, white);
    a.Apply(knockout);
    EXPECT_EQ(a.At(12, 10), 0u);                    // the object is cut out
    EXPECT_EQ(a.At(22, 10), Argb(255, 255, 0, 0));  // the shadow beyond it stays

    Filter hidden = Shadow(4, 0, red, 0, 1);
    hidden.hideObject = true;
    Canvas b(40, 20);
    b.Block(10, 5, 20, 15, white);
    b.Apply(hidden);
    EXPECT_EQ(b.At(16, 10), Argb(255, 255, 0, 0));  // the shadow where the object was
    EXPECT_EQ(b.At(12, 10), 0u);                    // and not before the shadow begins

    Filter inner = Shadow(4, 0, red, 0, 1);
    inner.inner = true;
    Canvas c(40, 20);
    c.Block(10, 5, 20, 15, white);
    c.Apply(inner);
    EXPECT_EQ(c.At(11, 10), Argb(255, 255, 0, 0));  // shade inside the left edge, the light side away
    EXPECT_EQ(c.At(18, 10), white);
    EXPECT_EQ(c.At(22, 10), 0u);                    // nothing outside
}

TEST(Filters, ColourMatrixOnKnownColours)
{
    Filter swap;
    swap.kind = Filter::Kind::ColorMatrix;
    // Red and blue change places; green gains 10; alpha halves.
    swap.colorMatrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0};
    Canvas canvas(2, 1);
    canvas.pixels = {Argb(255, 200, 100, 50), Argb(255, 0, 0, 255)};
    canvas.Apply(swap);
    // Half alpha, premultiplied: (50, 110, 200) at 128 of 255.
    ExpectNear(canvas.At(0, 0), Argb(128, 25, 55, 100), 1, "swapped");
    ExpectNear(canvas.At(1, 0), Argb(128, 128, 5, 0), 1, "blue to red");

    Filter grey;
    grey.kind = Filter::Kind::ColorMatrix;
    const float third = 1.0f / 3;
    grey.colorMatrix = {third, third, third, 0, 0, third, third, third, 0, 0, third, third, third, 0, 0, 0, 0, 0, 1, 0};
    Canvas one(1, 1);
    one.pixels = {Argb(255, 30, 60, 90)};
    one.Apply(grey);
    ExpectNear(one.At(0, 0), Argb(255, 60, 60, 60), 1, "grey");

    // A script may leave NaN cells: the channel they reach is 0, the others as the matrix says.
    Filter unknownGreen;
    unknownGreen.kind = Filter::Kind::ColorMatrix;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    unknownGreen.colorMatrix = {1, 0, 0, 0, 0, nan, nan, nan, nan, nan, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    Canvas kept(1, 1);
    kept.pixels = {Argb(255, 200, 100, 50)};
    kept.Apply(unknownGreen);
    EXPECT_EQ(kept.At(0, 0), Argb(255, 200, 0, 50));
}

// One box pass along one direction of an alpha plane as the definition
// reads: each value the mean of the `box` values centred on it (an even box
// reaching half a value further each side, its end values counted half), those
// off the plane zero, rounded half up.
std::vector<int> BoxPassByDefinition(const std::vector<int>& plane, int width, int height, int box, bool alongRows)
{
    std::vector<int> out(plane.size());
    const int reach = box / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int twiceSum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int sx = alongRows ? x + k : x, sy = alongRows ? y : y + k;
                const int value = sx < 0 || sy < 0 || sx >= width || sy >= height ? 0 : plane[size_t(sy) * width + sx];
                twiceSum += (box % 2 == 0 && std::abs(k) == reach ? 1 : 2) * value;
            }
            out[size_t(y) * width + x] = (twiceSum + box) / (2 * box);
        }
    }
    return out;
}

int Times255ths(int x, int y) { return (x * y + 127) / 255; }

// A blurred drop shadow on an object of every alpha: the object's alpha blurred
// (rows then columns, each pass), moved by the offset, its strength applied,
// tinted, and the object over it; every pixel exactly so, on sizes that leave
// odd pixels over at the row ends.
TEST(Filters, BlurredShadowIsTheObjectsAlphaBlurredMovedTintedAndUnder)
{
    struct Case {
        int width, height, box, passes;
        double distance, angle, strength;
        Rgba colour;
    } cases[] = {
        {37, 23, 3, 1, 3, 0.6, 1.5, Rgba{200, 40, 10, 128}},
        {41, 19, 4, 2, 5, 2.5, 1.0, Rgba{0, 0, 0, 255}},
        {9, 30, 7, 3, 2, 4.0, 3.0, Rgba{10, 250, 90, 200}},
    };
    for (const Case& c : cases) {
        Canvas canvas(c.width, c.height);
        uint32_t seed = 12345;
        const auto next = [&seed](int below) {
            seed = seed * 1103515245u + 12345u;
            return int(seed >> 16) % below;
        };
        for (uint32_t& pixel : canvas.pixels) {
            const int kind = next(3), a = kind == 0 ? 0 : kind == 1 ? 255 : next(256);
            pixel = Argb(a, a ? next(a + 1) : 0, a ? next(a + 1) : 0, a ? next(a + 1) : 0);
        }
        const std::vector<uint32_t> object = canvas.pixels;
        Filter shadow = Shadow(c.distance, c.angle, c.colour, c.box, c.strength);
        shadow.passes = static_cast<uint8_t>(c.passes);
        canvas.Apply(shadow);

        std::vector<int> alpha(object.size());
        for (size_t i = 0; i < object.size(); ++i) alpha[i] = A(object[i]);
        for (int pass = 0; pass < c.passes; ++pass) {
            alpha = BoxPassByDefinition(alpha, c.width, c.height, c.box, true);
            alpha = BoxPassByDefinition(alpha, c.width, c.height, c.box, false);
        }
        const int dx = int(std::lround(std::cos(c.angle) * c.distance)),
                  dy = int(std::lround(std::sin(c.angle) * c.distance));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int sx = x - dx, sy = y - dy;
                const int shade = sx < 0 || sy < 0 || sx >= c.width || sy >= c.height ? 0 : alpha[size_t(sy) * c.width + sx];
                const int amount = std::min(255, int(shade * c.strength));
                const int tintAlpha = Times255ths(c.colour.a, amount);
                const int tint[4] = {tintAlpha, Times255ths(c.colour.r, tintAlpha), Times255ths(c.colour.g, tintAlpha),
                                     Times255ths(c.colour.b, tintAlpha)};
                const uint32_t own = object[size_t(y) * c.width + x];
                const int keep = 255 - A(own);
                const int channels[4] = {A(own), R(own), G(own), B(own)};
                int out[4];
                for (int k = 0; k < 4; ++k) out[k] = channels[k] + Times255ths(tint[k], keep);
                const uint32_t expected = Argb(out[0], out[1], out[2], out[3]);
                ASSERT_EQ(canvas.At(x, y), expected) << "box " << c.box << " at " << x << "," << y << std::hex << " object "
                                                     << own;
            }
        }
    }
}

// A layer's memory is kept for the next layer at its nesting: each comes clear,
// whatever the last one drew, and layers at two nestings do not share pixels.
TEST(EffectLayers, KeptMemoryComesBackClear)
{
    TLayerBuffers buffers;
    QImage outer = buffers.Clear(0, QSize(30, 20));
    ASSERT_FALSE(outer.isNull());
    outer.fill(Qt::red);
    QImage inner = buffers.Clear(1, QSize(10, 10));
    inner.fill(Qt::blue);
    EXPECT_EQ(outer.pixel(5, 5), QColor(Qt::red).rgba());  // the inner layer did not draw over the outer
    const QImage again = buffers.Clear(0, QSize(25, 20));
    for (int y = 0; y < again.height(); ++y)
        for (int x = 0; x < again.width(); ++x) ASSERT_EQ(again.pixel(x, y), 0u) << x << "," << y;
    // Too large to keep: still a clear image of its own.
    const QImage large = buffers.Clear(0, QSize(4096, 2048));
    ASSERT_FALSE(large.isNull());
    EXPECT_EQ(large.pixel(4000, 2000), 0u);
}

TEST(Filters, ReachGrowsWithBlurOffsetAndScale)
{
    const Filter shadow = Shadow(10, 0, Rgba{}, 4, 1);
    const FilterReach reach = ReachOf({shadow}, 1);
    EXPECT_GE(reach.right, 10 + 2);
    EXPECT_LT(reach.left, reach.right);
    const FilterReach doubled = ReachOf({shadow}, 2);
    EXPECT_GE(doubled.right, 20 + 4);
    Filter inner = shadow;
    inner.inner = true;
    EXPECT_EQ(ReachOf({inner}, 1).right, 0);
}

constexpr int Px = 20;

void AppendFixed(Bytes& out, double value)
{
    const auto raw = static_cast<uint32_t>(static_cast<int32_t>(value * 65536));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(raw >> (8 * i)));
}

// A drop shadow's record: black, no blur, `distance` pixels at angle 0, strength 1, one pass.
Bytes DropShadowList(double distance)
{
    Bytes list = {1, /*drop shadow*/ 0, 0, 0, 0, 255};
    AppendFixed(list, 0);
    AppendFixed(list, 0);
    AppendFixed(list, 0);
    AppendFixed(list, distance);
    list.push_back(0);  // strength 1.0 as 8.8
    list.push_back(1);
    list.push_back(0x21);  // composite source, one pass
    return list;
}

TEST(EffectsParse, PlaceObject3FilterListAndBlendModeAreRead)
{
    SwfWriter movie(8, Rect{0, 100 * Px, 0, 100 * Px}, 12);
    PlaceObject place;
    place.depth = 1;
    place.characterId = 1;
    writer::Place3Extras extras;
    extras.filterList = DropShadowList(7.5);
    extras.blendMode = 3;
    movie.PlaceObject3(place, extras).ShowFrame();
    ParseResult parsed = ParseMovie(movie.Finish(), {});
    ASSERT_TRUE(parsed.movie) << parsed.error;
    const auto& tags = parsed.movie->timeline.frames.at(0).tags;
    ASSERT_EQ(tags.size(), 1u);
    const auto& read = std::get<PlaceObject>(tags[0]);
    ASSERT_TRUE(read.blendMode);
    EXPECT_EQ(*read.blendMode, BlendMode::Multiply);
    ASSERT_TRUE(read.filters);
    ASSERT_EQ(read.filters->size(), 1u);
    const Filter& shadow = read.filters->front();
    EXPECT_EQ(shadow.kind, Filter::Kind::DropShadow);
    EXPECT_DOUBLE_EQ(shadow.distance, 7.5);
    EXPECT_DOUBLE_EQ(shadow.strength, 1.0);
    EXPECT_EQ(shadow.passes, 1);
    EXPECT_FALSE(shadow.inner);
    EXPECT_FALSE(shadow.knockout);
    EXPECT_FALSE(shadow.hideObject);
    EXPECT_EQ(shadow.color, (Rgba{0, 0, 0, 255}));
}

// Blurs read from a filter record are kept within 0..255 pixels, as scripts set them.
TEST(EffectsParse, BlursAreKeptWithinWhatScriptsMaySet)
{
    struct Case {
        double blur, kept;
    } cases[] = {{7.5, 7.5}, {1000, 255}, {-5, 0}};
    for (const Case& c : cases) {
        Bytes list = {1, /*blur*/ 1};
        AppendFixed(list, c.blur);
        AppendFixed(list, c.blur);
        list.push_back(1 << 3);  // one pass
        SwfWriter movie(8, Rect{0, 100 * Px, 0, 100 * Px}, 12);
        PlaceObject place;
        place.depth = 1;
        place.characterId = 1;
        writer::Place3Extras extras;
        extras.filterList = list;
        movie.PlaceObject3(place, extras).ShowFrame();
        ParseResult parsed = ParseMovie(movie.Finish(), {});
        ASSERT_TRUE(parsed.movie) << parsed.error;
        const auto& read = std::get<PlaceObject>(parsed.movie->timeline.frames.at(0).tags.at(0));
        ASSERT_TRUE(read.filters);
        ASSERT_EQ(read.filters->size(), 1u);
        EXPECT_DOUBLE_EQ(read.filters->front().blurX, c.kept) << c.blur;
        EXPECT_DOUBLE_EQ(read.filters->front().blurY, c.kept) << c.blur;
    }
}

// A solid rectangle shape of `colour` over `area`, defined as character `id`.
void DefineRectangle(SwfWriter& movie, uint16_t id, Rgba colour, const Rect& area)
{
    FillStyle fill;
    fill.color = colour;
    ShapeBuilder shape;
    shape.Rectangle(area, shape.AddFill(fill));
    movie.DefineShape(id, 3, shape, area);
}

// A 40-pixel red square with a 10-pixel black drop shadow at (20, 20), and a
// grey square multiplied over a yellow bar at (120, 20), on white.
QImage PlayShadowAndMultiply(double viewScale)
{
    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    DefineRectangle(movie, 1, Rgba{255, 0, 0, 255}, Rect{0, 40 * Px, 0, 40 * Px});
    DefineRectangle(movie, 2, Rgba{255, 255, 0, 255}, Rect{0, 80 * Px, 0, 20 * Px});
    DefineRectangle(movie, 3, Rgba{128, 128, 128, 255}, Rect{0, 40 * Px, 0, 40 * Px});
    PlaceObject shadowed;
    shadowed.depth = 1;
    shadowed.characterId = 1;
    shadowed.matrix = Matrix{1, 0, 0, 1, 20 * Px, 20 * Px};
    writer::Place3Extras shadow;
    shadow.filterList = DropShadowList(10);
    movie.PlaceObject3(shadowed, shadow);
    PlaceObject bar;
    bar.depth = 2;
    bar.characterId = 2;
    bar.matrix = Matrix{1, 0, 0, 1, 100 * Px, 30 * Px};
    movie.PlaceObject2(bar);
    PlaceObject multiplied;
    multiplied.depth = 3;
    multiplied.characterId = 3;
    multiplied.matrix = Matrix{1, 0, 0, 1, 120 * Px, 20 * Px};
    writer::Place3Extras multiply;
    multiply.blendMode = 3;
    movie.PlaceObject3(multiplied, multiply).ShowFrame();
    return test::PlayAndDraw(movie.Finish(), 1, QSize(int(200 * viewScale), int(100 * viewScale))).image;
}

TEST(EffectsMovie, ShadowAndMultiplyDrawnByPixel)
{
    for (const double scale : {1.0, 2.0}) {
        const QImage image = PlayShadowAndMultiply(scale);
        ASSERT_FALSE(image.isNull());
        const Rgba white{255, 255, 255, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
        struct Probe {
            double x, y;
            Rgba colour;
        } probes[] = {
            {40, 40, red},                      // the square
            {65, 40, black},                    // its shadow, 10 pixels to the right
            {75, 40, white},                    // nothing past the shadow
            {40, 65, white},                    // nor below (angle 0)
            {130, 25, {128, 128, 128, 255}},    // grey over white stays grey
            {130, 40, {128, 128, 0, 255}},      // grey times yellow
            {110, 40, {255, 255, 0, 255}},      // the bar alone
        };
        for (const Probe& probe : probes) {
            const int x = int(probe.x * scale), y = int(probe.y * scale);
            EXPECT_LE(ColourDistance(image, x, y, probe.colour), 3)
                << "scale " << scale << " at " << probe.x << "," << probe.y << ": " << std::hex << image.pixel(x, y);
        }
    }
}

// A filtered object's colour transform colours what the filter made too: a
// blue square at half alpha with a black shadow 10 pixels right shows half
// blue (not darkened by the shadow under it) and a half-black shadow; one
// whose transform adds full red casts a red shadow.
TEST(EffectsMovie, ColourTransformAppliesToTheFilteredResult)
{
    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    DefineRectangle(movie, 1, Rgba{0, 0, 255, 255}, Rect{0, 40 * Px, 0, 40 * Px});
    const auto place = [&](uint16_t depth, double x, const ColorTransform& cxform) {
        PlaceObject placed;
        placed.depth = depth;
        placed.characterId = 1;
        placed.matrix = Matrix{1, 0, 0, 1, x * Px, 20 * Px};
        placed.cxform = cxform;
        writer::Place3Extras shadow;
        shadow.filterList = DropShadowList(10);
        movie.PlaceObject3(placed, shadow);
    };
    ColorTransform half;
    half.mulA = 0.5;
    ColorTransform reddened;
    reddened.addR = 255;
    place(1, 20, half);
    place(2, 120, reddened);
    movie.ShowFrame();
    const QImage image = test::PlayAndDraw(movie.Finish(), 1, QSize(200, 100)).image;
    ASSERT_FALSE(image.isNull());
    struct Probe {
        int x, y;
        Rgba colour;
    } probes[] = {
        {50, 40, {127, 127, 255, 255}},  // half blue over white, over its own shadow
        {65, 40, {128, 128, 128, 255}},  // the half-black shadow beyond it
        {165, 40, {255, 0, 0, 255}},     // the reddened square's shadow is red
        {140, 40, {255, 0, 255, 255}},   // and the square itself blue plus red
    };
    for (const Probe& probe : probes)
        EXPECT_LE(ColourDistance(image, probe.x, probe.y, probe.colour), 3)
            << probe.x << "," << probe.y << ": " << std::hex << image.pixel(probe.x, probe.y);
}

// Subtract and invert under a mask clip blend by their own rules inside the
// mask and leave what lies outside it alone: a grey square in subtract and a
// square in invert over a yellow bar on white, a mask over the stage's left half.
TEST(EffectsMovie, SubtractAndInvertUnderAMaskClip)
{
    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    DefineRectangle(movie, 1, Rgba{255, 255, 0, 255}, Rect{0, 200 * Px, 30 * Px, 70 * Px});
    DefineRectangle(movie, 2, Rgba{0, 0, 0, 255}, Rect{0, 100 * Px, 0, 100 * Px});
    DefineRectangle(movie, 3, Rgba{128, 128, 128, 255}, Rect{60 * Px, 140 * Px, 20 * Px, 80 * Px});
    DefineRectangle(movie, 4, Rgba{128, 128, 128, 255}, Rect{20 * Px, 50 * Px, 20 * Px, 80 * Px});
    PlaceObject bar;
    bar.depth = 1;
    bar.characterId = 1;
    movie.PlaceObject2(bar);
    PlaceObject mask;
    mask.depth = 2;
    mask.characterId = 2;
    mask.clipDepth = 4;
    movie.PlaceObject2(mask);
    const auto place = [&](uint16_t depth, uint16_t id, BlendMode mode) {
        PlaceObject placed;
        placed.depth = depth;
        placed.characterId = id;
        writer::Place3Extras extras;
        extras.blendMode = static_cast<uint8_t>(mode);
        movie.PlaceObject3(placed, extras);
    };
    place(3, 3, BlendMode::Subtract);
    place(4, 4, BlendMode::Invert);
    movie.ShowFrame();
    const QImage image = test::PlayAndDraw(movie.Finish(), 1, QSize(200, 100)).image;
    ASSERT_FALSE(image.isNull());
    struct Probe {
        int x, y;
        Rgba colour;
        const char* what;
    } probes[] = {
        {80, 50, {127, 127, 0, 255}, "yellow less grey"},
        {80, 25, {127, 127, 127, 255}, "white less grey"},
        {120, 50, {255, 255, 0, 255}, "outside the mask: the bar alone"},
        {120, 25, {255, 255, 255, 255}, "outside the mask: white"},
        {35, 50, {0, 0, 255, 255}, "yellow inverted"},
        {35, 25, {0, 0, 0, 255}, "white inverted"},
    };
    for (const Probe& probe : probes)
        EXPECT_LE(ColourDistance(image, probe.x, probe.y, probe.colour), 3)
            << probe.what << ": " << std::hex << image.pixel(probe.x, probe.y);
}

// A red 40-pixel square at (20, 20) on white, the frame's script given by `script`.
QImage PlayRedSquareWithScript(const Bytes& script)
{
    SwfWriter movie(8, Rect{0, 100 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    DefineRectangle(movie, 1, Rgba{255, 0, 0, 255}, Rect{0, 40 * Px, 0, 40 * Px});
    PlaceObject square;
    square.depth = 1;
    square.characterId = 1;
    square.matrix = Matrix{1, 0, 0, 1, 20 * Px, 20 * Px};
    movie.PlaceObject2(square);
    movie.DoAction(script).ShowFrame();
    return test::PlayAndDraw(movie.Finish(), 1, QSize(100, 100)).image;
}

// The root's own filters and blend mode, set by a script, draw like any clip's:
// _root.filters = [a black shadow 10 pixels right, unblurred] casts it; _root
// in invert inverts the white stage where the square is.
TEST(EffectsMovie, RootFiltersAndBlendModeSetByAScript)
{
    writer::ActionAssembler shadow;
    shadow.Push({"_root"}).Do(writer::Op::GetVariable).Push({"filters"});
    shadow.Push({0.0, 0.0, 1.0, 0.0, 0.0, 10.0, 6.0, "flash"}).Do(writer::Op::GetVariable).Push({"filters"});
    shadow.Do(writer::Op::GetMember).Push({"DropShadowFilter"}).Do(writer::Op::NewMethod);
    shadow.Push({1.0}).Do(writer::Op::InitArray).Do(writer::Op::SetMember);
    const QImage shadowed = PlayRedSquareWithScript(shadow.Bytes());
    ASSERT_FALSE(shadowed.isNull());
    EXPECT_LE(ColourDistance(shadowed, 40, 40, Rgba{255, 0, 0, 255}), 3) << std::hex << shadowed.pixel(40, 40);
    EXPECT_LE(ColourDistance(shadowed, 65, 40, Rgba{0, 0, 0, 255}), 3) << std::hex << shadowed.pixel(65, 40);
    EXPECT_LE(ColourDistance(shadowed, 75, 40, Rgba{255, 255, 255, 255}), 3) << std::hex << shadowed.pixel(75, 40);

    writer::ActionAssembler invert;
    invert.Push({"_root"}).Do(writer::Op::GetVariable).Push({"blendMode", "invert"}).Do(writer::Op::SetMember);
    const QImage inverted = PlayRedSquareWithScript(invert.Bytes());
    ASSERT_FALSE(inverted.isNull());
    EXPECT_LE(ColourDistance(inverted, 40, 40, Rgba{0, 0, 0, 255}), 3) << std::hex << inverted.pixel(40, 40);
    EXPECT_LE(ColourDistance(inverted, 70, 40, Rgba{255, 255, 255, 255}), 3) << std::hex << inverted.pixel(70, 40);
}

// A convolution whose matrix is all zeros and that keeps no alpha clears what it is applied to.
Bytes ClearingConvolution(int side)
{
    writer::BitWriter list;
    list.U8(1).U8(5).U8(static_cast<uint32_t>(side)).U8(static_cast<uint32_t>(side));
    list.U32(std::bit_cast<uint32_t>(1.0f)).U32(0);  // divisor, bias
    for (int i = 0; i < side * side; ++i) list.U32(0);
    list.RgbaColor(Rgba{0, 0, 0, 0}).U8(0x02);  // clamp, alpha not kept
    return list.Data();
}

// A frame's filters may take so many steps over its pixels and no more: a
// cheap filter is applied, one far beyond the frame's share (a 255 by 255
// convolution) is left out and its object drawn as it is.
TEST(EffectsMovie, FiltersBeyondTheFramesWorkAreLeftOut)
{
    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    DefineRectangle(movie, 1, Rgba{255, 0, 0, 255}, Rect{0, 40 * Px, 0, 40 * Px});
    const auto place = [&](uint16_t depth, double x, int side) {
        PlaceObject placed;
        placed.depth = depth;
        placed.characterId = 1;
        placed.matrix = Matrix{1, 0, 0, 1, x * Px, 20 * Px};
        writer::Place3Extras extras;
        extras.filterList = ClearingConvolution(side);
        movie.PlaceObject3(placed, extras);
    };
    place(1, 20, 3);
    place(2, 120, 255);
    movie.ShowFrame();
    const QImage image = test::PlayAndDraw(movie.Finish(), 1, QSize(200, 100)).image;
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(ColourDistance(image, 40, 40, Rgba{255, 255, 255, 255}), 3) << std::hex << image.pixel(40, 40);
    EXPECT_LE(ColourDistance(image, 140, 40, Rgba{255, 0, 0, 255}), 3) << std::hex << image.pixel(140, 40);
}

// A DefineButton2 whose one record is a grey square in multiply, over a yellow bar.
TEST(EffectsMovie, ButtonRecordsDrawWithTheirBlendMode)
{
    SwfWriter movie(8, Rect{0, 100 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    DefineRectangle(movie, 1, Rgba{128, 128, 128, 255}, Rect{0, 40 * Px, 0, 40 * Px});
    DefineRectangle(movie, 2, Rgba{255, 255, 0, 255}, Rect{0, 80 * Px, 0, 20 * Px});
    writer::BitWriter button;
    button.U16(3).U8(0).U16(0);
    button.U8(0x0F | 0x20).U16(1).U16(1).WriteMatrix(Matrix{}).WriteCxform(ColorTransform{}, true).U8(3);
    button.U8(0);
    movie.Tag(34, button.Data(), true);
    PlaceObject bar;
    bar.depth = 1;
    bar.characterId = 2;
    bar.matrix = Matrix{1, 0, 0, 1, 0, 30 * Px};
    movie.PlaceObject2(bar);
    PlaceObject placed;
    placed.depth = 2;
    placed.characterId = 3;
    placed.matrix = Matrix{1, 0, 0, 1, 20 * Px, 20 * Px};
    movie.PlaceObject2(placed).ShowFrame();
    ParseResult parsed = ParseMovie(movie.Finish(), {});
    ASSERT_TRUE(parsed.movie) << parsed.error;
    const auto made = std::make_shared<const Movie>(std::move(*parsed.movie));
    Player player(made);
    Renderer renderer(made);
    const QImage image = RenderStage(player, renderer);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(ColourDistance(image, 30, 25, Rgba{128, 128, 128, 255}), 3) << std::hex << image.pixel(30, 25);
    EXPECT_LE(ColourDistance(image, 30, 40, Rgba{128, 128, 0, 255}), 3) << std::hex << image.pixel(30, 40);
}

// Twenty sprites each inside the last, each with a blur and multiply: drawn
// without running out of layers, the innermost square still showing.
TEST(EffectsMovie, DeeplyNestedLayersStillDraw)
{
    SwfWriter movie(8, Rect{0, 100 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    DefineRectangle(movie, 1, Rgba{0, 0, 255, 255}, Rect{0, 60 * Px, 0, 60 * Px});
    Bytes blur = {1, /*blur*/ 1};
    AppendFixed(blur, 2);
    AppendFixed(blur, 2);
    blur.push_back(1 << 3);  // one pass
    constexpr uint16_t Levels = 20;
    for (uint16_t level = 0; level < Levels; ++level) {
        TagWriter inner(8);
        PlaceObject place;
        place.depth = 1;
        place.characterId = static_cast<uint16_t>(level + 1);
        writer::Place3Extras extras;
        extras.filterList = blur;
        extras.blendMode = 3;
        inner.PlaceObject3(place, extras).ShowFrame();
        movie.DefineSprite(static_cast<uint16_t>(level + 2), inner);
    }
    PlaceObject top;
    top.depth = 1;
    top.characterId = static_cast<uint16_t>(Levels + 1);
    top.matrix = Matrix{1, 0, 0, 1, 20 * Px, 20 * Px};
    movie.PlaceObject2(top).ShowFrame();
    const QImage image = test::PlayAndDraw(movie.Finish()).image;
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(ColourDistance(image, 50, 50, Rgba{0, 0, 255, 255}), 3) << std::hex << image.pixel(50, 50);
    EXPECT_LE(ColourDistance(image, 5, 5, Rgba{255, 255, 255, 255}), 3) << std::hex << image.pixel(5, 5);
}

}  // namespace
}  // namespace show::swf
