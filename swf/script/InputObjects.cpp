// The input objects of scripts: Key (the keys held, the last key and its
// character, the lock keys, the key constants), Mouse (hide and show) and
// Selection (the focus and the selection of the focused field). All three
// are broadcasters; the player tells their listeners of key, mouse and focus
// events. The state they read is the host's (ActionHost::Input).
#include "swf/ActionInterpreter.h"
#include "swf/ActionPaths.h"
#include "swf/script/Builtins.h"
#include "swf/script/FocusChange.h"
#include "swf/script/Broadcaster.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cmath>

namespace show::swf {

namespace {

// Native functions through which scripts query keys, show or hide the pointer, move focus, select
// text, drag clips and order tab stops, plus the installer that binds them to script objects. The
// key, mouse, selection and tabIndex functions fetch the host's input record on each call and keep
// nothing themselves; without a record they answer false, 0, -1, null or undefined. A focus change
// runs from target to clip, through the checks, to ChangeFocus and then RollFocus. The installer
// dereferences the movie clip and button prototypes, so both must be made before it runs.
struct KeyConstant {
    const char* name;
    double code;
};

// These are the codes isDown and isToggled take, so each must stay within 0 to 255:
// Key.isDown(Key.LEFT) reads keys.down[37].
constexpr KeyConstant KeyConstants[] = {
    {"ALT", 18},    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
    {"END", 35},    {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37},
    {"PGDN", 34},   {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},
    {"UP", 38},
};

// A key code argument: nothing for one out of range.
std::optional<uint8_t> KeyCodeArgument(NativeCall& call, size_t index)
{
    const double code = call.Number(index);
    // NaN would pass both comparisons, so the finite test has to be there before the cast.
    // Fractions are cut afterwards: 65.9 becomes 65, while 255.5 and -0.5 are refused.
    if (!std::isfinite(code) || code < 0 || code > 255) return std::nullopt;
    return static_cast<uint8_t>(code);
}

Value KeyIsDown(NativeCall& call)
{
    const TInputState* input = call.Host.Input();
    const auto code = KeyCodeArgument(call, 0);
    return input && code && input->keys.down[*code];
}

Value KeyIsToggled(NativeCall& call)
{
    const TInputState* input = call.Host.Input();
    const auto code = KeyCodeArgument(call, 0);
    return input && code && input->keys.toggled[*code];
}

Value KeyGetCode(NativeCall& call)
{
    const TInputState* input = call.Host.Input();
    return input ? static_cast<double>(input->keys.lastCode) : 0.0;
}

Value KeyGetAscii(NativeCall& call)
{
    const TInputState* input = call.Host.Input();
    return input ? static_cast<double>(input->keys.lastCharacter) : 0.0;
}

Value MouseHide(NativeCall& call)
{
    TInputState* input = call.Host.Input();
    if (!input) return 0.0;
    // Read before the flag is overwritten, since the result tells the state before the call:
    // hiding a visible pointer gives 1, and hiding it again gives 0.
    const bool wasVisible = !input->mouseHidden;
    input->mouseHidden = true;
    return wasVisible ? 1.0 : 0.0;
}

Value MouseShow(NativeCall& call)
{
    TInputState* input = call.Host.Input();
    if (!input) return 0.0;
    // As in MouseHide, the result is the earlier state: 0 when this call brings the pointer back,
    // 1 when it was showing already.
    const bool wasVisible = !input->mouseHidden;
    input->mouseHidden = false;
    return wasVisible ? 1.0 : 0.0;
}

// A target path as Selection.setFocus takes it: from the root, "_level0" and
// "_root" naming it, each segment a child by name.
std::optional<ClipRef> ClipOfPath(NativeCall& call, const std::string& text)
{
    ActionHost& host = call.Host;
    const TargetPath path = ParseTargetPath(text);
    ClipRef at = host.Root();
    size_t first = 0;
    // Only the first segment can name the root; a later "_root" is looked up as a child's name. A
    // path without segments yields the root itself.
    if (!path.segments.empty() && (path.segments[0] == "_level0" || path.segments[0] == "_root")) first = 1;
    for (size_t i = first; i < path.segments.size(); ++i) {
        const std::string& segment = path.segments[i];
        if (segment == ".." || segment == "_parent") {
            const auto parent = host.Parent(at);
            // Going above a clip without a parent fails the whole path instead of staying where it
            // is.
            if (!parent) return std::nullopt;
            at = *parent;
            continue;
        }
        const auto child = host.ChildByName(at, segment);
        if (!child) return std::nullopt;
        at = *child;
    }
    return at;
}

Value SelectionGetFocus(NativeCall& call)
{
    const TInputState* input = call.Host.Input();
    // The stored focus can name a clip that has left the stage; that reads as null, just like no
    // focus.
    if (!input || !input->focus.focused || !call.Host.OnStage(*input->focus.focused)) return Null{};
    return call.Host.TargetPath(*input->focus.focused, true);
}

Value SelectionSetFocus(NativeCall& call)
{
    // This check also covers the unchecked Input() dereference further down.
    if (!call.Host.Input()) return false;
    const Value target = call.Arg(0);
    // Left empty, this means that focus is to be cleared, which both undefined and null ask for. A
    // path that finds no clip returns false instead, so a mistyped path leaves the focus alone.
    std::optional<ClipRef> to;
    if (target.Kind() == ValueKind::Clip) to = target.AsClip();
    else if (target.Kind() == ValueKind::String) {
        to = ClipOfPath(call, call.Text(0));
        if (!to) return false;
    } else if (!target.IsUndefined() && target.Kind() != ValueKind::Null) return false;
    // Clearing skips these tests because there is no clip to judge.
    if (to && (!call.Host.OnStage(*to) || !CanHoldFocus(call.Interpreter, *to))) return false;
    // A script's focus shows as the keyboard's does, rolling over what it focuses.
    std::optional<ClipRef> from = call.Host.Input()->focus.focused;
    // The old focus is taken before ChangeFocus replaces it, and dropped if it is off the stage,
    // so that RollFocus is not handed a clip that is gone.
    if (from && !call.Host.OnStage(*from)) from.reset();
    ChangeFocus(call.Interpreter, to, true, call.Depth);
    call.Host.RollFocus(from, to);
    return true;
}

// The focused field's selection ends; -1 without a focused field.
const TFocusState* FocusedField(NativeCall& call)
{
    const TInputState* input = call.Host.Input();
    // A focused clip that is no text field counts as none here. The pointer returned is into the
    // host's own record, not a copy.
    if (!input || !input->focus.focused || !call.Host.TextField(*input->focus.focused)) return nullptr;
    return &input->focus;
}

Value SelectionBeginIndex(NativeCall& call)
{
    const TFocusState* focus = FocusedField(call);
    return focus ? static_cast<double>(focus->selectionBegin) : -1.0;
}

Value SelectionEndIndex(NativeCall& call)
{
    const TFocusState* focus = FocusedField(call);
    return focus ? static_cast<double>(focus->selectionEnd) : -1.0;
}

Value SelectionCaretIndex(NativeCall& call)
{
    const TFocusState* focus = FocusedField(call);
    return focus ? static_cast<double>(focus->caret) : -1.0;
}

Value SelectionSetSelection(NativeCall& call)
{
    TInputState* input = call.Host.Input();
    // A result here proves that the input record, the focused clip and its text field all exist,
    // which the next lines rely on.
    if (!FocusedField(call)) return Value();
    const TextFieldState* field = call.Host.TextField(*input->focus.focused);
    const double length = static_cast<double>(field->text.size());
    const auto clamped = [&](size_t index, double fallback) {
        double value = index < call.Arguments.size() ? call.Number(index) : fallback;
        // Infinity goes to 0, not to the end of the text. With a length of 5, -3 gives 0, 2.9
        // gives 2 and 99 gives 5.
        if (!std::isfinite(value)) value = 0;
        return static_cast<size_t>(std::clamp(std::trunc(value), 0.0, length));
    };
    size_t begin = clamped(0, 0);
    // With one argument the end falls back to the beginning, giving an empty selection:
    // setSelection(3) puts all three indexes at 3 if the text is that long.
    size_t end = clamped(1, static_cast<double>(begin));
    // The caret takes the second argument before the swap, so a backward selection keeps its caret
    // at the front: (4, 1) gives begin 1, end 4, caret 1.
    input->focus.caret = end;
    if (begin > end) std::swap(begin, end);
    input->focus.selectionBegin = begin;
    input->focus.selectionEnd = end;
    return Value();
}

// MovieClip.startDrag(lockCenter, left, top, right, bottom) and stopDrag.
Value StartDragMethod(NativeCall& call)
{
    if (call.This.Kind() != ValueKind::Clip) return Value();
    std::optional<Rect> bounds;
    // The bounds count only when all four are given; with fewer than five arguments the drag is
    // unbounded.
    if (call.Arguments.size() >= 5) bounds = DragBounds(call.Number(1), call.Number(2), call.Number(3), call.Number(4));
    call.Host.StartDrag(call.This.AsClip(), ToBool(call.Arg(0), call.Version), bounds);
    return Value();
}

Value StopDragMethod(NativeCall& call)
{
    // No clip is passed, so it makes no difference which clip the method is called on.
    call.Host.StopDrag();
    return Value();
}

// tabIndex of clips and buttons: kept as a 32-bit index, where a value
// that is no such number becomes the lowest one; undefined unsets it.
Value GetTabIndex(NativeCall& call)
{
    const TInputState* input = call.Host.Input();
    if (!input || call.This.Kind() != ValueKind::Clip) return Value();
    // A find rather than operator[], so that reading an unset index adds no entry and uses up none
    // of MaxTabIndexes.
    const auto found = input->tabIndexes.find(call.This.AsClip().id);
    return found == input->tabIndexes.end() ? Value() : Value(static_cast<double>(found->second));
}

Value SetTabIndex(NativeCall& call)
{
    TInputState* input = call.Host.Input();
    if (!input || call.This.Kind() != ValueKind::Clip) return Value();
    // The main timeline keeps whatever it is given, as a variable of its own.
    if (call.This.AsClip() == call.Host.Root()) {
        if (ScriptObject* variables = call.Host.Variables(call.This.AsClip())) variables->members["tabIndex"] = call.Arg(0);
        return Value();
    }
    const uint64_t id = call.This.AsClip().id;
    // Tested before the conversion to a number, which would lose the difference between undefined
    // and a value.
    if (call.Arg(0).IsUndefined()) {
        input->tabIndexes.erase(id);
        return Value();
    }
    const double number = std::trunc(call.Number(0));
    constexpr double Lowest = -2147483648.0, Highest = 2147483647.0;
    // The range is tested before the cast, which is undefined outside it. NaN fails both
    // comparisons: 3.7 is stored as 3, while 3e9 and NaN become INT32_MIN.
    const int32_t index = number >= Lowest && number <= Highest ? static_cast<int32_t>(number) : INT32_MIN;
    // Once the table is full, a new clip's index is silently ignored, but clips already in it can
    // still change theirs. Setting undefined frees a place.
    if (input->tabIndexes.size() < MaxTabIndexes || input->tabIndexes.contains(id)) input->tabIndexes[id] = index;
    return Value();
}

}  // namespace

void InstallInputObjects(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* key = DefineObject(heap, classes, globals, "Key");
    MakeBroadcaster(heap, classes, *key);
    for (const auto& constant : KeyConstants) {
        key->members[constant.name] = constant.code;
        key->flags[constant.name] = DontEnum | DontDelete | ReadOnly;
    }
    DefineNative(heap, classes, *key, "isDown", KeyIsDown);
    DefineNative(heap, classes, *key, "isToggled", KeyIsToggled);
    DefineNative(heap, classes, *key, "getCode", KeyGetCode);
    DefineNative(heap, classes, *key, "getAscii", KeyGetAscii);
    // Kept in classes, as are the other two objects below, so native code can reach it without a
    // lookup by name in the globals.
    classes.KeyObject = key;

    ScriptObject* mouse = DefineObject(heap, classes, globals, "Mouse");
    MakeBroadcaster(heap, classes, *mouse);
    DefineNative(heap, classes, *mouse, "hide", MouseHide);
    DefineNative(heap, classes, *mouse, "show", MouseShow);
    classes.MouseObject = mouse;

    ScriptObject* selection = DefineObject(heap, classes, globals, "Selection");
    MakeBroadcaster(heap, classes, *selection);
    DefineNative(heap, classes, *selection, "getFocus", SelectionGetFocus);
    DefineNative(heap, classes, *selection, "setFocus", SelectionSetFocus);
    DefineNative(heap, classes, *selection, "getBeginIndex", SelectionBeginIndex);
    DefineNative(heap, classes, *selection, "getEndIndex", SelectionEndIndex);
    DefineNative(heap, classes, *selection, "getCaretIndex", SelectionCaretIndex);
    DefineNative(heap, classes, *selection, "setSelection", SelectionSetSelection);
    classes.SelectionObject = selection;

    // A clip's tabIndex is hidden from for-in; a button's shows.
    for (ScriptObject* prototype : {classes.MovieClipPrototype, classes.ButtonPrototype}) {
        // One accessor pair per prototype serves all its instances; the functions tell clips apart
        // by the id of `this`.
        prototype->accessors["tabIndex"] = Accessor{Value(MakeNativeFunction(heap, classes, GetTabIndex)),
                                                    Value(MakeNativeFunction(heap, classes, SetTabIndex))};
        if (prototype == classes.MovieClipPrototype) prototype->flags["tabIndex"] = DontEnum;
    }
    // Dragging is defined on the movie clip prototype alone, so buttons get tabIndex from here but
    // no startDrag or stopDrag.
    DefineNative(heap, classes, *classes.MovieClipPrototype, "startDrag", StartDragMethod);
    DefineNative(heap, classes, *classes.MovieClipPrototype, "stopDrag", StopDragMethod);
}

}  // namespace show::swf
