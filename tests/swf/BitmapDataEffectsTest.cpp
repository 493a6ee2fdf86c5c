// BitmapData's pixel operations and the displacement map filter as scripts
// use them: what each method answers (counts, seeds, error numbers) and the
// pixels it leaves, computed from the operation's definition; the filter's
// properties as the player keeps them; and a clip drawn through a
// displacement map filter, probed by pixel.
#include "swf/BitmapOperations.h"
#include "swf/script/BitmapDataObject.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"
#include "tests/swf/support/PlayedMovie.h"
#include "tests/swf/support/ScriptCalls.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace show::swf {
namespace {

using test::A;
using test::Op;
using test::Var;

A Aliases()
{
    A script;
    const auto alias = [&](const char* name, const char* package, const char* member) {
        script.Push({name, "flash"}).Do(Op::GetVariable).Push({package}).Do(Op::GetMember).Push({member})
            .Do(Op::GetMember).Do(Op::SetVariable);
    };
    alias("BitmapData", "display", "BitmapData");
    alias("Rectangle", "geom", "Rectangle");
    alias("Point", "geom", "Point");
    alias("DisplacementMapFilter", "filters", "DisplacementMapFilter");
    return script;
}

double Signed(uint32_t color) { return static_cast<int32_t>(color); }
std::string SignedText(uint32_t color) { return std::to_string(static_cast<int32_t>(color)); }

TEST(BitmapDataEffects, ThresholdCountsAndSetsThePassingPixels)
{
    // Source: black, dark grey, white, half-clear red across; == black on
    // alpha-and-red masks, < and >= on the whole colour.
    struct TCase { const char* test; uint32_t threshold, mask; bool copySource; };
    const TCase cases[] = {{"==", 0xFF000000, 0xFFFF0000, false}, {"<", 0xFF808080, 0xFFFFFFFF, false},
                           {">=", 0xFF808080, 0xFFFFFFFF, true}, {"!=", 0xFF000000, 0xFF000000, false},
                           {"nonsense", 0, 0xFFFFFFFF, false}};
    const uint32_t source[] = {0xFF000000, 0xFF404040, 0xFFFFFFFF, 0x80FF0000};
    const uint32_t before = 0xFF0000FF, color = 0xFF00FF00;
    for (const TCase& c : cases) {
        A s = Aliases();
        test::New(s, "src", "BitmapData", {4.0, 1.0, true, 0.0});
        for (int i = 0; i < 4; ++i) test::CallDrop(s, "src", "setPixel32", {double(i), 0.0, Signed(source[i])});
        test::New(s, "dst", "BitmapData", {4.0, 1.0, true, Signed(before)});
        test::New(s, "r", "Rectangle", {0.0, 0.0, 4.0, 1.0});
        test::New(s, "p", "Point", {0.0, 0.0});
        test::CallTrace(s, "dst", "threshold",
                        {Var{"src"}, Var{"r"}, Var{"p"}, c.test, Signed(c.threshold), Signed(color), Signed(c.mask),
                         c.copySource});
        for (int i = 0; i < 4; ++i) test::CallTrace(s, "dst", "getPixel32", {double(i), 0.0});
        std::vector<std::string> expected;
        const auto passes = [&](uint32_t v) {
            const uint32_t t = c.threshold & c.mask;
            v &= c.mask;
            const std::string op = c.test;
            return op == "==" ? v == t : op == "<" ? v < t : op == ">=" ? v >= t : op == "!=" ? v != t : false;
        };
        int count = 0;
        std::vector<std::string> pixels;
        for (uint32_t v : source) {
            const uint32_t seen = StraightColor(StoredPixel(v, true));
            const bool hit = passes(seen);
            count += hit;
            pixels.push_back(SignedText(hit ? color : c.copySource ? seen : before));
        }
        expected.push_back(std::to_string(count));
        expected.insert(expected.end(), pixels.begin(), pixels.end());
        EXPECT_EQ(test::TraceOf(s), expected) << c.test;
    }
}

TEST(BitmapDataEffects, CompareAnswersByTheBitmapsGiven)
{
    A s = Aliases();
    test::New(s, "a", "BitmapData", {2.0, 1.0, false, Signed(0xFF336699)});
    test::New(s, "same", "BitmapData", {2.0, 1.0, false, Signed(0xFF336699)});
    test::New(s, "wide", "BitmapData", {3.0, 1.0, false, 0.0});
    test::New(s, "tall", "BitmapData", {2.0, 2.0, false, 0.0});
    test::New(s, "b", "BitmapData", {2.0, 1.0, false, Signed(0xFF336699)});
    test::CallDrop(s, "b", "setPixel32", {1.0, 0.0, Signed(0xFF113355)});
    test::CallTrace(s, "a", "compare", {Var{"same"}});
    test::CallTrace(s, "a", "compare", {Var{"wide"}});
    test::CallTrace(s, "a", "compare", {Var{"tall"}});
    test::CallTrace(s, "a", "compare", {"no bitmap"});
    s.Push({"d"});
    test::Call(s, "a", "compare", {Var{"b"}}).Do(Op::SetVariable);
    test::CallTrace(s, "d", "getPixel32", {0.0, 0.0});
    test::CallTrace(s, "d", "getPixel32", {1.0, 0.0});
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"0", "-3", "-4", "-2", "0",
                                                          SignedText(0xFF000000 | 0x223344)}));
}

TEST(BitmapDataEffects, FloodFillSaysWhetherItFilled)
{
    A s = Aliases();
    test::New(s, "b", "BitmapData", {3.0, 1.0, false, Signed(0xFFFFFFFF)});
    test::CallDrop(s, "b", "setPixel32", {1.0, 0.0, Signed(0xFF000000)});  // a wall in the middle
    test::CallTrace(s, "b", "floodFill", {0.0, 0.0, Signed(0xFFFF0000)});
    test::CallTrace(s, "b", "floodFill", {0.0, 0.0, Signed(0xFFFF0000)});  // already that colour
    test::CallTrace(s, "b", "floodFill", {5.0, 0.0, Signed(0xFFFF0000)});  // off the bitmap
    test::CallTrace(s, "b", "floodFill", {0.0, 0.0});                      // too few arguments
    for (int x = 0; x < 3; ++x) test::CallTrace(s, "b", "getPixel32", {double(x), 0.0});
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"1", "0", "0", "-1", SignedText(0xFFFF0000),
                                                          SignedText(0xFF000000), SignedText(0xFFFFFFFF)}));
}

TEST(BitmapDataEffects, PixelDissolveGoesOnFromTheSeedItGives)
{
    // Half the pixels, then the rest from the seed given back: all are the source's.
    A s = Aliases();
    test::New(s, "src", "BitmapData", {4.0, 4.0, false, Signed(0xFF00FF00)});
    test::New(s, "dst", "BitmapData", {4.0, 4.0, false, Signed(0xFF000000)});
    test::New(s, "r", "Rectangle", {0.0, 0.0, 4.0, 4.0});
    test::New(s, "p", "Point", {0.0, 0.0});
    s.Push({"seed"});
    test::Call(s, "dst", "pixelDissolve", {Var{"src"}, Var{"r"}, Var{"p"}, 7.0, 8.0}).Do(Op::SetVariable);
    test::CallDrop(s, "dst", "pixelDissolve", {Var{"src"}, Var{"r"}, Var{"p"}, Var{"seed"}, 8.0});
    for (int i = 0; i < 16; ++i) test::CallTrace(s, "dst", "getPixel32", {double(i % 4), double(i / 4)});
    test::CallTrace(s, "dst", "pixelDissolve", {"no bitmap", Var{"r"}, Var{"p"}, 7.0, 8.0});
    test::CallTrace(s, "dst", "pixelDissolve", {Var{"src"}, "no rectangle", Var{"p"}, 7.0, 8.0});
    test::CallTrace(s, "dst", "pixelDissolve", {Var{"src"}, Var{"r"}, Var{"p"}});
    std::vector<std::string> expected(16, SignedText(0xFF00FF00));
    expected.insert(expected.end(), {"-2", "-4", "-1"});
    EXPECT_EQ(test::TraceOf(s), expected);
}

TEST(BitmapDataEffects, MergeAndCopyChannelWorkOnTheStraightColours)
{
    A s = Aliases();
    test::New(s, "src", "BitmapData", {1.0, 1.0, false, Signed(0xFF8040C0)});
    test::New(s, "dst", "BitmapData", {1.0, 1.0, false, Signed(0xFF204060)});
    test::New(s, "r", "Rectangle", {0.0, 0.0, 1.0, 1.0});
    test::New(s, "p", "Point", {0.0, 0.0});
    test::CallDrop(s, "dst", "merge", {Var{"src"}, Var{"r"}, Var{"p"}, 128.0, 0.0, 256.0, 0.0});
    test::CallTrace(s, "dst", "getPixel32", {0.0, 0.0});
    test::CallDrop(s, "dst", "copyChannel", {Var{"src"}, Var{"r"}, Var{"p"}, 1.0, 2.0});  // red into green
    test::CallTrace(s, "dst", "getPixel32", {0.0, 0.0});
    const uint32_t red = (0x80 * 128 + 0x20 * 128) / 256, green = 0x40, blue = 0xC0;
    const uint32_t merged = 0xFF000000 | red << 16 | green << 8 | blue;
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{SignedText(merged),
                                                          SignedText((merged & 0xFFFF00FF) | 0x80 << 8)}));
}

TEST(BitmapDataEffects, NoiseKeepsWithinItsRangeAndRepeatsItsSeed)
{
    A s = Aliases();
    test::New(s, "a", "BitmapData", {2.0, 1.0, false, 0.0});
    test::New(s, "b", "BitmapData", {2.0, 1.0, false, 0.0});
    test::CallDrop(s, "a", "noise", {5.0, 16.0, 16.0, 4.0});  // blue only, every value 16
    test::CallDrop(s, "b", "noise", {9.0, 0.0, 255.0, 7.0, true});
    test::CallTrace(s, "a", "getPixel32", {1.0, 0.0});
    test::CallTrace(s, "b", "compare", {Var{"b"}});
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{SignedText(0xFF000010), "0"}));
}

TEST(BitmapDataEffects, HostileArgumentsStayBounded)
{
    // Sizes far past the bitmap, NaN, octaves past any cap, a palette claiming
    // a billion entries: each call ends with what its definition gives.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    A s = Aliases();
    test::New(s, "b", "BitmapData", {2.0, 2.0, false, Signed(0xFF000000)});
    test::New(s, "huge", "Rectangle", {0.0, 0.0, 2e9, 2e9});
    test::New(s, "away", "Rectangle", {-1e9, -1e9, 2e9, 2e9});  // its top left lands at the point: all off the bitmap
    test::New(s, "p", "Point", {nan, nan});
    test::CallTrace(s, "b", "perlinNoise", {1e-300, nan, 1e9, nan, true, true, 15.0, false});
    test::CallTrace(s, "b", "threshold", {Var{"b"}, Var{"away"}, Var{"p"}, ">=", 0.0, Signed(0xFF00FF00)});
    test::CallTrace(s, "b", "threshold", {Var{"b"}, Var{"huge"}, Var{"p"}, ">=", 0.0, Signed(0xFF00FF00)});
    test::CallTrace(s, "b", "pixelDissolve", {Var{"b"}, Var{"huge"}, Var{"p"}, nan, -2147483648.0, Signed(0xFFFF0000)});
    test::CallTrace(s, "b", "getPixel32", {1.0, 1.0});
    test::CallTrace(s, "b", "floodFill", {nan, nan, Signed(0xFF0000FF)});
    s.Push({"palette"}).Push({"length", 1e9}).Push({1.0}).Do(Op::InitObject).Do(Op::SetVariable);
    test::CallTrace(s, "b", "paletteMap", {Var{"b"}, Var{"huge"}, Var{"p"}, Var{"palette"}});
    test::CallTrace(s, "b", "getPixel32", {0.0, 0.0});
    // perlinNoise 0; no pixel reached from far away, then all 4 pass >= 0; the
    // dissolve fills all 4 red, its walk (1 -> 2 -> 3) starting at state 3 (a
    // NaN seed is 0) and going 3 + 4 steps (the most a negative count adds): 1;
    // the fill turns all blue; a palette of missing entries makes red 0 and
    // keeps the rest: blue stays blue.
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"0", "0", "4", "1", SignedText(0xFFFF0000), "1", "-1",
                                                          SignedText(0xFF0000FF)}));
}

TEST(DisplacementMapFilterClass, PropertiesAreKeptAsThePlayerKeepsThem)
{
    struct TCase { const char* property; test::Arg value; std::string read; };
    const TCase cases[] = {
        {"componentX", -234.5, "-234"}, {"scaleX", 70000.0, "65535"}, {"scaleY", -70000.0, "-65535"},
        {"mode", "clamp", "clamp"},     {"mode", "Clamp", "wrap"},    {"mode", "color", "color"},
        {"color", Signed(0xFF123456), std::to_string(0x123456)},     {"alpha", 2.0, "1"},
        {"mapBitmap", 45.0, "undefined"},
    };
    for (const TCase& c : cases) {
        A s = Aliases();
        test::New(s, "f", "DisplacementMapFilter", {});
        s.Push({"f"}).Do(Op::GetVariable).Push({c.property});
        test::PushArg(s, c.value).Do(Op::SetMember);
        test::TraceMember(s, "f", c.property);
        EXPECT_EQ(test::TraceOf(s), std::vector<std::string>{c.read}) << c.property;
    }
    // The map point: whole numbers; a new Point each read; a clone is its own.
    A s = Aliases();
    test::New(s, "m", "BitmapData", {2.0, 2.0});
    test::New(s, "p", "Point", {12.5, -3.0});
    test::New(s, "f", "DisplacementMapFilter", {Var{"m"}, Var{"p"}, 1.0, 2.0, 10.0, 20.0, "ignore"});
    test::Let(s, "q", "f", "mapPoint");
    test::TraceMember(s, "q", "x");
    test::TraceMember(s, "q", "y");
    s.Push({"g"});
    test::Call(s, "f", "clone", {}).Do(Op::SetVariable);
    s.Push({"g"}).Do(Op::GetVariable).Push({"scaleX", 3.0}).Do(Op::SetMember);
    test::TraceMember(s, "f", "scaleX");
    test::TraceMember(s, "g", "scaleX");
    test::TraceMember(s, "g", "mode");
    s.Push({"g"}).Do(Op::GetVariable).Push({"mapBitmap"}).Do(Op::GetMember).Push({"m"}).Do(Op::GetVariable)
        .Do(Op::StrictEquals).Do(Op::Trace);
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"12", "-3", "10", "3", "ignore", "true"}));
}

TEST(DisplacementMapFilterClass, AClipsFiltersReadBackKeepTheirProperties)
{
    A s = Aliases();
    test::CallDrop(s, "_root", "createEmptyMovieClip", {"c", 1.0});
    test::New(s, "m", "BitmapData", {2.0, 2.0});
    test::New(s, "p", "Point", {3.0, 4.0});
    test::New(s, "f", "DisplacementMapFilter", {Var{"m"}, Var{"p"}, 4.0, 8.0, 10.0, 20.0, "color", 255.0, 0.5});
    s.Push({"c"}).Do(Op::GetVariable).Push({"filters"});
    s.Push({"f"}).Do(Op::GetVariable).Push({1.0}).Do(Op::InitArray).Do(Op::SetMember);
    s.Push({"g"}).Push({"c"}).Do(Op::GetVariable).Push({"filters"}).Do(Op::GetMember).Push({0.0}).Do(Op::GetMember)
        .Do(Op::SetVariable);
    for (const char* property : {"componentX", "componentY", "scaleX", "scaleY", "mode", "color", "alpha"})
        test::TraceMember(s, "g", property);
    test::Let(s, "q", "g", "mapPoint");
    test::TraceMember(s, "q", "x");
    test::TraceMember(s, "q", "y");
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"4", "8", "10", "20", "color", "255",
                                                          "0.498039215686275", "3", "4"}));  // alpha 127 / 255
}

// A clip "box" (100x40 pixels: red left half, blue right half) whose filter is
// a displacement map of red 192 everywhere with scale 100: each pixel takes
// the one (192 - 128) * 100 / 256 = 25 pixels to its right, clamped at the edge.
TEST(DisplacementMapFilterClass, AClipsFilterMovesItsPixels)
{
    constexpr int Px = 20;
    writer::SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    writer::ShapeBuilder shape;
    FillStyle red, blue;
    red.color = Rgba{255, 0, 0, 255}, blue.color = Rgba{0, 0, 255, 255};
    shape.Rectangle(Rect{0, 50 * Px, 0, 40 * Px}, shape.AddFill(red));
    shape.Rectangle(Rect{50 * Px, 100 * Px, 0, 40 * Px}, shape.AddFill(blue));
    movie.DefineShape(2, 3, shape, Rect{0, 100 * Px, 0, 40 * Px});
    writer::TagWriter inner(8);
    PlaceObject shapePlace;
    shapePlace.depth = 1, shapePlace.characterId = 2;
    inner.PlaceObject2(shapePlace).ShowFrame();
    movie.DefineSprite(1, inner);
    PlaceObject place;
    place.depth = 1, place.characterId = 1, place.name = "box";
    movie.PlaceObject2(place);
    A s = Aliases();
    test::New(s, "m", "BitmapData", {100.0, 40.0, false, Signed(0xFFC00000)});
    test::New(s, "p", "Point", {0.0, 0.0});
    test::New(s, "f", "DisplacementMapFilter", {Var{"m"}, Var{"p"}, 1.0, 1.0, 100.0, 0.0, "clamp"});
    s.Push({"box"}).Do(Op::GetVariable).Push({"filters"});
    s.Push({"f"}).Do(Op::GetVariable).Push({1.0}).Do(Op::InitArray).Do(Op::SetMember);
    movie.DoAction(s.Bytes()).ShowFrame();
    const writer::Bytes bytes = movie.Finish();
    // At the stage's size and at twice it (the move in stage pixels: 50 device pixels then).
    for (const int zoom : {1, 2}) {
        const QImage image = test::PlayAndDraw(bytes, 1, QSize(200 * zoom, 100 * zoom)).image;
        ASSERT_FALSE(image.isNull());
        struct TProbe { int x; Rgba colour; };
        const TProbe probes[] = {{10, {255, 0, 0, 255}}, {20, {255, 0, 0, 255}}, {30, {0, 0, 255, 255}},
                                 {60, {0, 0, 255, 255}}, {95, {0, 0, 255, 255}}, {150, {255, 255, 255, 255}}};
        for (const TProbe& probe : probes)
            EXPECT_LE(test::ColourDistance(image, probe.x * zoom, 20 * zoom, probe.colour), 8)
                << zoom << "x at " << probe.x << ": " << std::hex << image.pixel(probe.x * zoom, 20 * zoom);
    }
}

// applyFilter with a displacement map: a 20x10 bitmap, red left half and blue
// right, through a map whose red is 192 (a move of (192 - 128) * 32 / 256 = 8
// pixels right) except its first 5 columns, set to 128 after the filter was
// made (no move: the filter takes the map as it is when applied). Shown 5
// times as large, probed at pixel centres.
TEST(DisplacementMapFilterClass, ApplyFilterTakesTheMapAsItIsThen)
{
    constexpr int Px = 20;
    writer::SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(Rgba{255, 255, 255, 255});
    A s = Aliases();
    test::New(s, "source", "BitmapData", {20.0, 10.0, false, Signed(0xFFFF0000)});
    test::New(s, "right", "Rectangle", {10.0, 0.0, 10.0, 10.0});
    test::CallDrop(s, "source", "fillRect", {Var{"right"}, Signed(0xFF0000FF)});
    test::New(s, "m", "BitmapData", {20.0, 10.0, false, Signed(0xFFC00000)});
    test::New(s, "origin", "Point", {0.0, 0.0});
    test::New(s, "f", "DisplacementMapFilter", {Var{"m"}, Var{"origin"}, 1.0, 1.0, 32.0, 0.0, "clamp"});
    test::New(s, "still", "Rectangle", {0.0, 0.0, 5.0, 10.0});
    test::CallDrop(s, "m", "fillRect", {Var{"still"}, Signed(0xFF800000)});
    test::New(s, "bd", "BitmapData", {20.0, 10.0, false, Signed(0xFFFFFFFF)});
    test::Let(s, "whole", "source", "rectangle");
    test::CallDrop(s, "bd", "applyFilter", {Var{"source"}, Var{"whole"}, Var{"origin"}, Var{"f"}});
    test::CallDrop(s, "_root", "createEmptyMovieClip", {"shown", 1.0});
    test::CallDrop(s, "shown", "attachBitmap", {Var{"bd"}, 1.0});
    s.Push({"shown"}).Do(Op::GetVariable).Push({"_xscale", 500.0}).Do(Op::SetMember);
    s.Push({"shown"}).Do(Op::GetVariable).Push({"_yscale", 500.0}).Do(Op::SetMember);
    movie.DoAction(s.Bytes()).ShowFrame();
    const QImage image = test::PlayAndDraw(movie.Finish(), 1).image;
    ASSERT_FALSE(image.isNull());
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct TProbe { int pixel; Rgba colour; };
    // Pixels 0..4 stay (red; pixel 2 would take pixel 10, blue, had the map
    // kept its first columns' move); 5 takes 13 (blue), 12 takes 19, 17 clamps to 19.
    const TProbe probes[] = {{1, red}, {2, red}, {4, red}, {5, blue}, {12, blue}, {17, blue}};
    for (const TProbe& probe : probes)
        EXPECT_LE(test::ColourDistance(image, probe.pixel * 5 + 2, 25, probe.colour), 8)
            << probe.pixel << ": " << std::hex << image.pixel(probe.pixel * 5 + 2, 25);
}

}  // namespace
}  // namespace show::swf
