// BitmapData shown on the stage, played and drawn through the whole engine
// and probed by pixel: a bitmap attached to a clip (and what a later frame's
// script changes in it, which shows), a drawing filled with a bitmap, tiled
// and placed by a matrix, and what draw and applyFilter paint into a bitmap.
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include "tests/swf/support/PlayedMovie.h"
#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace show::swf {
namespace {

using test::ColourDistance;
using test::PlayAndDraw;

using writer::ActionAssembler;
using writer::Bytes;
using writer::Op;
using writer::PushItem;
using writer::SwfWriter;

const Rgba White{255, 255, 255, 255};
const Rgba Red{255, 0, 0, 255};
const Rgba Green{0, 255, 0, 255};
const Rgba Blue{0, 0, 255, 255};
constexpr int Px = 20;

// Scripts written call by call, as the drawing tests write them.
class Script {
public:
    // name = new flash.<package>.<className>(arguments...), `variables` as in Call.
    Script& New(const std::string& name, const char* package, const char* className, const std::vector<PushItem>& arguments,
                const std::vector<std::string>& variables = {})
    {
        Code.Push({name});
        PushArguments(arguments, variables);
        Code.Push({double(arguments.size())});
        Code.Push({"flash"}).Do(Op::GetVariable).Push({package}).Do(Op::GetMember).Push({className}).Do(Op::NewMethod);
        Code.Do(Op::SetVariable);
        return *this;
    }
    // object.method(arguments...); a string argument naming a variable is pushed as its value when `variables` says so.
    Script& Call(const std::string& object, const std::string& method, const std::vector<PushItem>& arguments,
                 const std::vector<std::string>& variables = {})
    {
        PushArguments(arguments, variables);
        Code.Push({double(arguments.size()), object}).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod).Do(Op::Pop);
        return *this;
    }
    Script& Set(const std::string& object, const std::string& member, double value)
    {
        Code.Push({object}).Do(Op::GetVariable).Push({member, value}).Do(Op::SetMember);
        return *this;
    }
    // name = [values...]
    Script& Array(const std::string& name, const std::vector<double>& values)
    {
        Code.Push({name});
        for (auto it = values.rbegin(); it != values.rend(); ++it) Code.Push({*it});
        Code.Push({double(values.size())}).Do(Op::InitArray).Do(Op::SetVariable);
        return *this;
    }
    // A filled rectangle drawn into `clip`.
    Script& Square(const std::string& clip, double color, double x, double y, double size)
    {
        Call(clip, "beginFill", {color}).Call(clip, "moveTo", {x, y});
        for (const auto& [px, py] : std::vector<std::pair<double, double>>{{x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}})
            Call(clip, "lineTo", {px, py});
        return Call(clip, "endFill", {});
    }
    // Plain pushes and actions, for what the helpers above do not write.
    Script& Push(PushItem item)
    {
        Code.Push({item});
        return *this;
    }
    Script& GetVariable() { return Do(Op::GetVariable); }
    Script& GetMember() { return Do(Op::GetMember); }
    Script& CallMethod() { return Do(Op::CallMethod); }
    Script& SetVariable() { return Do(Op::SetVariable); }
    Script& Do(Op op)
    {
        Code.Do(op);
        return *this;
    }
    Script& Stop()
    {
        Code.Do(Op::Stop);
        return *this;
    }
    Bytes Take() const { return Code.Bytes(); }

private:
    void PushArguments(const std::vector<PushItem>& arguments, const std::vector<std::string>& variables)
    {
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
            Code.Push({*it});
            if (const auto* text = std::get_if<const char*>(&*it)) {
                for (const std::string& variable : variables)
                    if (variable == *text) Code.Do(Op::GetVariable);
            }
        }
    }
    ActionAssembler Code;
};

struct TProbe {
    int x, y;
    Rgba colour;
};

void ExpectProbes(const QImage& image, const std::vector<TProbe>& probes)
{
    ASSERT_FALSE(image.isNull());
    for (const TProbe& probe : probes)
        EXPECT_LE(ColourDistance(image, probe.x, probe.y, probe.colour), 8)
            << probe.x << "," << probe.y << ": " << std::hex << image.pixel(probe.x, probe.y);
}

// A 20 x 10 bitmap, red on its left half and blue on its right.
Script RedBlueBitmap()
{
    Script script;
    script.New("bd", "display", "BitmapData", {20.0, 10.0, false, double(0xFF0000)});
    script.New("right", "geom", "Rectangle", {10.0, 0.0, 10.0, 10.0});
    script.Call("bd", "fillRect", {"right", double(0x0000FF)}, {"right"});
    return script;
}

TEST(BitmapDataPaint, AnAttachedBitmapShowsWhereItsClipIsAndFollowsLaterChanges)
{
    Script first = RedBlueBitmap();
    first.Call("_root", "createEmptyMovieClip", {"holder", 1.0});
    first.Set("holder", "_x", 50).Set("holder", "_y", 20).Set("holder", "_xscale", 200);
    first.Call("holder", "attachBitmap", {"bd", 1.0}, {"bd"});
    first.Call("_root", "attachBitmap", {"bd", 2.0}, {"bd"});
    // The next frame's script paints the bitmap's top row green.
    Script second;
    second.New("top", "geom", "Rectangle", {0.0, 0.0, 20.0, 2.0});
    second.Call("bd", "fillRect", {"top", double(0x00FF00)}, {"top"});
    second.Stop();

    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(White);
    movie.DoAction(first.Take()).ShowFrame();
    movie.DoAction(second.Take()).ShowFrame();
    const writer::Bytes bytes = movie.Finish();

    ExpectProbes(PlayAndDraw(bytes, 1).image, {
        {5, 5, Red}, {15, 5, Blue}, {25, 5, White},          // on the root at its origin
        {55, 25, Red}, {75, 25, Blue}, {89, 25, Blue},       // in the clip, twice as wide
        {95, 25, White}, {55, 35, White},
    });
    ExpectProbes(PlayAndDraw(bytes, 2).image, {
        {5, 0, Green}, {15, 1, Green}, {5, 5, Red},           // the change shows on both
        {60, 21, Green}, {60, 25, Red},
    });
}

TEST(BitmapDataPaint, ABitmapFillTilesThePixelsPlacedByItsMatrix)
{
    Script script = RedBlueBitmap();
    script.Call("_root", "createEmptyMovieClip", {"d", 1.0});
    // Tiled from x = 5: red 5..15, blue 15..25, red 25..35, ...
    script.New("m", "geom", "Matrix", {1.0, 0.0, 0.0, 1.0, 5.0, 0.0});
    script.Call("d", "beginBitmapFill", {"bd", "m"}, {"bd", "m"});
    script.Call("d", "moveTo", {0.0, 0.0});
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{60, 0}, {60, 30}, {0, 30}, {0, 0}})
        script.Call("d", "lineTo", {x, y});
    script.Call("d", "endFill", {});
    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(White);
    movie.DoAction(script.Take()).ShowFrame();
    ExpectProbes(PlayAndDraw(movie.Finish()).image, {
        {2, 5, Blue}, {8, 5, Red}, {18, 5, Blue}, {28, 5, Red}, {38, 5, Blue},
        {8, 25, Red}, {18, 25, Blue},  // the next row of tiles
        {65, 5, White}, {8, 35, White},
    });
}

QImage PlayScript(const Script& script)
{
    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(White);
    movie.DoAction(script.Take()).ShowFrame();
    return PlayAndDraw(movie.Finish()).image;
}

TEST(BitmapDataPaint, DrawPaintsAClipWithoutItsOwnTransformPlacedByTheMatrix)
{
    Script script;
    script.Call("_root", "createEmptyMovieClip", {"d", 1.0});
    script.Square("d", double(0x0000FF), 10, 10, 20);
    // The clip's own place and visibility are not what draw uses.
    script.Set("d", "_x", 150).Set("d", "_visible", 0);
    script.New("bd", "display", "BitmapData", {50.0, 40.0, false, double(0xFFFFFF)});
    script.New("m", "geom", "Matrix", {1.0, 0.0, 0.0, 1.0, 5.0, 0.0});
    script.Call("bd", "draw", {"d", "m"}, {"d", "m"});  // the square at 15..35
    // Drawn again, red, halved and clipped to the bitmap's top half.
    script.New("half", "geom", "Matrix", {0.5, 0.0, 0.0, 0.5, 0.0, 0.0});
    script.New("red", "geom", "ColorTransform", {0.0, 0.0, 0.0, 1.0, 255.0, 0.0, 0.0, 0.0});
    script.New("top", "geom", "Rectangle", {0.0, 0.0, 50.0, 8.0});
    script.Call("bd", "draw", {"d", "half", "red", "normal", "top"}, {"d", "half", "red", "top"});
    // A second bitmap made of the first, twice as large.
    script.New("big", "display", "BitmapData", {100.0, 80.0, false, double(0xFFFFFF)});
    script.New("twice", "geom", "Matrix", {2.0, 0.0, 0.0, 2.0, 0.0, 0.0});
    script.Call("big", "draw", {"bd", "twice"}, {"bd", "twice"});
    script.Call("_root", "createEmptyMovieClip", {"shown", 2.0});
    script.Call("shown", "attachBitmap", {"bd", 1.0}, {"bd"});
    script.Call("_root", "createEmptyMovieClip", {"large", 3.0});
    script.Set("large", "_x", 60);
    script.Call("large", "attachBitmap", {"big", 1.0}, {"big"});
    ExpectProbes(PlayScript(script), {
        {25, 25, Blue}, {12, 25, White}, {37, 25, White}, {25, 37, White},  // the square moved by the matrix
        {6, 6, Red}, {13, 6, Red}, {6, 9, White},                            // the red copy, cut at y = 8
        {60 + 50, 50, Blue}, {60 + 28, 50, White},                            // the bitmap drawn twice as large
        {160, 20, White},                                                     // the clip itself stays hidden
    });
}

TEST(BitmapDataPaint, LoadBitmapCopiesTheBitmapTheMovieExports)
{
    Image picture;
    picture.width = 4;
    picture.height = 2;
    picture.pixels = {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF};
    Script script;
    script.Push("bd").Push("TestPicture").Push(1.0).Push("flash").GetVariable().Push("display").GetMember()
        .Push("BitmapData").GetMember().Push("loadBitmap").CallMethod().SetVariable();
    // The copy is the script's own: changing it leaves the movie's bitmap alone.
    script.Call("bd", "setPixel32", {0.0, 0.0, double(0xFF00FF00)});
    script.Call("_root", "createEmptyMovieClip", {"shown", 1.0});
    script.Set("shown", "_xscale", 1000).Set("shown", "_yscale", 1000);
    script.Call("shown", "attachBitmap", {"bd", 1.0}, {"bd"});
    script.Call("_root", "createEmptyMovieClip", {"again", 2.0});
    script.Set("again", "_y", 50).Set("again", "_xscale", 1000).Set("again", "_yscale", 1000);
    script.Push("bd2").Push("testpicture").Push(1.0).Push("flash").GetVariable().Push("display").GetMember()
        .Push("BitmapData").GetMember().Push("loadBitmap").CallMethod().SetVariable();  // names match in any case
    script.Call("again", "attachBitmap", {"bd2", 1.0}, {"bd2"});
    SwfWriter movie(8, Rect{0, 200 * Px, 0, 100 * Px}, 12);
    movie.SetBackgroundColor(White);
    movie.DefineBitsLossless(7, picture, writer::LosslessKind::Rgb32, true);
    movie.ExportAssets({{7, "TestPicture"}});
    movie.DoAction(script.Take()).ShowFrame();
    ExpectProbes(PlayAndDraw(movie.Finish()).image, {
        {5, 5, Green}, {15, 5, Red}, {25, 5, Blue}, {5, 15, Red}, {45, 5, White},
        {5, 55, Red}, {25, 55, Blue},  // the second copy is the movie's bitmap as it was
    });
}

TEST(BitmapDataPaint, AClipShowingABitmapMasksWithTheBitmapsRectangle)
{
    Script script;
    script.Call("_root", "createEmptyMovieClip", {"d", 1.0});
    script.Square("d", double(0xFF0000), 0, 0, 40);
    script.New("bd", "display", "BitmapData", {10.0, 20.0, true, 0.0});  // clear, yet it masks
    script.Call("_root", "createEmptyMovieClip", {"m", 2.0});
    script.Set("m", "_x", 5);
    script.Call("m", "attachBitmap", {"bd", 1.0}, {"bd"});
    script.Call("d", "setMask", {"m"}, {"m"});
    ExpectProbes(PlayScript(script), {{8, 5, Red}, {13, 15, Red}, {3, 5, White}, {17, 5, White}, {8, 25, White}});
}

// The pixels of `image` within the rectangle darker than mid grey.
int DarkPixels(const QImage& image, int left, int top, int width, int height)
{
    int dark = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

TEST(BitmapDataPaint, DrawPaintsATextFieldsText)
{
    Script script;
    script.Call("_root", "createTextField", {"t", 1.0, 0.0, 0.0, 100.0, 20.0});
    script.Push("t").GetVariable().Push("text").Push("WWWWW").Do(Op::SetMember);
    script.Set("t", "_visible", 0);
    script.New("bd", "display", "BitmapData", {100.0, 20.0, false, double(0xFFFFFF)});
    script.Call("bd", "draw", {"t"}, {"t"});
    script.Call("_root", "createEmptyMovieClip", {"shown", 2.0});
    script.Set("shown", "_y", 50);
    script.Call("shown", "attachBitmap", {"bd", 1.0}, {"bd"});
    const QImage image = PlayScript(script);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(DarkPixels(image, 0, 50, 100, 20), 20);  // the text, in the bitmap
    EXPECT_EQ(DarkPixels(image, 0, 0, 100, 20), 0);    // the hidden field itself
}

TEST(BitmapDataPaint, ApplyFilterWritesTheFilteredRectangleAtThePoint)
{
    Script script;
    script.New("source", "display", "BitmapData", {20.0, 20.0, false, double(0xFF0000)});
    script.New("bd", "display", "BitmapData", {40.0, 20.0, false, double(0xFFFFFF)});
    // Red becomes blue: the blue channel takes the red one's value.
    script.Array("swap", {0, 0, 0, 0, 0, /**/ 0, 1, 0, 0, 0, /**/ 1, 0, 0, 0, 0, /**/ 0, 0, 0, 1, 0});
    script.New("f", "filters", "ColorMatrixFilter", {"swap"}, {"swap"});
    script.New("area", "geom", "Rectangle", {0.0, 0.0, 10.0, 10.0});
    script.New("at", "geom", "Point", {25.0, 5.0});
    script.Call("bd", "applyFilter", {"source", "area", "at", "f"}, {"source", "area", "at", "f"});
    script.Call("_root", "createEmptyMovieClip", {"shown", 1.0});
    script.Call("shown", "attachBitmap", {"bd", 1.0}, {"bd"});
    ExpectProbes(PlayScript(script), {{30, 10, Blue}, {24, 10, White}, {36, 10, White}, {30, 3, White}, {30, 16, White}});
}

}  // namespace
}  // namespace show::swf
