// swf_script_seeds: writes the SWF fuzz corpus's script seeds, small movies
// made with the project's SWF writer and action assembler whose frames run
// scripts: functions and closures, prototypes and inheritance, try/throw,
// with, clips copied and attached, strings and arrays, deep recursion, text
// fields and their formats, loads from the movie's folder (and refused ones),
// XML, keys, focus and the mouse's listeners, filters and blend modes set by
// scripts, and sounds; and one whose tags place objects with every filter and
// blend mode (PlaceObject3, DefineButton2 records). Each
// stays under the fuzz target's tight size limit, so that the target plays
// it (and every mutation of it) for a few frames.
//   swf_script_seeds OUT_DIR
#include "tests/fuzz/SeedFiles.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <bit>
#include <cstdio>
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

// These bits follow the DefineFunction2 flag word. Preloaded values take registers from 1 upward,
// ahead of the parameters, so adding or dropping a preload flag shifts which register a body must
// read. The Suppress bits keep the engine from creating that variable at all.
constexpr uint16_t PreloadThis = 0x01, SuppressArguments = 0x08, SuppressSuper = 0x20;
// These are character ids, which share one number space for shapes, sprites, buttons and exports
// inside a movie. A further character needs an id of its own, as the button in EffectTags takes 3.
constexpr uint16_t BoxShape = 1, BoxSprite = 2;

// A movie with a 20x20 box sprite (exported as "box") placed as `box` at
// depth 1, the frame scripts given, one a frame, and a last frame that loops.
writer::Bytes MovieWithScripts(const std::vector<ActionAssembler>& frames, const ActionAssembler* initAction = nullptr)
{
    // Sizes are in twips, twenty to a pixel, and a rectangle lists both x values before both y
    // values. So the stage is 200 by 150 pixels, playing at 24 frames a second.
    writer::SwfWriter movie(8, {0, 4000, 0, 3000}, 24);
    writer::ShapeBuilder box;
    FillStyle fill;
    fill.color = {200, 80, 40, 255};
    box.Rectangle({0, 400, 0, 400}, box.AddFill(fill));
    movie.DefineShape(BoxShape, 1, box, {0, 400, 0, 400});
    // The sprite has a timeline of its own with two frames: the box appears at the origin, then
    // shifts by 100 twips, which is 5 pixels. Clips made from it therefore keep changing even when
    // no script touches them.
    writer::TagWriter inner(8);
    inner.PlaceObject(BoxShape, 1, Matrix{});
    inner.ShowFrame();
    // With move set and no character id given, the tag changes what already stands at depth 1
    // instead of placing something new there.
    inner.PlaceObject2([] {
        PlaceObject move;
        move.depth = 1;
        move.move = true;
        move.matrix = Matrix{1, 0, 0, 1, 100, 0};
        return move;
    }());
    inner.ShowFrame();
    movie.DefineSprite(BoxSprite, inner);
    // The export has to name a sprite that is already defined, and attachMovie can then find it by
    // the string "box". The instance placed below has the same name, but that one is a variable on
    // the main timeline.
    movie.ExportAssets({{BoxSprite, "box"}});
    // An init action belongs to a sprite id and runs once, before the scripts of the frame it
    // stands in, so what it defines is there when the first frame script starts.
    if (initAction) movie.DoInitAction(BoxSprite, initAction->Bytes());
    PlaceObject place;
    place.depth = 1;
    place.characterId = BoxSprite;
    place.name = "box";
    place.matrix = Matrix{1, 0, 0, 1, 1000, 1000};
    movie.PlaceObject2(place);
    // The box is placed ahead of the first ShowFrame, so the first script can already reach it. An
    // empty assembler in the list still makes a frame, which is how some seeds gain extra playing
    // time without extra script.
    for (const ActionAssembler& frame : frames) {
        movie.DoAction(frame.Bytes());
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Fws);
}

ActionAssembler& TraceVariable(ActionAssembler& code, const char* name)
{
    // GetVariable resolves paths as well as plain names, so callers can pass "picture._width" or
    // "s.duration". Trace takes the value off again, leaving the stack as it was.
    return code.Push({name}).Do(Op::GetVariable).Do(Op::Trace);
}

// `object.method(arguments...)` on a variable (or `this`), its result left on the stack.
ActionAssembler& CallOn(ActionAssembler& code, const char* object, const char* method,
                        std::vector<writer::PushItem> arguments)
{
    // The VM takes the first argument from the top of the stack, so arguments go down in reverse,
    // followed by their count and the object. For splice(1, 2, "x") on words the pushes are "x",
    // 2, 1, 3, "words"; GetVariable then turns "words" into its value before the method name goes
    // on top. A caller that does not use the result must add a Pop.
    std::vector<writer::PushItem> pushes(arguments.rbegin(), arguments.rend());
    pushes.push_back(Int{static_cast<int32_t>(arguments.size())});
    pushes.push_back(object);
    return code.Push(pushes).Do(Op::GetVariable).Push({method}).Do(Op::CallMethod);
}

// `object.method(variable)`: the one argument is a variable's value.
ActionAssembler& CallWithVariable(ActionAssembler& code, const char* object, const char* method, const char* variable)
{
    // The argument's value has to be looked up before the count and the object are pushed, because
    // GetVariable works on the top of the stack alone. CallOn can't do this: a string given to it
    // arrives as a literal.
    code.Push({variable}).Do(Op::GetVariable).Push({Int{1}, object}).Do(Op::GetVariable);
    return code.Push({method}).Do(Op::CallMethod);
}

// `object.member = value` on a variable.
ActionAssembler& SetOn(ActionAssembler& code, const char* object, const char* member, writer::PushItem value)
{
    // SetMember takes the value, then the member's name, then the object, so the object must be
    // fetched first. The value is pushed as a literal; a variable's value needs its own
    // GetVariable, as the callers that assign functions do by hand.
    return code.Push({object}).Do(Op::GetVariable).Push({member, value}).Do(Op::SetMember);
}

// `name = new Class(arguments...)`.
ActionAssembler& NewInto(ActionAssembler& code, const char* name, const char* className,
                         std::vector<writer::PushItem> arguments)
{
    // The variable's name goes to the bottom and waits there. NewObject uses up the class name,
    // the count and the arguments and leaves the new object right above that name, which is the
    // pair SetVariable expects.
    std::vector<writer::PushItem> pushes{name};
    pushes.insert(pushes.end(), arguments.rbegin(), arguments.rend());
    pushes.push_back(Int{static_cast<int32_t>(arguments.size())});
    pushes.push_back(className);
    return code.Push(pushes).Do(Op::NewObject).Do(Op::SetVariable);
}

// The GetURL2 action: loads `url` into `target` (a clip's path, or _levelN).
constexpr uint8_t LoadIntoClip = 0x40, LoadVariables = 0x80;
ActionAssembler& GetUrl2(ActionAssembler& code, const char* url, const char* target, uint8_t flags)
{
    // 0x9A is the GetURL2 opcode, and its record holds one byte of flags, while the address and
    // target come from the stack. Without LoadIntoClip the target names a level or a window; with
    // LoadVariables the reply is read as variables instead of a movie.
    return code.Push({url, target}).Record(0x9A, {flags});
}

// Named and register functions, a closure counting calls, arguments, and
// a recursive factorial.
writer::Bytes Functions()
{
    ActionAssembler factorialBody;
    // Less2 followed by Not makes the test "n is not below 2", so the jump goes to the recursive
    // part and falling through returns 1. This is what ends the recursion.
    factorialBody.Push({Register{1}, Int{2}}).Do(Op::Less2).Do(Op::Not).If("recurse");
    factorialBody.Push({Int{1}}).Do(Op::Return);
    factorialBody.Label("recurse");
    // The first copy of n waits on the stack under the inner call and is multiplied by its result
    // afterwards. With n = 3 the stack holds 3 while factorial(2) runs and returns 2, giving 6.
    factorialBody.Push({Register{1}, Register{1}, Int{1}}).Do(Op::Subtract).Push({Int{1}, "factorial"}).Do(Op::CallFunction);
    factorialBody.Do(Op::Multiply).Do(Op::Return);

    ActionAssembler counterInner;
    // count is not a local here, so both the read and the write go up the scope chain to
    // makeCounter's own variable, which lives on after makeCounter has returned. The name is
    // pushed twice: one is looked up, the other stays for SetVariable.
    counterInner.Push({"count", "count"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
    counterInner.Push({"count"}).Do(Op::GetVariable).Do(Op::Return);
    ActionAssembler makeCounter;
    makeCounter.Push({"count", Int{0}}).Do(Op::DefineLocal);
    // A function defined with an empty name is left on the stack instead of being bound to a
    // variable, so Return can hand it straight back.
    makeCounter.DefineFunction("", {}, counterInner).Do(Op::Return);

    ActionAssembler sumArguments;
    // This adds the number of arguments passed to the first of them, not a and b. It shows that
    // arguments counts what the caller sent, even beyond the declared parameters.
    sumArguments.Push({"arguments"}).Do(Op::GetVariable).Push({"length"}).Do(Op::GetMember);
    sumArguments.Push({"a"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::Return);

    ActionAssembler frame;
    // The register count of 2 covers registers 0 and 1. With nothing preloaded, n can take
    // register 1, the one the body reads.
    frame.DefineFunction2("factorial", 2, SuppressArguments | SuppressSuper, {{1, "n"}}, factorialBody);
    frame.DefineFunction("makeCounter", {}, makeCounter);
    frame.DefineFunction("sum", {"a", "b"}, sumArguments);
    frame.Push({Int{10}, Int{1}, "factorial"}).Do(Op::CallFunction).Do(Op::Trace);
    frame.Push({"next", Int{0}, "makeCounter"}).Do(Op::CallFunction).Do(Op::SetVariable);
    // One closure is called three times, so the traces run 1, 2, 3. A counter that lost its
    // captured scope between calls would show up here.
    for (int call = 0; call < 3; ++call) frame.Push({Int{0}, "next"}).Do(Op::CallFunction).Do(Op::Trace);
    // Three arguments go to a function declaring two. Read from the top they are 1, 2, 3, so a is
    // 1, arguments.length is 3 and the trace is 4.
    frame.Push({Int{3}, Int{2}, Int{1}, Int{3}, "sum"}).Do(Op::CallFunction).Do(Op::Trace);
    // Calling a name that was never defined gives undefined instead of stopping the script, and
    // Trace takes that result.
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
    // Calling a method with an undefined name calls the object itself, so this is super(n) with
    // super taken from register 2. The result is of no use to the constructor and has to be
    // popped.
    squareBody.Push({Register{3}, Int{1}, Register{2}, Undefined{}}).Do(Op::CallMethod).Do(Op::Pop);
    ActionAssembler toStringBody;
    toStringBody.Push({"[shape]"}).Do(Op::Return);

    ActionAssembler frame;
    frame.DefineFunction2("Shape", 3, PreloadThis | SuppressArguments | SuppressSuper, {{2, "n"}}, shapeBody);
    // The prototype object and the member name are left waiting on the stack until the unnamed
    // function defined next is pushed above them. SetMember then uses all three.
    frame.Push({"Shape"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Push({"area"});
    frame.DefineFunction2("", 2, PreloadThis | SuppressArguments | SuppressSuper, {}, areaBody).Do(Op::SetMember);
    frame.Push({"Shape"}).Do(Op::GetVariable).Push({"prototype"}).Do(Op::GetMember).Push({"toString"});
    frame.DefineFunction("", {}, toStringBody).Do(Op::SetMember);
    constexpr uint16_t PreloadSuper = 0x10;
    // this in register 1, super in 2 (preloaded in that order), n in 3
    frame.DefineFunction2("Square", 4, PreloadThis | SuppressArguments | PreloadSuper, {{3, "n"}}, squareBody);
    // Extends gives Square a new prototype object linked to Shape's, so it has to run before the
    // first `new Square`. An instance made earlier would keep the old chain and find no area.
    frame.Push({"Square"}).Do(Op::GetVariable).Push({"Shape"}).Do(Op::GetVariable).Do(Op::Extends);
    frame.Push({"s", Int{3}, Int{1}, "Square"}).Do(Op::NewObject).Do(Op::SetVariable);
    // area is found two steps up the chain, on Shape.prototype, and reads the n that super(n)
    // stored on the instance, so 3 gives 6.
    frame.Push({Int{0}, "s"}).Do(Op::GetVariable).Push({"area"}).Do(Op::CallMethod).Do(Op::Trace);
    frame.Push({"s"}).Do(Op::GetVariable).Push({"Shape"}).Do(Op::GetVariable).Do(Op::InstanceOf).Do(Op::Trace);
    // Adding a string makes the engine convert the object, which sends it through the toString
    // inherited from Shape.prototype.
    frame.Push({"s"}).Do(Op::GetVariable).Push({""}).Do(Op::Add2).Do(Op::Trace);
    // Two steps up from s is Shape.prototype, and its own __proto__ is now pointed back at s,
    // closing a ring of three objects. Reading n still gives 3, because s holds it itself and the
    // search stops there.
    frame.Push({"s"}).Do(Op::GetVariable).Push({"__proto__"}).Do(Op::GetMember).Push({"__proto__"}).Do(Op::GetMember);
    frame.Push({"__proto__", "s"}).Do(Op::GetVariable).Do(Op::SetMember);
    frame.Push({"s"}).Do(Op::GetVariable).Push({"n"}).Do(Op::GetMember).Do(Op::Trace);
    frame.Push({"o", Int{0}}).Do(Op::InitObject).Do(Op::SetVariable);
    // The shortest possible cycle: o is its own prototype. Asking for a member that is nowhere
    // walks that loop, so the lookup ends only if the engine limits the walk or notices the cycle.
    frame.Push({"o"}).Do(Op::GetVariable).Push({"__proto__", "o"}).Do(Op::GetVariable).Do(Op::SetMember);
    frame.Push({"o"}).Do(Op::GetVariable).Push({"missing"}).Do(Op::GetMember).Do(Op::Trace);
    // Enumerate2 pushes null first and the names above it, so null marks the end of the list. Each
    // pass compares a duplicate, since Equals2 uses up what it compares. On leaving, the marker is
    // still on the stack, which is why "done" pops it.
    frame.Push({"s"}).Do(Op::GetVariable).Do(Op::Enumerate2);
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
    // The call never returns normally, as "thrower" throws through "middle", so the Pop is for
    // balance and isn't reached. The same block serves in three Try records below.
    tryBlock.Push({Int{0}, "middle"}).Do(Op::CallFunction).Do(Op::Pop);
    ActionAssembler catchBlock;
    catchBlock.Push({"e"}).Do(Op::GetVariable).Do(Op::Trace);
    ActionAssembler rethrow;
    rethrow.Push({"again"}).Do(Op::Throw);
    ActionAssembler finallyBlock;
    finallyBlock.Push({"finally"}).Do(Op::Trace);
    ActionAssembler inner;
    // Here the catch block itself throws. The finally block still has to run before "again" leaves
    // the construct, so the outer handler in the frame sees "again" and not "deep".
    inner.Try(tryBlock, &rethrow, &finallyBlock);

    ActionAssembler frame;
    frame.DefineFunction("thrower", {}, thrower);
    frame.DefineFunction("middle", {}, middle);
    frame.Try(tryBlock, &catchBlock, &finallyBlock);
    frame.Try(inner, &catchBlock, nullptr);
    // With no catch block, the finally block runs and the exception then carries on out of the
    // frame script, which is why the Trace after it must stay silent.
    frame.Try(tryBlock, nullptr, &finallyBlock);
    frame.Push({"not reached"}).Do(Op::Trace);
    ActionAssembler second;
    // An object is thrown this time, not a string, and no Try surrounds it, so the engine has to
    // drop the exception at the top of the script.
    second.Push({Int{1}, Int{0}}).Do(Op::InitObject).Do(Op::Throw);
    return MovieWithScripts({frame, second});
}

// with (o) { x = 1; trace(y) } nested in with (box) { _x = 5 }, on a
// primitive and on undefined too.
writer::Bytes With()
{
    ActionAssembler innermost;
    // The object o holds only y, so each name here tests another step of the lookup: y is found on
    // o, while _x and _name pass through o and are found on the box around it. x is on neither,
    // and the frame traces it at the end to show where the assignment went.
    innermost.Push({"x", Int{1}}).Do(Op::SetVariable);
    TraceVariable(innermost, "y");
    innermost.Push({"_x", Int{5}}).Do(Op::SetVariable);
    TraceVariable(innermost, "_name");
    ActionAssembler onClip;
    // A With block takes its object from the stack, so the lookup of o comes right before it. The
    // nested block is assembled first because its code is embedded in the outer one.
    onClip.Push({"o"}).Do(Op::GetVariable).With(innermost);
    ActionAssembler onNothing;
    TraceVariable(onNothing, "length");

    ActionAssembler frame;
    // InitObject reads a count and then value and name pairs from the top: count 1, value 2, name
    // "y". The "o" at the bottom is kept for SetVariable.
    frame.Push({"o", "y", Int{2}, Int{1}}).Do(Op::InitObject).Do(Op::SetVariable);
    frame.Push({"box"}).Do(Op::GetVariable).With(onClip);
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
    // The clip and "_x" are pushed twice: the upper pair is used up by GetMember to read the old
    // position, the lower one waits for SetMember. The effect is this._x += 7.
    mover.Push({Register{1}, "_x", Register{1}, "_x"}).Do(Op::GetMember).Push({Int{7}}).Do(Op::Add2).Do(Op::SetMember);
    // A clip removes itself once it has passed 60. The box stands at 1000 twips, which is 50
    // pixels, so its copies go 57, 64 and leave on the second call. The attached clip starts at 0
    // and leaves on the ninth, at 63. Removal is the last step, so no later code uses a clip that
    // is gone.
    mover.Push({Register{1}, "_x"}).Do(Op::GetMember).Push({Int{60}}).Do(Op::Greater).Do(Op::Not).If("stay");
    mover.Push({Int{0}, Register{1}, "removeMovieClip"}).Do(Op::CallMethod).Do(Op::Pop);
    mover.Label("stay");

    ActionAssembler frame;
    frame.DefineFunction2("mover", 2, PreloadThis | SuppressArguments | SuppressSuper, {}, mover);
    // The CloneSprite action takes depths with 16384 already added, while the duplicateMovieClip
    // method adds it by itself. So this copy lands at script depth 2, right under "second" at 3.
    frame.Push({"box", "copy", Int{16384 + 2}}).Do(Op::CloneSprite);
    frame.Push({Int{3}, "second", Int{2}, "box"}).Do(Op::GetVariable).Push({"duplicateMovieClip"}).Do(Op::CallMethod).Do(Op::Pop);
    // The new clip that attachMovie returns is deliberately not popped: the next line uses it as
    // the object whose onEnterFrame is set. A Pop added here would take that object away.
    frame.Push({Int{4}, "attached", "box", Int{3}, "this"}).Do(Op::GetVariable).Push({"attachMovie"}).Do(Op::CallMethod);
    frame.Push({"onEnterFrame", "mover"}).Do(Op::GetVariable).Do(Op::SetMember);
    for (const char* name : {"copy", "second"})
        frame.Push({name}).Do(Op::GetVariable).Push({"onEnterFrame", "mover"}).Do(Op::GetVariable).Do(Op::SetMember);
    // Depth 4 is already held by "attached", so the two clips trade places instead of one moving
    // into an empty slot.
    frame.Push({Int{4}, Int{1}, "second"}).Do(Op::GetVariable).Push({"swapDepths"}).Do(Op::CallMethod).Do(Op::Pop);
    constexpr int Alpha = 6, Rotation = 10;  // property numbers
    // SetProperty takes its target by path and the property by number, in the order target,
    // number, value from the bottom up.
    frame.Push({"box", Int{Rotation}, Int{45}}).Do(Op::SetProperty);
    frame.Push({"copy", Int{Alpha}, Int{50}}).Do(Op::SetProperty);
    frame.Push({"copy"}).Do(Op::GetVariable).Do(Op::TargetPath).Do(Op::Trace);
    ActionAssembler second;
    second.Push({"copy"}).Do(Op::RemoveSprite);
    // The first copy's name is not used again here: this clone gets its own name and a far higher
    // depth, so it can't displace the clips made by the first frame.
    second.Push({"box", "again", Int{16384 + 9}}).Do(Op::CloneSprite);
    second.Push({"again"}).Do(Op::GetVariable).Push({"_x"}).Do(Op::GetMember).Do(Op::Trace);

    ActionAssembler classBody;
    classBody.Push({Register{1}, "made", true}).Do(Op::SetMember);
    ActionAssembler init;
    // The global object and the member name wait on the stack for the unnamed function, which
    // becomes _global.Box. Being global, it can be reached from the timeline of a clip without a
    // path.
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
    // The method is called on a string literal, not on a variable, so CallOn can't be used. The
    // two commas in a row give an empty element, making five in all.
    frame.Push({"words", ",", Int{1}, "a,b,,c,dd", "split"}).Do(Op::CallMethod).Do(Op::SetVariable);
    auto callOn = [&](const char* object, const char* method, std::vector<writer::PushItem> arguments) -> ActionAssembler& {
        return CallOn(frame, object, method, std::move(arguments));
    };
    // push returns the new length, here 7. The array now mixes strings with a number, which the
    // sort below has to put in order by their text.
    callOn("words", "push", {"e", Int{5}}).Do(Op::Trace);
    callOn("words", "reverse", {}).Do(Op::Pop);
    callOn("words", "sort", {}).Do(Op::Pop);
    // After the sort the order is an empty string, 5, a, b, c, dd, e. Taking two from index 1
    // returns 5 and a, and "x" goes in their place, so the join gives "-x-b-c-dd-e" and slice(-2)
    // gives dd and e.
    callOn("words", "splice", {Int{1}, Int{2}, "x"}).Do(Op::Trace);
    callOn("words", "join", {"-"}).Do(Op::Trace);
    callOn("words", "slice", {Int{-2}}).Do(Op::Trace);
    frame.Push({"text", "Hello, World"}).Do(Op::SetVariable);
    callOn("text", "toUpperCase", {}).Do(Op::Trace);
    // Negative and out-of-range positions are the point here: substr(-5, 3) counts from the end
    // and gives "Wor", indexOf from 5 skips the first "o" and finds the one at 8, and
    // charCodeAt(100) lies past the end and gives NaN.
    callOn("text", "substr", {Int{-5}, Int{3}}).Do(Op::Trace);
    callOn("text", "indexOf", {"o", Int{5}}).Do(Op::Trace);
    callOn("text", "charCodeAt", {Int{100}}).Do(Op::Trace);
    callOn("text", "split", {""}).Do(Op::Trace);
    // The older StringExtract action counts characters from 1, unlike the methods above, so
    // position 2 and length 4 give "ello".
    frame.Push({"text"}).Do(Op::GetVariable).Push({Int{2}, Int{4}}).Do(Op::StringExtract).Do(Op::Trace);
    frame.Push({"s", ""}).Do(Op::SetVariable).SetVariable("i", Int{0});
    // The test stands at the bottom, so the body runs before i is first compared. The 200 passes
    // append two characters each, 400 in all, with a new string made on every pass.
    frame.Label("grow");
    frame.Push({"s", "s"}).Do(Op::GetVariable).Push({"ab"}).Do(Op::Add2).Do(Op::SetVariable);
    frame.Push({"i", "i"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
    frame.Push({"i"}).Do(Op::GetVariable).Push({Int{200}}).Do(Op::Less2).If("grow");
    frame.Push({"s"}).Do(Op::GetVariable).Push({"length"}).Do(Op::GetMember).Do(Op::Trace);
    frame.Push({"words"}).Do(Op::GetVariable).Do(Op::Enumerate2);
    frame.Label("names").Do(Op::PushDuplicate).Push({Null{}}).Do(Op::Equals2).If("done").Do(Op::Trace).Jump("names");
    frame.Label("done").Do(Op::Pop);
    // Writing a smaller length must cut the array: six elements become three.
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
    // n grows but is never tested, so nothing in the script ends the recursion. Called as an event
    // handler n is undefined and the sum is not a number, yet the calls go on all the same.
    forever.Push({Register{1}, Int{1}}).Do(Op::Add2).Push({Int{1}, "forever"}).Do(Op::CallFunction).Do(Op::Return);
    ActionAssembler pingTry;
    pingTry.Push({Int{0}, "pong"}).Do(Op::CallFunction).Do(Op::Return);
    ActionAssembler caught;
    caught.Push({"e"}).Do(Op::GetVariable).Do(Op::Return);
    ActionAssembler ping;
    // Each level adds a pending try on one side and a with scope on the other, so the engine's
    // stacks for both grow along with the calls. The catch block returns what it catches, which
    // would matter if the depth limit appeared to scripts as an exception.
    ping.Try(pingTry, &caught, nullptr);
    ActionAssembler pong;
    pong.Push({"o", Int{0}}).Do(Op::InitObject).Do(Op::DefineLocal);
    ActionAssembler withPing;
    withPing.Push({Int{0}, "ping"}).Do(Op::CallFunction).Do(Op::Return);
    pong.Push({"o"}).Do(Op::GetVariable).With(withPing);

    ActionAssembler frame;
    frame.DefineFunction2("forever", 2, SuppressArguments | SuppressSuper, {{1, "n"}}, forever);
    frame.DefineFunction("ping", {}, ping);
    frame.DefineFunction("pong", {}, pong);
    frame.Push({Int{0}, "ping"}).Do(Op::CallFunction).Do(Op::Trace);
    // The handler is installed before the endless call below. If the engine abandons the rest of a
    // script on reaching its limit, a later assignment would never happen.
    frame.Push({"box"}).Do(Op::GetVariable).Push({"onEnterFrame", "forever"}).Do(Op::GetVariable).Do(Op::SetMember);
    frame.Push({Int{0}, Int{1}, "forever"}).Do(Op::CallFunction).Do(Op::Trace);
    ActionAssembler second;
    second.Push({"loop"}).Do(Op::Trace);
    // The label and the jump make a loop with an empty body: it adds no stack and no calls, so a
    // depth limit can't end it, and a limit on actions or time has to.
    second.Label("again").Jump("again");
    return MovieWithScripts({frame, second});
}

// A text field made by script with every look and rule a field has: HTML
// text, formats, borders, autoSize, scrolling, restrict, maxChars and
// password, a style sheet, rotated and mirrored; a text snapshot of the clip.
writer::Bytes TextFields()
{
    ActionAssembler frame;
    // The arguments are name, depth, x, y, width and height. The result is popped, as the field is
    // reached by its name from here on.
    CallOn(frame, "this", "createTextField", {"field", Int{5}, Int{10}, Int{10}, Int{180}, Int{90}}).Do(Op::Pop);
    SetOn(frame, "field", "border", true);
    SetOn(frame, "field", "background", true);
    SetOn(frame, "field", "backgroundColor", Int{0xffeecc});
    SetOn(frame, "field", "multiline", true);
    SetOn(frame, "field", "wordWrap", true);
    // html has to be switched on before htmlText is assigned, otherwise the tags would be shown as
    // plain characters.
    SetOn(frame, "field", "html", true);
    SetOn(frame, "field", "htmlText",
          "<p align='right'><font face='_serif' size='20' color='#00ff00'><b>Bold</b> <i>it</i> <u>u</u><br>line"
          "<li>item</li><a href='x'>a</a><textformat indent='5' leading='3' leftmargin='4'>t &amp; &lt;</textformat>"
          "</font></p><p>second paragraph that wraps over the width</p>");
    NewInto(frame, "format", "TextFormat", {});
    SetOn(frame, "format", "size", Int{30});
    SetOn(frame, "format", "align", "center");
    SetOn(frame, "format", "font", "_typewriter");
    // The call is field.setTextFormat(2, 6, format), which covers characters 2 to 5, since the end
    // index is not included. The format must be fetched first because it is the last argument and
    // so lies deepest.
    frame.Push({"format"}).Do(Op::GetVariable).Push({Int{6}, Int{2}, Int{3}, "field"}).Do(Op::GetVariable);
    frame.Push({"setTextFormat"}).Do(Op::CallMethod).Do(Op::Pop);
    // setTextFormat changes text already in the field, while this sets the look of text put in
    // later, such as that from replaceSel below.
    CallWithVariable(frame, "field", "setNewTextFormat", "format").Do(Op::Pop);
    CallOn(frame, "format", "getTextExtent", {"measure me"}).Push({"width"}).Do(Op::GetMember).Do(Op::Trace);
    SetOn(frame, "field", "autoSize", "center");
    SetOn(frame, "field", "scroll", Int{3});
    frame.Push({"field"}).Do(Op::GetVariable).Push({"maxscroll"}).Do(Op::GetMember).Do(Op::Trace);
    // In restrict, characters before ^ are allowed and those after it are taken out again, and a
    // backslash makes the hyphen a literal one. So a to z may be typed except b, and the hyphen
    // may not. The backslash is doubled only for C++.
    SetOn(frame, "field", "restrict", "a-z^b\\-");
    SetOn(frame, "field", "maxChars", Int{4});
    SetOn(frame, "field", "type", "input");
    SetOn(frame, "field", "password", true);
    CallOn(frame, "field", "replaceSel", {"xyz"}).Do(Op::Pop);
    frame.Push({"field"}).Do(Op::GetVariable).Push({"text"}).Do(Op::GetMember).Do(Op::Trace);
    // StyleSheet is a member of TextField and not a global class, so it takes NewMethod on that
    // object instead of NewInto. "sheet" and the argument count of 0 wait below.
    frame.Push({"sheet", Int{0}, "TextField"}).Do(Op::GetVariable).Push({"StyleSheet"}).Do(Op::NewMethod).Do(Op::SetVariable);
    CallOn(frame, "sheet", "parseCSS", {"p{color:#ff0000;font-size:40px} .x{font-weight:bold}"}).Do(Op::Pop);
    frame.Push({"field"}).Do(Op::GetVariable).Push({"styleSheet", "sheet"}).Do(Op::GetVariable).Do(Op::SetMember);
    // This field begins with no width or height and partly off the stage. Its visible size comes
    // from autoSize fitting the four lines, which \r separates.
    CallOn(frame, "this", "createTextField", {"second", Int{6}, Int{-50}, Int{-20}, Int{0}, Int{0}}).Do(Op::Pop);
    SetOn(frame, "second", "text", "grows\rwith\rits\rtext");
    SetOn(frame, "second", "autoSize", true);
    SetOn(frame, "second", "_rotation", Int{30});
    SetOn(frame, "second", "_xscale", Int{-100});
    CallOn(frame, "this", "getTextSnapshot", {}).Do(Op::Pop);
    ActionAssembler second;
    // The tags are left open and the size is negative, so the parser must close them by itself at
    // the end of the text.
    SetOn(second, "field", "htmlText", "<font size='-5'><b><i><u><li><p>unclosed");
    SetOn(second, "field", "text", "");
    CallOn(second, "field", "removeTextField", {}).Do(Op::Pop);
    return MovieWithScripts({frame, second});
}

// Loads from the movie's folder into clips and levels, by GetURL2, by the
// clip methods, by MovieClipLoader, LoadVars and XML; and loads that must be
// refused (a parent folder, an absolute path, file: and http: URLs); then
// unloads.
writer::Bytes Loading()
{
    ActionAssembler frame;
    // loadMovie replaces what a clip holds, so empty clips are made first to take the loads, each
    // at its own depth.
    CallOn(frame, "this", "createEmptyMovieClip", {"holder", Int{3}}).Do(Op::Pop);
    CallOn(frame, "this", "createEmptyMovieClip", {"picture", Int{4}}).Do(Op::Pop);
    CallOn(frame, "holder", "loadMovie", {"child.swf"}).Do(Op::Pop);
    CallOn(frame, "picture", "loadMovie", {"picture.png"}).Do(Op::Pop);
    GetUrl2(frame, "child.swf", "_level2", 0);
    GetUrl2(frame, "vars.txt", "holder", LoadIntoClip | LoadVariables);
    for (const char* refused : {"../child.swf", "/etc/passwd", "file:///etc/passwd", "http://127.0.0.1/x.swf"})
        GetUrl2(frame, refused, "picture", LoadIntoClip);
    NewInto(frame, "loader", "MovieClipLoader", {});
    frame.Push({"listener", Int{0}}).Do(Op::InitObject).Do(Op::SetVariable);
    ActionAssembler report;
    // One body serves five events, so the trace of arguments is what shows which values came with
    // each of them.
    report.Push({"arguments"}).Do(Op::GetVariable).Do(Op::Trace);
    for (const char* event : {"onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit", "onLoadError"}) {
        frame.Push({"listener"}).Do(Op::GetVariable).Push({event}).DefineFunction("", {}, report).Do(Op::SetMember);
    }
    // The listener is complete and added before the first loadClip, so that no early event such as
    // onLoadStart is missed.
    CallWithVariable(frame, "loader", "addListener", "listener").Do(Op::Pop);
    CallOn(frame, "loader", "loadClip", {"picture.png", "picture"}).Do(Op::Pop);
    CallOn(frame, "loader", "loadClip", {"../secret.swf", "holder"}).Do(Op::Pop);
    // A number as the target means a level, so this goes to level 7, while the two calls above
    // name clips.
    CallOn(frame, "loader", "loadClip", {"child.swf", Int{7}}).Do(Op::Pop);
    NewInto(frame, "vars", "LoadVars", {});
    CallOn(frame, "vars", "load", {"vars.txt"}).Do(Op::Pop);
    // The call is vars.sendAndLoad(address, vars, "POST"), with the arguments pushed last to
    // first. The same object is both the data sent and the place for the reply.
    frame.Push({"POST", "vars"}).Do(Op::GetVariable).Push({"http://127.0.0.1/", Int{3}, "vars"}).Do(Op::GetVariable);
    frame.Push({"sendAndLoad"}).Do(Op::CallMethod).Do(Op::Pop);
    NewInto(frame, "document", "XML", {});
    // ignoreWhite is consulted while text is being parsed, so it must be set before the load is
    // begun.
    SetOn(frame, "document", "ignoreWhite", true);
    CallOn(frame, "document", "load", {"data.xml"}).Do(Op::Pop);
    ActionAssembler second;
    CallOn(second, "holder", "unloadMovie", {}).Do(Op::Pop);
    GetUrl2(second, "", "_level2", 0);
    GetUrl2(second, "http://127.0.0.1/", "_blank", 0);
    CallOn(second, "holder", "loadMovie", {"test.swf"}).Do(Op::Pop);
    TraceVariable(second, "picture._width");
    // The empty third frame lets loads started in the second one proceed for a frame before the
    // movie loops.
    return MovieWithScripts({frame, second, ActionAssembler{}});
}

// XML parsed from text (well formed, malformed, deeply nested), walked,
// changed and written back.
writer::Bytes XmlDocuments()
{
    ActionAssembler frame;
    // Text given to the constructor is parsed at once, with no load to wait for. It holds a
    // declaration, a doctype, entities in an attribute and in text, a comment, a CDATA section,
    // empty elements and a namespace.
    NewInto(frame, "document", "XML",
            {"<?xml version='1.0'?><!DOCTYPE a><a b='1' c=\"&quot;\"><c>t&amp;x</c><!-- note --><![CDATA[<raw>]]>"
             "<d/><e:f xmlns:e='u'/></a>"});
    // Tracing the document turns the tree back into text, so this covers the writer as well as the
    // parser.
    frame.Push({"document"}).Do(Op::GetVariable).Do(Op::Trace);
    frame.Push({"document"}).Do(Op::GetVariable).Push({"firstChild"}).Do(Op::GetMember).Push({"childNodes"}).Do(Op::GetMember).Do(Op::Trace);
    frame.Push({"node", Int{1}, "made", Int{1}, "document"}).Do(Op::GetVariable).Push({"createElement"}).Do(Op::CallMethod).Do(Op::SetVariable);
    frame.Push({"document"}).Do(Op::GetVariable).Push({"firstChild"}).Do(Op::GetMember);
    frame.Push({"appendChild"}).Do(Op::CallMethod).Do(Op::Pop);
    CallOn(frame, "node", "cloneNode", {true}).Do(Op::Trace);
    CallOn(frame, "node", "removeNode", {}).Do(Op::Pop);
    frame.Push({"deep", ""}).Do(Op::SetVariable).SetVariable("i", Int{0});
    frame.Label("nest");
    // Here the new piece comes first: "<n>" is pushed below the old value, so Add2 puts it in
    // front. The 3000 passes add 9000 characters of opening tags, none of them closed.
    frame.Push({"deep", "<n>", "deep"}).Do(Op::GetVariable).Do(Op::Add2).Do(Op::SetVariable);
    frame.Push({"i", "i"}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable);
    frame.Push({"i"}).Do(Op::GetVariable).Push({Int{3000}}).Do(Op::Less2).If("nest");
    CallOn(frame, "document", "parseXML", {"deep"}).Do(Op::Pop);
    frame.Push({"document"}).Do(Op::GetVariable).Push({"status"}).Do(Op::GetMember).Do(Op::Trace);
    // This text has a tag closed out of order, an unknown entity and a lone "<" at the end. The
    // status traced next is 0 after a good parse and negative after a failed one.
    CallOn(frame, "document", "parseXML", {"<a><b></a>&bogus;<"}).Do(Op::Pop);
    frame.Push({"document"}).Do(Op::GetVariable).Push({"status"}).Do(Op::GetMember).Do(Op::Trace);
    return MovieWithScripts({frame});
}

// Key and mouse listeners, an input field given the focus, tab order
// properties, a drag, and the focus rectangle; the fuzz target then types.
writer::Bytes KeysAndFocus()
{
    ActionAssembler frame;
    frame.Push({"listener", Int{0}}).Do(Op::InitObject).Do(Op::SetVariable);
    ActionAssembler report;
    report.Push({Int{0}, "Key"}).Do(Op::GetVariable).Push({"getCode"}).Do(Op::CallMethod).Do(Op::Trace);
    report.Push({Int{0}, "Key"}).Do(Op::GetVariable).Push({"getAscii"}).Do(Op::CallMethod).Do(Op::Trace);
    for (const char* event : {"onKeyDown", "onKeyUp", "onMouseDown", "onMouseMove", "onMouseUp", "onMouseWheel"})
        frame.Push({"listener"}).Do(Op::GetVariable).Push({event}).DefineFunction("", {}, report).Do(Op::SetMember);
    // One listener goes to three broadcasters, but each calls only its own events: Key the two key
    // handlers, Mouse the four mouse ones. Selection announces changes of focus, for which this
    // listener has no handler.
    for (const char* broadcaster : {"Key", "Mouse", "Selection"})
        CallWithVariable(frame, broadcaster, "addListener", "listener").Do(Op::Pop);
    CallOn(frame, "this", "createTextField", {"input", Int{5}, Int{0}, Int{0}, Int{150}, Int{40}}).Do(Op::Pop);
    SetOn(frame, "input", "type", "input");
    SetOn(frame, "input", "maxChars", Int{6});
    // A leading ^ means all characters but those listed, so digits are refused. Together with
    // maxChars this gives the typed keys two rules to run into.
    SetOn(frame, "input", "restrict", "^0-9");
    // setSelection works on the field that has the focus, so the focus has to be set first. The
    // field is still empty, so the range 1 to 99 lies wholly beyond its text.
    CallOn(frame, "Selection", "setFocus", {"input"}).Do(Op::Pop);
    CallOn(frame, "Selection", "setSelection", {Int{1}, Int{99}}).Do(Op::Pop);
    SetOn(frame, "box", "tabEnabled", true);
    SetOn(frame, "box", "tabIndex", Int{2});
    SetOn(frame, "box", "_focusrect", true);
    CallOn(frame, "box", "startDrag", {Int{0}, Int{0}, Int{100}, Int{100}, true}).Do(Op::Pop);
    ActionAssembler second;
    // The focus moves from a text field to a clip, and getFocus then reports the holder as a path
    // string, not as an object.
    CallOn(second, "Selection", "setFocus", {"box"}).Do(Op::Pop);
    CallOn(second, "Selection", "getFocus", {}).Do(Op::Trace);
    CallOn(second, "box", "stopDrag", {}).Do(Op::Pop);
    CallOn(second, "Key", "isDown", {Int{65}}).Do(Op::Trace);
    return MovieWithScripts({frame, second, ActionAssembler{}});
}

// Sounds: a small uncompressed sound exported as "tone", started by frames
// (looped, with an envelope, not again, stopped), a stream of one block a
// frame, and a Sound object attaching, starting, shaping and stopping it,
// loading from the folder (and refused), and every sound stopped.
writer::Bytes Sounds()
{
    writer::SwfWriter movie(8, {0, 4000, 0, 3000}, 24);
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::PcmLittle;
    format.RateHz = 11025;
    format.Stereo = false;
    writer::Bytes samples;
    for (int i = 0; i < 200; ++i) {
        // A sawtooth of 20 samples, rising from -15000 to 13500 in steps of 1500 and so well
        // inside 16 bits. At 11025 samples a second it repeats about 551 times a second.
        const auto value = static_cast<int16_t>((i % 20) * 1500 - 15000);
        // The low byte goes first, as the PcmLittle codec chosen above demands. With one channel
        // the 200 samples come to 400 bytes.
        samples.push_back(static_cast<uint8_t>(value & 0xFF));
        samples.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    movie.DefineSound(1, format, 200, samples);
    movie.ExportAssets({{1, "tone"}});
    // At 24 frames a second a frame lasts 11025 / 24, about 459.4 samples, which is where 460
    // comes from. The stream head must come before the first block.
    movie.SoundStreamHead(format, 460);
    SoundInfo looped;
    looped.loops = 7;
    looped.inPoint = 40;
    looped.outPoint = 300;
    // Envelope positions count samples at 44.1 kHz whatever the sound's own rate, so 800 is as
    // long as the 200 samples at 11025. The levels cross over between the points, one channel
    // rising from silence to full, 32768, as the other falls.
    looped.envelope = {{0, 0, 32768}, {800, 32768, 0}};
    SoundInfo once;
    // This start is ignored while the sound is still playing, which the looped start in the frame
    // before may bring about.
    once.syncNoMultiple = true;
    SoundInfo stop;
    stop.syncStop = true;
    ActionAssembler first;
    NewInto(first, "s", "Sound", {});
    CallOn(first, "s", "attachSound", {"tone"}).Do(Op::Pop);
    // The first argument is an offset in seconds, so 0.001 skips about 11 samples, and the second
    // is the number of loops.
    CallOn(first, "s", "start", {0.001, Int{3}}).Do(Op::Pop);
    CallOn(first, "s", "setVolume", {Int{50}}).Do(Op::Pop);
    CallOn(first, "s", "setPan", {Int{-30}}).Do(Op::Pop);
    TraceVariable(first, "s.duration");
    TraceVariable(first, "s.position");
    NewInto(first, "loaded", "Sound", {"box"});
    CallOn(first, "loaded", "loadSound", {"child.swf", true}).Do(Op::Pop);
    CallOn(first, "loaded", "loadSound", {"../tone.mp3", false}).Do(Op::Pop);
    CallOn(first, "loaded", "start", {}).Do(Op::Pop);
    ActionAssembler second;
    // Given an export name, stop ends the sound attached under it instead of what this object
    // controls as a whole.
    CallOn(second, "s", "stop", {"tone"}).Do(Op::Pop);
    CallOn(second, "s", "getTransform", {}).Do(Op::Trace);
    // The sounds are stopped twice, once by a function called by name and once by the action of
    // its own. The argument count is pushed as a floating-point zero, so the engine has to convert
    // it.
    second.Push({0.0, "stopAllSounds"}).Do(Op::CallFunction).Do(Op::Pop).Do(Op::StopSounds);
    const ActionAssembler* scripts[] = {&first, &second, nullptr};
    const SoundInfo* starts[] = {&looped, &once, &stop};
    for (size_t frame = 0; frame < 3; ++frame) {
        // The scripts array has a null for the third frame, which therefore carries just a stop
        // and a stream block. All tags of a frame must come before its ShowFrame.
        movie.StartSound(1, *starts[frame]);
        movie.SoundStreamBlock(writer::Bytes(samples.begin(), samples.begin() + 120));
        if (scripts[frame]) movie.DoAction(scripts[frame]->Bytes());
        movie.ShowFrame();
    }
    return movie.Finish(writer::Signature::Fws);
}

// Filter records as PlaceObject3 and DefineButton2 carry them, one of each
// kind (inner, knockout and hidden-object forms among them), from the count byte.
void Fixed(writer::BitWriter& out, double value) { out.U32(static_cast<uint32_t>(static_cast<int32_t>(value * 65536))); }
// The float's own bit pattern is written, not its value converted to an integer, as convolution
// and matrix entries are stored as IEEE floats.
void FloatBits(writer::BitWriter& out, float value) { out.U32(std::bit_cast<uint32_t>(value)); }

// The flag byte of shadows, glows and bevels (bevels: on top and four bits of passes).
void EffectFlags(writer::BitWriter& out, bool inner, bool knockout, bool composite, bool onTop, int passes, bool bevel)
{
    // Both layouts fill exactly one byte: three flags and five bits of passes, or four flags and
    // four bits. So passes must stay at or below 31, or at or below 15 for bevels.
    out.UB(inner, 1).UB(knockout, 1).UB(composite, 1);
    if (bevel) out.UB(onTop, 1).UB(static_cast<uint32_t>(passes), 4);
    else out.UB(static_cast<uint32_t>(passes), 5);
    out.Align();
}

void GradientRecord(writer::BitWriter& out, bool inner, bool knockout)
{
    // All colours come first and all ratios after them, not in pairs, and both lists must have the
    // length given by the leading 3. The flags take the bevel layout even for a gradient glow,
    // since both gradient filters carry the on-top bit.
    out.U8(3).RgbaColor({255, 0, 0, 0}).RgbaColor({0, 255, 0, 128}).RgbaColor({0, 0, 255, 255}).U8(0).U8(100).U8(255);
    Fixed(out, 6), Fixed(out, 3), Fixed(out, 0.5), Fixed(out, 4), out.Fixed8(1.5);
    EffectFlags(out, inner, knockout, true, true, 2, true);
}

writer::Bytes FilterList(int variant)
{
    writer::BitWriter out;
    // The count must match the records that follow, as nothing else marks the end of the list.
    // Each record starts with its kind, 0 to 7, and has a fixed field order, so one missing field
    // would shift all that comes after. Callers pass a variant from 0 to 3.
    out.U8(8);
    out.U8(0).RgbaColor({0, 0, 0, 160});  // drop shadow
    // Fixed writes 16.16 numbers and goes through a signed integer, so the distance of -30 in odd
    // variants becomes -1966080 in two's complement. The angle is in radians, 0.78 being about 45
    // degrees; the strength is the shorter 8.8 form.
    Fixed(out, 4), Fixed(out, 4), Fixed(out, 0.78), Fixed(out, variant % 2 ? -30 : 5), out.Fixed8(2);
    EffectFlags(out, variant == 1, variant == 2, variant != 3, false, 1 + variant, false);
    out.U8(1);  // blur
    Fixed(out, variant == 2 ? 255 : 3), Fixed(out, 2);
    // Passes take five bits and three padding bits complete the byte. The variants give 0, 5, 10
    // and 15, so zero passes is among the cases.
    out.UB(static_cast<uint32_t>(variant * 5), 5).UB(0, 3);
    out.U8(2).RgbaColor({255, 220, 0, 255});  // glow
    Fixed(out, 8), Fixed(out, 8), out.Fixed8(variant == 3 ? 255 : 2);
    EffectFlags(out, variant == 2, variant == 1, true, false, 2, false);
    out.U8(3).RgbaColor({255, 255, 255, 255}).RgbaColor({0, 0, 0, 255});  // bevel
    Fixed(out, 5), Fixed(out, 5), Fixed(out, 0.78), Fixed(out, 4), out.Fixed8(1);
    EffectFlags(out, variant == 1, variant == 3, true, variant == 2, 3, true);
    out.U8(4);  // gradient glow
    GradientRecord(out, variant == 2, variant == 3);
    // A 3 by 3 kernel, then the divisor, the bias and nine weights. Variant 1 has a divisor of
    // zero. The two flag bits at the end are taken from the variant's low and high bit, so the
    // four variants cover all their combinations.
    out.U8(5).U8(3).U8(3);  // convolution
    FloatBits(out, variant == 1 ? 0.0f : 9.0f), FloatBits(out, 1.0f);
    for (int i = 0; i < 9; ++i) FloatBits(out, i == 4 ? 2.0f : -0.5f);
    out.RgbaColor({10, 20, 30, 40}).UB(0, 6).UB(variant % 2, 1).UB(variant / 2 % 2, 1);
    out.U8(6);  // colour matrix
    // The matrix has four rows of five. Indexes 0, 6, 12 and 18 are the diagonal and get 0.8; 4,
    // 9, 14 and 19 are the added offsets and get 20; the rest mix in a tenth of the other
    // channels.
    for (int i = 0; i < 20; ++i) FloatBits(out, i % 6 == 0 ? 0.8f : i % 5 == 4 ? 20.0f : 0.1f);
    out.U8(7);  // gradient bevel
    GradientRecord(out, variant == 1, variant == 2);
    return out.Data();
}

// Every blend mode and every filter kind on placed boxes, on a sprite inside a
// filtered sprite, and on a DefineButton2's records; the second frame moves
// the boxes with other filters, the third takes them away.
writer::Bytes EffectTags()
{
    writer::SwfWriter movie(8, {0, 4000, 0, 3000}, 24);
    movie.SetBackgroundColor({240, 240, 240, 255});
    writer::ShapeBuilder box;
    FillStyle fill;
    fill.color = {200, 80, 40, 255};
    box.Rectangle({0, 400, 0, 400}, box.AddFill(fill));
    // The shape is written as version 3, the first whose colours carry alpha.
    movie.DefineShape(BoxShape, 3, box, {0, 400, 0, 400});
    writer::TagWriter inner(8);
    PlaceObject nested;
    nested.depth = 1;
    nested.characterId = BoxShape;
    writer::Place3Extras nestedEffects;
    nestedEffects.filterList = FilterList(3);
    nestedEffects.blendMode = 10;  // invert
    inner.PlaceObject3(nested, nestedEffects).ShowFrame();
    movie.DefineSprite(BoxSprite, inner);
    constexpr uint16_t Button = 3;
    writer::BitWriter button;
    // The header is the id, a flag byte and an action offset, where zero says that no actions
    // follow the records.
    button.U16(Button).U8(0).U16(0);
    for (uint16_t layer = 1; layer <= 2; ++layer) {
        // The low four bits show the record in all four button states, 0x10 announces a filter
        // list and 0x20 a blend mode. Those two parts must then be present, after the colour
        // transform and in this order, or the reader loses its place.
        button.U8(0x0F | 0x10 | 0x20).U16(BoxShape).U16(layer).WriteMatrix(Matrix{1, 0, 0, 1, 200.0 * layer, 0});
        button.WriteCxform(ColorTransform{}, true).Append(FilterList(layer)).U8(layer == 1 ? 3 : 12);
    }
    // A zero flag byte ends the list of records.
    button.U8(0);
    movie.Tag(34, button.Data(), true);
    for (uint8_t mode = 0; mode <= 14; ++mode) {
        PlaceObject place;
        // Depths start at 1, one above the mode. The boxes stand in rows of five, 250 twips apart
        // but 400 wide, so neighbours overlap and the blending has something to act on. Mode 7,
        // for example, goes to depth 8 at (500, 250).
        place.depth = static_cast<uint16_t>(mode + 1);
        place.characterId = mode == 11 ? BoxSprite : BoxShape;
        place.matrix = Matrix{1, 0, 0, 1, 250.0 * (mode % 5), 250.0 * (mode / 5)};
        writer::Place3Extras effects;
        effects.blendMode = mode;
        // Modes 0, 3, 6, 9 and 12 get filters, with variants 0, 3, 2, 1 and 0, so the four
        // variants all appear in the first frame.
        if (mode % 3 == 0) effects.filterList = FilterList(mode % 4);
        if (mode == 7) effects.bitmapCache = 1;
        movie.PlaceObject3(place, effects);
    }
    PlaceObject buttonPlace;
    // Depth 20 is clear of the fifteen boxes. A plain PlaceObject2 is enough, as the button's
    // effects are in its own records.
    buttonPlace.depth = 20;
    buttonPlace.characterId = Button;
    buttonPlace.matrix = Matrix{1, 0, 0, 1, 1500, 1500};
    movie.PlaceObject2(buttonPlace);
    movie.ShowFrame();
    // The odd depths, eight boxes, are changed in place with a skewing matrix. The remainder by 15
    // keeps the blend mode in range, turning depth 15 into mode 0, and depth % 4 alternates
    // between filter variants 1 and 3.
    for (uint16_t depth = 1; depth <= 15; depth += 2) {
        PlaceObject move;
        move.depth = depth;
        move.move = true;
        move.matrix = Matrix{2, 0.5, -0.5, 0.5, 100.0 * depth, 300};
        writer::Place3Extras effects;
        effects.filterList = FilterList(depth % 4);
        effects.blendMode = static_cast<uint8_t>(depth % 15);
        movie.PlaceObject3(move, effects);
    }
    movie.ShowFrame();
    // The steps of three take away depths 1, 4, 7, 10 and 13. The other boxes and the button stay,
    // so removed and remaining filtered objects are drawn side by side.
    for (uint16_t depth = 1; depth <= 15; depth += 3) movie.RemoveObject2(depth);
    movie.ShowFrame();
    return movie.Finish(writer::Signature::Fws);
}

// `name = new flash.filters.CLASS(arguments...)`.
ActionAssembler& NewFilterInto(ActionAssembler& code, const char* name, const char* className,
                               std::vector<writer::PushItem> arguments)
{
    // The stack is laid out as in NewInto, but the class is reached through flash and then
    // filters, so the last step is NewMethod on that package object instead of NewObject by name.
    std::vector<writer::PushItem> pushes{name};
    pushes.insert(pushes.end(), arguments.rbegin(), arguments.rend());
    pushes.push_back(Int{static_cast<int32_t>(arguments.size())});
    pushes.push_back("flash");
    code.Push(pushes).Do(Op::GetVariable).Push({"filters"}).Do(Op::GetMember).Push({className});
    return code.Do(Op::NewMethod).Do(Op::SetVariable);
}

// `clip.filters = [the variables named...]`.
ActionAssembler& SetFilters(ActionAssembler& code, const char* clip, const std::vector<const char*>& names)
{
    // InitArray takes its first element from the top of the stack, so the names are fetched in
    // reverse to keep the order given. The clip and "filters" wait underneath for SetMember.
    code.Push({clip}).Do(Op::GetVariable).Push({"filters"});
    for (auto it = names.rbegin(); it != names.rend(); ++it) code.Push({*it}).Do(Op::GetVariable);
    return code.Push({Int{static_cast<int32_t>(names.size())}}).Do(Op::InitArray).Do(Op::SetMember);
}

// Scripts making every filter class (extreme and missing arguments among
// them), setting clips' and the root's filters, blend modes (by name and
// number) and cacheAsBitmap, reading them back, cloning and changing filters.
writer::Bytes ScriptEffects()
{
    ActionAssembler frame;
    NewFilterInto(frame, "shadow", "DropShadowFilter", {Int{8}, Int{45}, Int{0}, 0.6, Int{4}, Int{4}, Int{2}, Int{3}});
    // The blur sizes are far too large and negative on purpose: the filter must bring them into a
    // usable range before any buffer is sized from them.
    NewFilterInto(frame, "blur", "BlurFilter", {1.0e9, -5.0, Int{15}});
    NewFilterInto(frame, "glow", "GlowFilter", {Int{0xFFDD00}, Int{1}, Int{10}, Int{10}, Int{3}, Int{2}, true, true});
    NewFilterInto(frame, "bevel", "BevelFilter", {Int{5}, Int{135}, Int{0xFFFFFF}, Int{1}, Int{0}, Int{1}, Int{6}, Int{6}});
    NewFilterInto(frame, "ramp", "GradientGlowFilter", {});
    NewFilterInto(frame, "edges", "ConvolutionFilter", {Int{3}, Int{3}});
    NewFilterInto(frame, "grey", "ColorMatrixFilter", {});
    NewFilterInto(frame, "shine", "GradientBevelFilter", {Int{4}, Int{45}});
    NewFilterInto(frame, "base", "BitmapFilter", {});
    frame.Push({"matrix"});
    for (int i = 0; i < 20; ++i) frame.Push({i % 6 == 0 ? 0.5 : 0.1});
    frame.Push({Int{20}}).Do(Op::InitArray).Do(Op::SetVariable);
    frame.Push({"grey"}).Do(Op::GetVariable).Push({"matrix", "matrix"}).Do(Op::GetVariable).Do(Op::SetMember);
    // The kernel reads the same forwards and backwards, so the reversal by InitArray makes no
    // difference. Its weights add up to 1: 5 in the middle less four times 1.
    frame.Push({"edges"}).Do(Op::GetVariable).Push({"matrix", Int{0}, Int{-1}, Int{0}, Int{-1}, Int{5}, Int{-1}, Int{0},
                                                       Int{-1}, Int{0}, Int{9}})
        .Do(Op::InitArray).Do(Op::SetMember);
    frame.Push({"ramp"}).Do(Op::GetVariable).Push({"colors", Int{0xFF0000}, Int{0x00FF00}, Int{2}}).Do(Op::InitArray);
    frame.Do(Op::SetMember);
    frame.Push({"ramp"}).Do(Op::GetVariable).Push({"ratios", Int{0}, Int{255}, Int{2}}).Do(Op::InitArray).Do(Op::SetMember);
    // The list holds one filter of each class made above, the plain BitmapFilter base among them,
    // which has no effect of its own to draw.
    SetFilters(frame, "box", {"shadow", "glow", "bevel", "ramp", "edges", "grey", "shine", "blur", "base"});
    SetFilters(frame, "_root", {"glow", "shadow"});
    SetOn(frame, "box", "blendMode", "multiply");
    SetOn(frame, "_root", "blendMode", Int{9});
    SetOn(frame, "box", "cacheAsBitmap", true);
    frame.Push({"box"}).Do(Op::GetVariable).Push({"filters"}).Do(Op::GetMember).Do(Op::Trace);
    TraceVariable(frame, "shadow");
    CallOn(frame, "glow", "clone", {}).Do(Op::Trace);
    // These changes come after the filters were assigned. The second frame assigns blur again, by
    // then with its quality set to 99.
    SetOn(frame, "blur", "quality", Int{99});
    SetOn(frame, "bevel", "type", "full");
    SetOn(frame, "glow", "strength", 1.0e30);
    ActionAssembler second;
    SetFilters(second, "box", {"blur", "blur", "blur", "blur", "blur", "blur", "blur", "blur", "blur", "blur", "blur",
                               "blur", "blur", "blur", "blur", "blur", "blur", "blur"});
    SetOn(second, "box", "blendMode", "erase");
    SetOn(second, "_root", "blendMode", "layer");
    SetOn(second, "box", "filters", Null{});
    // Null just before and a plain string here stand where a list is expected, so the setter must
    // cope with values that have no elements.
    SetOn(second, "_root", "filters", "not a list");
    // This is added to the first frame's script although the second has been assembled in between,
    // so it runs at the end of frame one and reads back the mode set there by name, "multiply".
    frame.Push({"box"}).Do(Op::GetVariable).Push({"blendMode"}).Do(Op::GetMember).Do(Op::Trace);
    return MovieWithScripts({frame, second, ActionAssembler{}});
}

}  // namespace

int main(int argc, char** argv)
{
    // Each entry pairs the name of an output file with the function that builds its bytes. A new
    // builder has no effect until it is listed here.
    const show::swf::fuzz::TSeed seeds[] = {
        {"script-functions.swf", Functions},
        {"script-prototypes.swf", Prototypes},
        {"script-try-throw.swf", TryThrow},
        {"script-with.swf", With},
        {"script-copied-clips.swf", CopiedClips},
        {"script-strings-arrays.swf", StringsAndArrays},
        {"script-deep-recursion.swf", DeepRecursion},
        {"script-text-fields.swf", TextFields},
        {"script-loading.swf", Loading},
        {"script-xml.swf", XmlDocuments},
        {"script-keys-focus.swf", KeysAndFocus},
        {"script-sounds.swf", Sounds},
        {"script-effects.swf", ScriptEffects},
        {"effects-tags.swf", EffectTags},
    };
    return show::swf::fuzz::WriteSeeds("swf_script_seeds", argc, argv, seeds);
}
