// BitmapData shown on the stage, played and drawn through the whole engine
// and probed by pixel: a bitmap attached to a clip (and what a later frame's
// script changes in it, which shows), and a drawing filled with a bitmap,
// tiled and placed by a matrix.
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
    // name = new flash.<package>.<className>(arguments...)
    Script& New(const std::string& name, const char* package, const char* className, const std::vector<PushItem>& arguments)
    {
        Code.Push({name});
        PushArguments(arguments);
        Code.Push({"flash"}).Do(Op::GetVariable).Push({package}).Do(Op::GetMember).Push({className}).Do(Op::NewMethod);
        Code.Do(Op::SetVariable);
        return *this;
    }
    // object.method(arguments...); a string argument naming a variable is pushed as its value when `variables` says so.
    Script& Call(const std::string& object, const std::string& method, const std::vector<PushItem>& arguments,
                 const std::vector<std::string>& variables = {})
    {
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
            Code.Push({*it});
            if (const auto* text = std::get_if<const char*>(&*it)) {
                for (const std::string& variable : variables)
                    if (variable == *text) Code.Do(Op::GetVariable);
            }
        }
        Code.Push({double(arguments.size()), object}).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod).Do(Op::Pop);
        return *this;
    }
    Script& Set(const std::string& object, const std::string& member, double value)
    {
        Code.Push({object}).Do(Op::GetVariable).Push({member, value}).Do(Op::SetMember);
        return *this;
    }
    Script& Stop()
    {
        Code.Do(Op::Stop);
        return *this;
    }
    Bytes Take() const { return Code.Bytes(); }

private:
    void PushArguments(const std::vector<PushItem>& arguments)
    {
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) Code.Push({*it});
        Code.Push({double(arguments.size())});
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

}  // namespace
}  // namespace show::swf
