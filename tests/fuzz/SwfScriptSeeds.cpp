// swf_script_seeds: writes the SWF fuzz corpus's script seeds, small movies
// made with the project's SWF writer and action assembler whose frames run
// scripts: functions and closures, prototypes and inheritance, try/throw,
// with, clips copied and attached, strings and arrays, deep recursion. Each
// stays under the fuzz target's tight size limit, so that the target plays
// it (and every mutation of it) for a few frames.
//   swf_script_seeds OUT_DIR
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace show::swf;
using writer::ActionAssembler;
using writer::Int;
using writer::Null;
using writer::Op;
using writer::Register;
using writer::Undefined;

// Flag bits for DefineFunction2. Preloaded values take registers from 1 upward, so with
// PreloadThis alone `this` is in register 1 and a parameter must be given register 2 or later;
// without it a parameter can take register 1, as factorial's n does. A suppressed value is not
// created at all, so a body under SuppressArguments must not read `arguments`.
constexpr uint16_t PreloadThis = 0x01, SuppressArguments = 0x08, SuppressSuper = 0x20;
constexpr uint16_t BoxShape = 1, BoxSprite = 2;

// A movie with a 20x20 box sprite (exported as "box") placed as `box` at
// depth 1, the frame scripts given, one a frame, and a last frame that loops.
writer::Bytes MovieWithScripts(const std::vector<ActionAssembler>& frames, const ActionAssembler* initAction = nullptr)
{
    // Coordinates are in twips, 20 to the pixel, and a rectangle is given as x range, then y
    // range: the stage is 200 x 150 pixels and the box's 400 twips are 20.
    writer::SwfWriter movie(8, {0, 4000, 0, 3000}, 24);
    writer::ShapeBuilder box;
    FillStyle fill;
    fill.color = {200, 80, 40, 255};
    box.Rectangle({0, 400, 0, 400}, box.AddFill(fill));
    movie.DefineShape(BoxShape, 1, box, {0, 400, 0, 400});
    writer::TagWriter inner(8);
    inner.PlaceObject(BoxShape, 1, Matrix{});
    inner.ShowFrame();
    // The sprite's second frame changes what already stands at depth 1: `move` is set and no
    // character is named. The shape shifts by 100 twips, or 5 pixels, so the sprite has a timeline
    // of its own to play.
    inner.PlaceObject2([] {
        PlaceObject move;
        move.depth = 1;
        move.move = true;
        move.matrix = Matrix{1, 0, 0, 1, 100, 0};
        return move;
    }());
    inner.ShowFrame();
    movie.DefineSprite(BoxSprite, inner);
    // The export name is what attachMovie looks up. The instance placed below is also called
    // "box", but scripts find that one as a variable, so the two uses of the name are separate.
    movie.ExportAssets({{BoxSprite, "box"}});
    // The init action is written ahead of the placement and of the frame scripts, so what it
    // defines exists before they run.
    if (initAction) movie.DoInitAction(BoxSprite, initAction->Bytes());
    PlaceObject place;
    place.depth = 1;
    place.characterId = BoxSprite;
    place.name = "box";
    // 1000 twips put the box at x = 50 pixels, the starting point for the copies made of it in
    // CopiedClips.
    place.matrix = Matrix{1, 0, 0, 1, 1000, 1000};
    movie.PlaceObject2(place);
    for (const ActionAssembler& frame : frames) {
        movie.DoAction(frame.Bytes());
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Fws);
}

// Leaves the stack as it found it: the name is replaced by its value and Trace takes that. The
// name is looked up when the script runs, so inside a With block it is searched for in that
// block's object first.
ActionAssembler& TraceVariable(ActionAssembler& code, const char* name)
{
    return code.Push({name}).Do(Op::GetVariable).Do(Op::Trace);
}

// Named and register functions, a closure counting calls, arguments, and
// a recursive factorial.
writer::Bytes Functions()
{
    ActionAssembler factorialBody;
    // n < 2 is negated, so the branch to "recurse" is taken for n of 2 or more, and 0 and 1 fall
    // through to return 1.
    factorialBody.Push({Register{1}, Int{2}}).Do(Op::Less2).Do(Op::Not).If("recurse");
    factorialBody.Push({Int{1}}).Do(Op::Return);
    factorialBody.Label("recurse");
    // The first copy of n stays on the stack beneath the call's arguments. CallFunction takes the
    // name, the count and n - 1 and leaves the result in their place, so Multiply finds n and
    // factorial(n - 1).
    factorialBody.Push({Register{1}, Register{1}, Int{1}}).Do(Op::Subtract).Push({Int{1}, "factorial"}).Do(Op::CallFunction);
    factorialBody.Do(Op::Multiply).Do(Op::Return);

    ActionAssembler counterInner;
    // `count` is not local to this function. Both the read and the write reach makeCounter's local
    // through the scope chain, which has to outlive makeCounter's return.
    counterInner.Push({"count", "count"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
    counterInner.Push({"count"}).Do(Op::GetVariable).Do(Op::Return);
    ActionAssembler makeCounter;
    // DefineLocal keeps the counter in the call's own scope; SetVariable here would make it a
    // variable shared by every counter.
    makeCounter.Push({"count", Int{0}}).Do(Op::DefineLocal);
    makeCounter.DefineFunction("", {}, counterInner).Do(Op::Return);

    ActionAssembler sumArguments;
    sumArguments.Push({"arguments"}).Do(Op::GetVariable).Push({"length"}).Do(Op::GetMember);
    // Adds the number of arguments passed to the first of them, so the result also shows arguments
    // that have no named parameter.
    sumArguments.Push({"a"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Return);

    ActionAssembler frame;
    frame.DefineFunction2("factorial", 2, SuppressArguments | SuppressSuper, {{1, "n"}}, factorialBody);
    frame.DefineFunction("makeCounter", {}, makeCounter);
    frame.DefineFunction("sum", {"a", "b"}, sumArguments);
    // Arguments go on first, then their count, then the function's name on top. This traces 10!,
    // which is 3628800.
    frame.Push({Int{10}, Int{1}, "factorial"}).Do(Op::CallFunction).Do(Op::Trace);
    frame.Push({"next", Int{0}, "makeCounter"}).Do(Op::CallFunction).Do(Op::SetVariable);
    // All three calls go to the same closure, so they trace 1, 2 and 3.
    for (int call = 0; call < 3; ++call) frame.Push({Int{0}, "next"}).Do(Op::CallFunction).Do(Op::Trace);
    // Arguments are pushed last to first, making this sum(1, 2, 3) for a function of two
    // parameters: a is 1 and arguments.length is 3, so it traces 4.
    frame.Push({Int{3}, Int{2}, Int{1}, Int{3}, "sum"}).Do(Op::CallFunction).Do(Op::Trace);
    // The name is bound to nothing. The call must still leave one value for Trace, or the stack is
    // out of step from here on.
    frame.Push({Int{0}, "undefinedFunction"}).Do(Op::CallFunction).Do(Op::Trace);
    return MovieWithScripts({frame});
}

// function Shape(n) { this.n = n; } Shape.prototype.area = function () { return this.n * 2; };
// function Square(n) { super(n); } Square extends Shape; new Square(3).area(); instanceof,
// __proto__ walked, toString overridden, a prototype cycle attempted.
writer::Bytes Prototypes()
{
    ActionAssembler shapeBody;
    shapeBody.Push({Register{1}, "n", Register{2}}).Do(Op::SetMember);
    ActionAssembler areaBody;
    areaBody.Push({Register{1}, "n"}).Do(Op::GetMember).Push({Int{2}}).Do(Op::Multiply).Do(Op::Return);
    ActionAssembler squareBody;
    // Calling a method whose name is undefined on super runs the parent's constructor with the
    // current `this`. Its result is not wanted, so it is popped.
    squareBody.Push({Register{3}, Int{1}, Register{2}, Undefined{}}).Do(Op::CallMethod).Do(Op::Pop);
    ActionAssembler toStringBody;
    toStringBody.Push({"[shape]"}).Do(Op::Return);

    ActionAssembler frame;
    frame.DefineFunction2("Shape", 3, PreloadThis | SuppressArguments | SuppressSuper, {{2, "n"}}, shapeBody);
    // The prototype object and the member's name wait on the stack while the function is defined
    // above them; SetMember then takes all three.
    frame.Push({"Shape"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Push({"area"});
    frame.DefineFunction2("", 2, PreloadThis | SuppressArguments | SuppressSuper, {}, areaBody).Do(Op::SetMember);
    frame.Push({"Shape"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Push({"toString"});
    frame.DefineFunction("", {}, toStringBody).Do(Op::SetMember);
    constexpr uint16_t PreloadSuper = 0x10;
    // this in register 1, super in 2 (preloaded in that order), n in 3
    frame.DefineFunction2("Square", 4, PreloadThis | SuppressArguments | PreloadSuper, {{3, "n"}}, squareBody);
    // Extends takes the parent from the top and the child below it, and gives Square a new
    // prototype object that leads to Shape's. It has to come before the first `new Square`, since
    // an object keeps the prototype it was made with.
    frame.Push({"Square"}).Do(Op::GetVariable).Push({"Shape"}).Do(Op::GetVariable).Do(Op::Extends);
    frame.Push({"s", Int{3}, Int{1}, "Square"}).Do(Op::NewObject).Do(Op::SetVariable);
    // area is found two steps up the chain, on Shape.prototype, and returns 3 * 2 = 6.
    frame.Push({Int{0}, "s"}).Do(Op::GetVariable).Push({"area"}).Do(Op::CallMethod).Do(Op::Trace);
    frame.Push({"s"}).Do(Op::GetVariable).Push({"Shape"}).Do(Op::GetVariable).Do(Op::InstanceOf).Do(Op::Trace);
    frame.Push({"s"}).Do(Op::GetVariable).Push({""}).Do(Op::Add2).Do(Op::Trace);
    // Leaves Shape.prototype on the stack, two links up from s, as the object the next line's
    // SetMember changes.
    frame.Push({"s"}).Do(Op::GetVariable).Push({"__proto__"}).Do(Op::GetMember).Push({"__proto__"}).Do(Op::GetMember);
    // Assigns s as the __proto__ of Shape.prototype, which would close the ring s,
    // Square.prototype, Shape.prototype, s.
    frame.Push({"__proto__", "s"}).Do(Op::GetVariable).Do(Op::SetMember);
    // n is s's own member, so this read ends before it enters the ring.
    frame.Push({"s"}).Do(Op::GetVariable).Push({"n"}).Do(Op::GetMember).Do(Op::Trace);
    frame.Push({"o", Int{0}}).Do(Op::InitObject).Do(Op::SetVariable);
    // The shortest ring: o is asked to be its own prototype. The lookup of a missing member that
    // follows has no natural end if the engine lets the assignment stand.
    frame.Push({"o"}).Do(Op::GetVariable).Push({"__proto__", "o"}).Do(Op::GetVariable).Do(Op::SetMember);
    frame.Push({"o"}).Do(Op::GetVariable).Push({"missing"}).Do(Op::GetMember).Do(Op::Trace);
    // Enumerate2 pushes a null and then the member names above it, so the null marks the end. Here
    // the object enumerated is the one whose prototype chain was bent into a ring.
    frame.Push({"s"}).Do(Op::GetVariable).Do(Op::Enumerate2);
    // The name is duplicated because the comparison uses up one copy and Trace needs the other. At
    // "done" the null itself is still on the stack, hence the Pop.
    frame.Label("names").Do(Op::PushDuplicate).Push({Null{}}).Do(Op::Equals2).If("done").Do(Op::Trace).Jump("names");
    frame.Label("done").Do(Op::Pop);
    return MovieWithScripts({frame});
}

// try { f() } catch (e) { trace(e) } finally { trace("finally") }, where f
// throws from two calls down; a throw inside a catch; an uncaught throw last.
writer::Bytes TryThrow()
{
    ActionAssembler thrower;
    thrower.Push({"deep"}).Do(Op::Throw);
    ActionAssembler middle;
    middle.Push({Int{0}, "thrower"}).Do(Op::CallFunction).Do(Op::Return);
    ActionAssembler tryBlock;
    tryBlock.Push({Int{0}, "middle"}).Do(Op::CallFunction).Do(Op::Pop);
    ActionAssembler catchBlock;
    catchBlock.Push({"e"}).Do(Op::GetVariable).Do(Op::Trace);
    ActionAssembler rethrow;
    rethrow.Push({"again"}).Do(Op::Throw);
    ActionAssembler finallyBlock;
    finallyBlock.Push({"finally"}).Do(Op::Trace);
    ActionAssembler inner;
    // The catch block throws in its turn, so "again" must leave this try statement only after its
    // finally block has run.
    inner.Try(tryBlock, &rethrow, &finallyBlock);

    ActionAssembler frame;
    frame.DefineFunction("thrower", {}, thrower);
    frame.DefineFunction("middle", {}, middle);
    // Traces "deep", then "finally". The next statement traces "finally" before "again", since the
    // inner finally runs before the outer catch.
    frame.Try(tryBlock, &catchBlock, &finallyBlock);
    frame.Try(inner, &catchBlock, nullptr);
    // With no catch block, the finally block runs and "deep" goes on out of the frame script. It
    // must stay the last throwing statement here, as nothing after it in this script runs.
    frame.Try(tryBlock, nullptr, &finallyBlock);
    frame.Push({"not reached"}).Do(Op::Trace);
    ActionAssembler second;
    // The value thrown is an object rather than a string, and the 1 pushed first is still on the
    // stack when the script is abandoned.
    second.Push({Int{1}, Int{0}}).Do(Op::InitObject).Do(Op::Throw);
    return MovieWithScripts({frame, second});
}

// with (o) { x = 1; trace(y) } nested in with (box) { _x = 5 }, on a
// primitive and on undefined too.
writer::Bytes With()
{
    ActionAssembler innermost;
    // Neither o nor the box has an x, so the assignment falls through both With objects; the trace
    // at the end of the frame shows where it landed. `_x` below is different: o lacks it but the
    // clip has it, so the box itself moves.
    innermost.Push({"x", Int{1}}).Do(Op::SetVariable);
    TraceVariable(innermost, "y");
    innermost.Push({"_x", Int{5}}).Do(Op::SetVariable);
    TraceVariable(innermost, "_name");
    ActionAssembler onClip;
    onClip.Push({"o"}).Do(Op::GetVariable).With(innermost);
    ActionAssembler onNothing;
    TraceVariable(onNothing, "length");

    ActionAssembler frame;
    // InitObject takes the count of pairs from the top, then each value and name: o becomes {y:
    // 2}.
    frame.Push({"o", "y", Int{2}, Int{1}}).Do(Op::InitObject).Do(Op::SetVariable);
    frame.Push({"box"}).Do(Op::GetVariable).With(onClip);
    // The same body runs with a string and then with undefined as its object, so the engine has to
    // deal with a With whose operand is no object.
    frame.Push({"text"}).With(onNothing);
    frame.Push({Undefined{}}).With(onNothing);
    TraceVariable(frame, "x");
    return MovieWithScripts({frame});
}

// The box copied with duplicateMovieClip (action and method), attached by
// its export name, given onEnterFrame handlers that move and remove clips,
// swapped and removed; the box's init action defines a class.
writer::Bytes CopiedClips()
{
    ActionAssembler mover;
    // The first `this` and "_x" are the target of the assignment, the second pair is read: this._x
    // = this._x + 7.
    mover.Push({Register{1}, "_x", Register{1}, "_x"}).Do(Op::GetMember).Push({Int{7}}).Do(Op::Add2).Do(Op::SetMember);
    // A copy starting at 50 goes to 57, then to 64, and removes itself on its second call. A clip
    // starting at 0 lasts until its ninth, at 63.
    mover.Push({Register{1}, "_x"}).Do(Op::GetMember).Push({Int{60}}).Do(Op::Greater).Do(Op::Not).If("stay");
    // The clip is removed while its own handler is running, so the engine must keep the function
    // and its registers alive until it returns.
    mover.Push({Int{0}, Register{1}, "removeMovieClip"}).Do(Op::CallMethod).Do(Op::Pop);
    mover.Label("stay");

    ActionAssembler frame;
    frame.DefineFunction2("mover", 2, PreloadThis | SuppressArguments | SuppressSuper, {}, mover);
    // CloneSprite takes a raw depth, which is 16384 above the depth the clip methods use: this
    // copy is at 2 in their numbering, below the 3 and 4 given next.
    frame.Push({"box", "copy", Int{16384 + 2}}).Do(Op::CloneSprite);
    frame.Push({Int{3}, "second", Int{2}, "box"}).Do(Op::GetVariable).Push({"duplicateMovieClip"}).Do(Op::CallMethod).Do(Op::Pop);
    // The clip that attachMovie returns is not popped: the next line puts a member name and the
    // handler above it, and SetMember uses it as the object.
    frame.Push({Int{4}, "attached", "box", Int{3}, "this"}).Do(Op::GetVariable).Push({"attachMovie"}).Do(Op::CallMethod);
    frame.Push({"onEnterFrame", "mover"}).Do(Op::GetVariable).Do(Op::SetMember);
    for (const char* name : {"copy", "second"})
        frame.Push({name}).Do(Op::GetVariable).Push({"onEnterFrame", "mover"}).Do(Op::GetVariable).Do(Op::SetMember);
    // Depth 4 is already held by "attached", so the two clips trade places and "attached" goes to
    // 3.
    frame.Push({Int{4}, Int{1}, "second"}).Do(Op::GetVariable).Push({"swapDepths"}).Do(Op::CallMethod).Do(Op::Pop);
    constexpr int Alpha = 6, Rotation = 10;  // property numbers
    frame.Push({"box", Int{Rotation}, Int{45}}).Do(Op::SetProperty);
    frame.Push({"copy", Int{Alpha}, Int{50}}).Do(Op::SetProperty);
    frame.Push({"copy"}).Do(Op::GetVariable).Do(Op::TargetPath).Do(Op::Trace);
    ActionAssembler second;
    second.Push({"copy"}).Do(Op::RemoveSprite);
    second.Push({"box", "again", Int{16384 + 9}}).Do(Op::CloneSprite);
    second.Push({"again"}).Do(Op::GetVariable).Push({"_x"}).Do(Op::GetMember).Do(Op::Trace);

    ActionAssembler classBody;
    classBody.Push({Register{1}, "made", true}).Do(Op::SetMember);
    ActionAssembler init;
    init.Push({"_global"}).Do(Op::GetVariable).Push({"Box"});
    init.DefineFunction2("", 2, PreloadThis | SuppressArguments | SuppressSuper, {}, classBody).Do(Op::SetMember);
    init.Push({"box", "_global"}).Do(Op::GetVariable).Push({"Box"}).Do(Op::GetMember);
    init.Push({Int{2}, "Object"}).Do(Op::GetVariable).Push({"registerClass"}).Do(Op::CallMethod).Do(Op::Pop);
    return MovieWithScripts({frame, second}, &init);
}

// String and Array methods, for..in over an array, concatenation in a loop.
writer::Bytes StringsAndArrays()
{
    ActionAssembler frame;
    // The empty field between the two commas is kept, so words starts with five elements. The
    // method is called directly on a string value.
    frame.Push({"words", ",", Int{1}, "a,b,,c,dd", "split"}).Do(Op::CallMethod).Do(Op::SetVariable);
    // Builds a call from arguments in reading order by pushing them reversed, so the first ends
    // nearest the top, then the count and the object. The result stays on the stack, so each use
    // must follow with Trace or Pop.
    auto callOn = [&](const char* object, const char* method, std::vector<writer::PushItem> arguments) -> ActionAssembler& {
        std::vector<writer::PushItem> pushes(arguments.rbegin(), arguments.rend());
        pushes.push_back(Int{static_cast<int32_t>(arguments.size())});
        pushes.push_back(object);
        frame.Push(pushes).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod);
        return frame;
    };
    // Traces the new length, 7. The 5 goes in as a number, giving the later sort mixed types to
    // order.
    callOn("words", "push", {"e", Int{5}}).Do(Op::Trace);
    callOn("words", "reverse", {}).Do(Op::Pop);
    callOn("words", "sort", {}).Do(Op::Pop);
    // After the sort the elements are the empty one, 5, a, b, c, dd, e. Two are taken out from
    // index 1, so this traces "5,a", and x goes in their place, leaving six.
    callOn("words", "splice", {Int{1}, Int{2}, "x"}).Do(Op::Trace);
    callOn("words", "join", {"-"}).Do(Op::Trace);
    // A negative start counts from the end: this is the last two elements, "dd,e".
    callOn("words", "slice", {Int{-2}}).Do(Op::Trace);
    frame.Push({"text", "Hello, World"}).Do(Op::SetVariable);
    callOn("text", "toUpperCase", {}).Do(Op::Trace);
    // Starts five from the end, at the W, and takes three characters: "Wor".
    callOn("text", "substr", {Int{-5}, Int{3}}).Do(Op::Trace);
    // The search starts after the first o, at index 4, and so finds the one at 8.
    callOn("text", "indexOf", {"o", Int{5}}).Do(Op::Trace);
    callOn("text", "charCodeAt", {Int{100}}).Do(Op::Trace);
    callOn("text", "split", {""}).Do(Op::Trace);
    // StringExtract counts characters from 1, unlike the methods above: four from the second give
    // "ello".
    frame.Push({"text"}).Do(Op::GetVariable).Push({Int{2}, Int{4}}).Do(Op::StringExtract).Do(Op::Trace);
    frame.Push({"s", ""}).Do(Op::SetVariable).SetVariable("i", Int{0});
    frame.Label("grow");
    frame.Push({"s", "s"}).Do(Op::GetVariable).Push({"ab"}).Do(Op::Add2).Do(Op::SetVariable);
    frame.Push({"i", "i"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
    // The test follows the body, so the body runs for i from 0 to 199 and s gains 400 characters,
    // two a pass.
    frame.Push({"i"}).Do(Op::GetVariable).Push({Int{200}}).Do(Op::Less2).If("grow");
    frame.Push({"s"}).Do(Op::GetVariable).Push({"length"}).Do(Op::GetMember).Do(Op::Trace);
    frame.Push({"words"}).Do(Op::GetVariable).Do(Op::Enumerate2);
    frame.Label("names").Do(Op::PushDuplicate).Push({Null{}}).Do(Op::Equals2).If("done").Do(Op::Trace).Jump("names");
    frame.Label("done").Do(Op::Pop);
    // Setting length cuts the array from six elements to three; it comes after the enumeration so
    // that the latter sees all six.
    frame.Push({"words"}).Do(Op::GetVariable).Push({"length", Int{3}}).Do(Op::SetMember);
    frame.Push({Int{65}}).Do(Op::AsciiToChar).Push({"z"}).Do(Op::StringAdd).Do(Op::StringLength).Do(Op::Trace);
    return MovieWithScripts({frame});
}

// A pair of functions calling each other inside try and with blocks, a
// function calling itself with no end (also as a clip's handler, on every
// frame), and a frame script that jumps back to itself: the engine must end
// each at its depth or action limit and play on.
writer::Bytes DeepRecursion()
{
    ActionAssembler forever;
    // There is no base case: each call makes another with n + 1, so only the engine's limit ends
    // it.
    forever.Push({Register{1}, Int{1}}).Do(Op::Add2).Push({Int{1}, "forever"}).Do(Op::CallFunction).Do(Op::Return);
    ActionAssembler pingTry;
    pingTry.Push({Int{0}, "pong"}).Do(Op::CallFunction).Do(Op::Return);
    ActionAssembler caught;
    caught.Push({"e"}).Do(Op::GetVariable).Do(Op::Return);
    ActionAssembler ping;
    // The return sits inside the try block, so each level of the recursion holds an open try as
    // well as a call.
    ping.Try(pingTry, &caught, nullptr);
    ActionAssembler pong;
    pong.Push({"o", Int{0}}).Do(Op::InitObject).Do(Op::DefineLocal);
    ActionAssembler withPing;
    withPing.Push({Int{0}, "ping"}).Do(Op::CallFunction).Do(Op::Return);
    // Here the return leaves from inside a With block, whose scope has to be taken off again as
    // the call unwinds.
    pong.Push({"o"}).Do(Op::GetVariable).With(withPing);

    ActionAssembler frame;
    frame.DefineFunction2("forever", 2, SuppressArguments | SuppressSuper, {{1, "n"}}, forever);
    frame.DefineFunction("ping", {}, ping);
    frame.DefineFunction("pong", {}, pong);
    frame.Push({Int{0}, "ping"}).Do(Op::CallFunction).Do(Op::Trace);
    // Set before the endless call below, so the handler is in place even if that call ends the
    // script. As a handler the function gets no argument, and n is undefined.
    frame.Push({"box"}).Do(Op::GetVariable).Push({"onEnterFrame", "forever"}).Do(Op::GetVariable).Do(Op::SetMember);
    frame.Push({Int{0}, Int{1}, "forever"}).Do(Op::CallFunction).Do(Op::Trace);
    ActionAssembler second;
    second.Push({"loop"}).Do(Op::Trace);
    // The label stands after the trace, so "loop" is traced once and the jump then repeats without
    // touching the stack.
    second.Label("again").Jump("again");
    return MovieWithScripts({frame, second});
}

// A file name and the function that makes its bytes, called only when its turn comes in main. A
// new seed needs a builder and a row in main's table.
struct Seed {
    const char* file;
    std::function<writer::Bytes()> make;
};

}  // namespace

// Exits with 2 for wrong usage and 1 when a file cannot be written; seeds written before a failure
// stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: swf_script_seeds OUT_DIR\n", stderr);
        return 2;
    }
    const Seed seeds[] = {
        {"script-functions.swf", Functions},
        {"script-prototypes.swf", Prototypes},
        {"script-try-throw.swf", TryThrow},
        {"script-with.swf", With},
        {"script-copied-clips.swf", CopiedClips},
        {"script-strings-arrays.swf", StringsAndArrays},
        {"script-deep-recursion.swf", DeepRecursion},
    };
    const std::filesystem::path folder(argv[1]);
    // A folder that already exists is no error, and the files are opened truncated, so running the
    // tool again replaces the seeds.
    std::filesystem::create_directories(folder);
    for (const Seed& seed : seeds) {
        const writer::Bytes bytes = seed.make();
        std::ofstream out(folder / seed.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "swf_script_seeds: cannot write %s\n", (folder / seed.file).c_str());
            return 1;
        }
        // The size is printed so that a seed growing towards the fuzz target's limit is noticed.
        std::printf("%s: %zu bytes\n", seed.file, bytes.size());
    }
    return 0;
}
