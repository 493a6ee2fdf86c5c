// A BitmapData object's pixels found from its script object, the budget its
// class keeps, and finding the class again (see BitmapDataObject.h).
#include "swf/script/BitmapDataObject.h"

#include "swf/ActionInterpreter.h"
#include "swf/script/NativeCall.h"

namespace show::swf {

namespace {

// What the class's functions keep: the movie's budget, for the bitmaps they make.
struct TBitmapClassState : NativeState {
    // Shared, not copied: each function holding this state and the bitmaps made through it count
    // against one budget.
    std::shared_ptr<TPixelBudget> budget;
};

// Looks the name up through the interpreter, so it finds what scripts see at the time of the call.
// Undefined without globals.
Value DisplayPackageMember(ActionInterpreter& script, ScriptObject* globals, const char* name)
{
    if (!globals) return Value();
    return script.MemberOf(script.MemberOf(script.MemberOf(Value(globals), "flash"), "display"), name);
}

}  // namespace

// The shared pointer is dropped on return, so the raw one is good only while something else,
// normally the object's state, still holds the pixels. Use SharedBitmapDataOf to keep them longer.
TBitmapPixels* BitmapDataOf(const Value& value)
{
    const std::shared_ptr<TBitmapPixels> pixels = SharedBitmapDataOf(value);
    return pixels ? pixels.get() : nullptr;
}

std::shared_ptr<TBitmapPixels> SharedBitmapDataOf(const Value& value)
{
    if (value.Kind() != ValueKind::Object) return nullptr;
    // The cast gives null both for an object without state and for one whose state is of another
    // kind, so any object can be passed in.
    const auto* state = dynamic_cast<const TBitmapDataState*>(value.AsObject()->state.get());
    if (!state || !state->pixels || state->pixels->Disposed()) return nullptr;
    return state->pixels;
}

Value MakeBitmapDataObject(NativeCall& call, std::shared_ptr<TBitmapPixels> pixels)
{
    const Value prototype =
        call.Interpreter.MemberOf(DisplayPackageMember(call.Interpreter, call.Host.Globals(), "BitmapData"), "prototype");
    // If a script has replaced the prototype with something that is no object, the new bitmap
    // inherits from the plain Object prototype instead.
    ScriptObject* made = call.Make(prototype.Kind() == ValueKind::Object ? prototype.AsObject() : call.Classes.ObjectPrototype);
    AttachBitmapPixels(call, *made, std::move(pixels));
    return Value(made);
}

void AttachBitmapPixels(NativeCall& call, ScriptObject& object, std::shared_ptr<TBitmapPixels> pixels)
{
    // The pixels count toward when the heap next collects: bitmaps nobody
    // reaches give their memory back to the budget then.
    if (pixels) call.Host.Heap().CountHeldBytes(pixels->image.pixels.size() * sizeof(uint32_t));
    auto state = std::make_unique<TBitmapDataState>();
    // The move leaves `pixels` null, so their size has to be counted before this point.
    state->pixels = std::move(pixels);
    object.state = std::move(state);
}

std::shared_ptr<TPixelBudget> PixelBudgetOf(NativeCall& call)
{
    // A disposed bitmap still answers here, since only the presence of its pixels is tested, not
    // Disposed().
    if (call.This.Kind() == ValueKind::Object)
        if (const auto* state = dynamic_cast<const TBitmapDataState*>(call.This.AsObject()->state.get());
            state && state->pixels)
            return state->pixels->Budget();
    // The constructor and static functions have no bitmap as `this` to ask, so the budget comes
    // from the state GiveBitmapBudget put on the called function.
    if (call.Callee)
        if (const auto* state = dynamic_cast<const TBitmapClassState*>(call.Callee->state.get())) return state->budget;
    return nullptr;
}

// Kept for the class's installer: the functions that make bitmaps carry the budget.
void GiveBitmapBudget(ScriptObject& function, const std::shared_ptr<TPixelBudget>& budget)
{
    // This replaces any state the function had before.
    auto state = std::make_unique<TBitmapClassState>();
    state->budget = budget;
    function.state = std::move(state);
}

namespace {

// Reads the member table directly, without the interpreter or the prototype chain. A null owner
// gives null, so lookups can be nested and a missing link anywhere ends in null.
ScriptObject* MemberObject(ScriptObject* owner, const char* name)
{
    if (!owner) return nullptr;
    const auto it = owner->members.find(name);
    return it != owner->members.end() && it->second.Kind() == ValueKind::Object ? it->second.AsObject() : nullptr;
}

ScriptObject* BitmapDataClassIn(ScriptObject& globals)
{
    return MemberObject(MemberObject(MemberObject(&globals, "flash"), "display"), "BitmapData");
}

}  // namespace

ScriptObject* BitmapDataPrototypeIn(ScriptObject& globals)
{
    return MemberObject(BitmapDataClassIn(globals), "prototype");
}

void ShareBitmapBudget(ScriptObject& from, ScriptObject& to)
{
    ScriptObject* source = BitmapDataClassIn(from);
    ScriptObject* target = BitmapDataClassIn(to);
    const auto* state = source ? dynamic_cast<const TBitmapClassState*>(source->state.get()) : nullptr;
    if (!state || !target) return;
    // Only functions that already carry a budget are given the other one; a missing loadBitmap is
    // skipped. Bitmaps made earlier keep the budget their pixels hold.
    for (ScriptObject* function : {target, MemberObject(target, "loadBitmap")})
        if (function && dynamic_cast<const TBitmapClassState*>(function->state.get()))
            GiveBitmapBudget(*function, state->budget);
}

void DefineBitmapDataMethod(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype,
                            const std::string& name, NativeFunction method)
{
    DefineNative(heap, classes, prototype, name, method);
}

}  // namespace show::swf
