// flash.display.BitmapData as scripts use it: the sizes the constructor
// takes, pixels written and read back (rounded through the premultiplied
// pixels kept, as the player rounds them), fillRect, clone and dispose; and
// the pixel budget all bitmaps of a movie share.
#include "swf/script/BitmapDataObject.h"
#include "swf/PlayerStage.h"
#include "tests/swf/support/ScriptCalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace show::swf {
namespace {

using test::A;
using test::Op;
using test::Var;

// BitmapData = flash.display.BitmapData; Rectangle = flash.geom.Rectangle.
A Aliases()
{
    A script;
    script.Push({"BitmapData", "flash"}).Do(Op::GetVariable).Push({"display"}).Do(Op::GetMember)
        .Push({"BitmapData"}).Do(Op::GetMember).Do(Op::SetVariable);
    script.Push({"Rectangle", "flash"}).Do(Op::GetVariable).Push({"geom"}).Do(Op::GetMember).Push({"Rectangle"})
        .Do(Op::GetMember).Do(Op::SetVariable);
    return script;
}

// Traces the pixel at (x, y) as getPixel32 gives it (a signed number).
A& TracePixel(A& script, const char* bitmap, double x, double y)
{
    return test::CallTrace(script, bitmap, "getPixel32", {x, y});
}

double Signed(uint32_t color) { return static_cast<int32_t>(color); }
std::string SignedText(uint32_t color) { return std::to_string(static_cast<int32_t>(color)); }

TEST(BitmapDataPixels, AColourWrittenReadsBackAsThePremultipliedPixelRoundsIt)
{
    struct TRoundTrip {
        uint32_t written;
        uint32_t readTransparent;
        uint32_t readOpaque;
    };
    const TRoundTrip trips[] = {
        {0x12345678, 0x12395571, 0xFF345678},  // faint: each channel moves to what 18 levels of alpha keep
        {0xAABBCCDD, 0xAABBCCDC, 0xFFBBCCDD},  // a half step goes down
        {0xFF123456, 0xFF123456, 0xFF123456},  // opaque colours are kept as they are
        {0x0000000A, 0x00000000, 0xFF00000A},  // no alpha, no colour
        {0x80FF0000, 0x80FF0000, 0xFFFF0000},
        {0x01FFFFFF, 0x01FFFFFF, 0xFFFFFFFF},
        {0x7F010203, 0x7F000202, 0xFF010203},
    };
    for (const TRoundTrip& trip : trips) {
        A s = Aliases();
        test::New(s, "t", "BitmapData", {3.0, 3.0, true, 0.0});
        test::New(s, "o", "BitmapData", {3.0, 3.0, false, 0.0});
        test::CallDrop(s, "t", "setPixel32", {1.0, 2.0, Signed(trip.written)});
        test::CallDrop(s, "o", "setPixel32", {1.0, 2.0, Signed(trip.written)});
        TracePixel(s, "t", 1, 2);
        TracePixel(s, "o", 1, 2);
        test::CallTrace(s, "t", "getPixel", {1.0, 2.0});
        const std::vector<std::string> expected = {SignedText(trip.readTransparent), SignedText(trip.readOpaque),
                                                   std::to_string(trip.readTransparent & 0xFFFFFF)};
        EXPECT_EQ(test::TraceOf(s), expected) << std::hex << trip.written;
    }
}

TEST(BitmapDataPixels, SetPixelKeepsThePixelsAlpha)
{
    A s = Aliases();
    test::New(s, "t", "BitmapData", {2.0, 2.0, true, Signed(0x80000000)});
    test::CallDrop(s, "t", "setPixel", {0.0, 0.0, Signed(0x00FF0000)});
    TracePixel(s, "t", 0, 0);
    TracePixel(s, "t", 1, 1);  // untouched
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{SignedText(0x80FF0000), SignedText(0x80000000)}));
}

TEST(BitmapDataConstructor, SizesThePlayerTakesAndThoseItRefuses)
{
    struct TSizeCase {
        std::vector<test::Arg> args;
        uint8_t version;
        const char* traced;  // width, or undefined when nothing was made
    };
    const TSizeCase cases[] = {
        {{5.0, 6.0}, 8, "5"},
        {{2880.0, 1.0}, 8, "2880"},
        {{2881.0, 1.0}, 8, "undefined"},
        {{1.0, 2881.0}, 8, "undefined"},
        {{0.0, 4.0}, 8, "undefined"},
        {{-3.0, 4.0}, 8, "undefined"},
        {{5.0}, 8, "undefined"},  // a height is needed
        {{8191.0, 1.0}, 10, "8191"},
        {{8192.0, 1.0}, 10, "undefined"},
        {{4096.0, 4096.0}, 10, "undefined"},
    };
    for (const TSizeCase& c : cases) {
        A s = Aliases();
        test::New(s, "b", "BitmapData", c.args);
        test::TraceMember(s, "b", "width");
        EXPECT_EQ(test::TraceOf(s, 1, c.version), std::vector<std::string>{c.traced})
            << c.args.size() << " arguments, version " << int(c.version) << ", wanted " << c.traced;
    }
}

TEST(BitmapDataConstructor, PropertiesAndDefaults)
{
    A s = Aliases();
    test::New(s, "b", "BitmapData", {4.0, 3.0});
    test::TraceMember(s, "b", "width");
    test::TraceMember(s, "b", "height");
    test::TraceMember(s, "b", "transparent");
    TracePixel(s, "b", 0, 0);  // white
    test::Let(s, "r", "b", "rectangle");
    test::TraceMember(s, "r", "width");
    test::TraceMember(s, "r", "height");
    s.Push({"r"}).Do(Op::GetVariable).Push({"Rectangle"}).Do(Op::GetVariable).Do(Op::InstanceOf).Do(Op::Trace);
    test::New(s, "o", "BitmapData", {4.0, 3.0, false});
    test::TraceMember(s, "o", "transparent");
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"4", "3", "true", "-1", "4", "3", "true", "false"}));
}

TEST(BitmapDataFill, FillRectPaintsOnlyTheRectangleOnTheBitmap)
{
    A s = Aliases();
    test::New(s, "b", "BitmapData", {4.0, 4.0, false, 0.0});
    test::New(s, "r", "Rectangle", {-1.0, 1.0, 3.0, 10.0});  // off the left and bottom edges
    test::CallDrop(s, "b", "fillRect", {Var{"r"}, Signed(0xFF00FF00)});
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 3.0}, {2.0, 1.0}})
        TracePixel(s, "b", x, y);
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{SignedText(0xFF000000), SignedText(0xFF00FF00),
                                                          SignedText(0xFF00FF00), SignedText(0xFF000000)}));
}

TEST(BitmapDataLifetime, CloneIsACopyOfItsOwnAndDisposeLeavesMinusOne)
{
    A s = Aliases();
    test::New(s, "b", "BitmapData", {2.0, 2.0, true, Signed(0xFF0000FF)});
    s.Push({"c"});
    test::Call(s, "b", "clone", {}).Do(Op::SetVariable);
    test::CallDrop(s, "b", "setPixel32", {0.0, 0.0, Signed(0xFFFF0000)});
    TracePixel(s, "c", 0, 0);  // the clone keeps its own pixels
    test::TraceMember(s, "c", "transparent");
    test::CallDrop(s, "b", "dispose", {});
    test::TraceMember(s, "b", "width");
    TracePixel(s, "b", 0, 0);
    test::CallTrace(s, "b", "setPixel32", {0.0, 0.0, 0.0});
    test::TraceMember(s, "c", "width");  // the clone stays
    EXPECT_EQ(test::TraceOf(s),
              (std::vector<std::string>{SignedText(0xFF0000FF), "true", "-1", "-1", "-1", "2"}));
}

TEST(BitmapDataLifetime, TooFewArgumentsGiveMinusOne)
{
    A s = Aliases();
    test::New(s, "b", "BitmapData", {2.0, 2.0});
    test::CallTrace(s, "b", "getPixel32", {1.0});
    test::CallTrace(s, "b", "setPixel32", {1.0, 1.0});
    test::CallTrace(s, "b", "fillRect", {});
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"-1", "-1", "-1"}));
}

TEST(BitmapDataHitTest, APointARectangleAndAnotherBitmap)
{
    A s = Aliases();
    s.Push({"Point", "flash"}).Do(Op::GetVariable).Push({"geom"}).Do(Op::GetMember).Push({"Point"}).Do(Op::GetMember)
        .Do(Op::SetVariable);
    // b: 4 x 4, clear but for one half-alpha pixel at (2, 1); placed at (10, 10).
    test::New(s, "b", "BitmapData", {4.0, 4.0, true, 0.0});
    test::CallDrop(s, "b", "setPixel32", {2.0, 1.0, Signed(0x80FF0000)});
    test::New(s, "at", "Point", {10.0, 10.0});
    test::New(s, "on", "Point", {12.0, 11.0});
    test::New(s, "off", "Point", {11.0, 11.0});
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, Var{"on"}});
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 200.0, Var{"on"}});  // not alpha enough
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, Var{"off"}});
    test::New(s, "around", "Rectangle", {11.0, 10.0, 2.0, 2.0});
    test::New(s, "beside", "Rectangle", {10.0, 12.0, 4.0, 2.0});
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, Var{"around"}});
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, Var{"beside"}});
    // o: an opaque 1 x 1 bitmap over b's pixel, then beside it.
    test::New(s, "o", "BitmapData", {1.0, 1.0, false, 0.0});
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, Var{"o"}, Var{"on"}});
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, Var{"o"}, Var{"off"}});
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, Var{"o"}, Var{"on"}, 256.0});  // o not alpha enough
    test::CallTrace(s, "b", "hitTest", {Var{"at"}, 1.0, 5.0});                           // no point, rectangle or bitmap
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"true", "false", "false", "true", "false", "true", "false",
                                                          "false", "-3"}));
}

TEST(BitmapDataHitTest, AnAttachedBitmapIsHitOverItsRectangle)
{
    A s = Aliases();
    test::New(s, "b", "BitmapData", {20.0, 10.0, true, 0.0});  // clear pixels hit too
    s.Push({"c"});
    test::Call(s, "_root", "createEmptyMovieClip", {"c", 1.0}).Do(Op::SetVariable);
    test::CallDrop(s, "c", "attachBitmap", {Var{"b"}, 1.0});
    s.Push({"c"}).Do(Op::GetVariable).Push({"_x", 100.0}).Do(Op::SetMember);
    test::CallTrace(s, "c", "hitTest", {105.0, 5.0, true});
    test::CallTrace(s, "c", "hitTest", {119.0, 9.0, true});
    test::CallTrace(s, "c", "hitTest", {121.0, 5.0, true});
    test::CallTrace(s, "c", "hitTest", {95.0, 5.0, true});
    test::TraceMember(s, "c", "_width");
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"true", "true", "false", "false", "20"}));
}

TEST(BitmapDataBudget, BitmapsShareTheBudgetAndGiveBackWhatTheyHeld)
{
    auto budget = std::make_shared<TPixelBudget>();
    budget->LimitBytes = 100 * 4;
    auto first = MakeBitmapPixels(budget, 10, 6, true, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(budget->UsedBytes, 240u);
    EXPECT_FALSE(MakeBitmapPixels(budget, 10, 5, true, 0));  // 60 + 50 pixels are more than 100
    auto second = MakeBitmapPixels(budget, 10, 4, true, 0);
    ASSERT_TRUE(second);
    first->Dispose();
    EXPECT_EQ(budget->UsedBytes, 160u);
    EXPECT_TRUE(first->image.pixels.empty());
    second.reset();
    EXPECT_EQ(budget->UsedBytes, 0u);
}

TEST(BitmapDataBudget, AMovieCannotHoldMoreThanTheBudget)
{
    // 2880 x 2880 pixels are 33 MB: eight fit under the budget, the ninth does not.
    A s = Aliases();
    for (int i = 0; i < 9; ++i) {
        const std::string name = "b" + std::to_string(i);
        s.Push({name.c_str()}).Push({2880.0, 2880.0, 2.0}).Push({"BitmapData"}).Do(Op::NewObject).Do(Op::SetVariable);
    }
    test::TraceMember(s, "b7", "width");
    test::TraceMember(s, "b8", "width");
    test::CallDrop(s, "b0", "dispose", {});
    s.Push({"b8"}).Push({2880.0, 2880.0, 2.0}).Push({"BitmapData"}).Do(Op::NewObject).Do(Op::SetVariable);
    test::TraceMember(s, "b8", "width");  // room again once one is disposed
    EXPECT_EQ(test::TraceOf(s), (std::vector<std::string>{"2880", "undefined", "2880"}));
}

// flash.display.BitmapData as `globals` holds it.
Value BitmapDataClassOf(ActionInterpreter& script, ScriptObject* globals)
{
    return script.MemberOf(script.MemberOf(script.MemberOf(Value(globals), "flash"), "display"), "BitmapData");
}

TEST(BitmapDataBudget, BothGenerationsOfClassesInAMovieShareOneBudget)
{
    // A version 8 movie, and the classes a movie of version 6 it loaded would see.
    test::MovieBuilder movie;
    movie.Version(8);
    movie.Main().Frames(1);
    Stage stage(movie.Build());
    ScriptObject* otherGlobals = stage.GlobalsFor(6);
    ASSERT_NE(otherGlobals, stage.Globals);
    std::vector<bool> made;
    stage.CallScripts([&](ActionInterpreter& script) {
        const std::vector<Value> size = {Value(2880.0), Value(2880.0)};
        // 33 MB each: eight fit, whichever classes make them.
        for (int i = 0; i < 9; ++i) {
            ScriptObject* globals = i % 2 == 0 ? stage.Globals : otherGlobals;
            ScriptObject* object = stage.Heap.Make();
            stage.Globals->members["keep" + std::to_string(i)] = Value(object);
            script.CallValue(BitmapDataClassOf(script, globals), Value(object), size, 0, true);
            made.push_back(!script.TakeConstructionRefused() && BitmapDataOf(Value(object)) != nullptr);
        }
    });
    EXPECT_EQ(made, (std::vector<bool>{true, true, true, true, true, true, true, true, false}));
}

TEST(BitmapDataBudget, BitmapsNobodyReachesGiveTheirMemoryBack)
{
    // Every other frame a new 33 MB bitmap replaces the last: twenty of them
    // are far more than the budget, but those dropped are collected.
    A s = Aliases();
    s.Push({"b"}).Push({2880.0, 2880.0, 2.0}).Push({"BitmapData"}).Do(Op::NewObject).Do(Op::SetVariable);
    test::TraceMember(s, "b", "width");
    const std::vector<std::string> lines = test::TraceOf(s, 40);
    EXPECT_EQ(lines, std::vector<std::string>(20, "2880"));
}

}  // namespace
}  // namespace show::swf
