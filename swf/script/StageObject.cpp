// The Stage object and System: the stage's size, scale mode, alignment and
// display state as scripts set and read them (the player only records them:
// it fits the movie its own way), listeners told when the display state
// changes, and the few facts System gives about the player.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/Listeners.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cctype>

namespace show::swf {

namespace {

// Builds two script globals from native functions and plain members. Stage's modes live in the one
// state record the host hands out, and its accessor pairs read and write that record, while width
// and height are worked out from the host's bounds at each read. Listeners sit in a script array
// under the object's "_listeners" member, which adding, removing and broadcasting all reach
// through ListenersOf. Setting displayState is the one setter here that broadcasts. System is
// filled once, at installation, with fixed values.
constexpr double TwipsPerPixel = 20;
constexpr size_t MaxListeners = 4096;

std::string Lower(std::string text)
{
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // the bytes of non-ASCII text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void DefineAccessor(ObjectHeap& heap, const Builtins& classes, ScriptObject& owner, const std::string& name,
                    NativeFunction getter, NativeFunction setter)
{
    owner.accessors[name] = Accessor{Value(MakeNativeFunction(heap, classes, getter)),
                                     setter ? Value(MakeNativeFunction(heap, classes, setter)) : Value(Null{})};
    owner.flags[name] = DontEnum | DontDelete;
}

Value AddListener(NativeCall& call)
{
    ScriptObject* self = call.ThisObject();
    if (!self) return false;
    ScriptObject* listeners = ListenerArrayOf(call, Value(self), true);
    auto elements = call.ElementsOf(Value(listeners));
    for (const Value& listener : elements)
        if (StrictEquals(listener, call.Arg(0))) return true;
    if (elements.size() >= MaxListeners) return false;
    call.Interpreter.SetMemberOf(Value(listeners), NumberToString(static_cast<double>(elements.size())), call.Arg(0));
    return true;
}

// Calls `method` on every listener of `owner` with `arguments`.
void Broadcast(NativeCall& call, ScriptObject& owner, const std::string& method, std::span<const Value> arguments)
{
    ScriptObject* listeners = ListenerArrayOf(call, Value(&owner), true);
    for (const Value& listener : call.ElementsOf(Value(listeners))) {
        const Value handler = call.Interpreter.MemberOf(listener, method);
        call.Interpreter.CallValue(handler, listener, arguments, call.Depth + 1);
    }
}

// The stage's size as scripts see it: the movie's own, but under "noScale"
// the area it is shown in.
Rect StageSize(NativeCall& call)
{
    return call.Host.StageState().scaleMode == "noScale" ? call.Host.ViewportBounds() : call.Host.StageBounds();
}

Value StageWidth(NativeCall& call) { return StageSize(call).Width() / TwipsPerPixel; }
Value StageHeight(NativeCall& call) { return StageSize(call).Height() / TwipsPerPixel; }

Value GetScaleMode(NativeCall& call) { return call.Host.StageState().scaleMode; }

// Known modes whatever their case; anything else shows all. A mode that
// changes the stage's size tells the listeners (onResize).
Value SetScaleMode(NativeCall& call)
{
    const std::string wanted = Lower(call.Text(0));
    std::string mode = "showAll";
    for (const char* known : {"showAll", "exactFit", "noBorder", "noScale"})
        if (wanted == Lower(known)) mode = known;
    const Rect before = StageSize(call);
    call.Host.StageState().scaleMode = mode;
    if (ScriptObject* stage = call.ThisObject(); stage && !(StageSize(call) == before))
        Broadcast(call, *stage, "onResize", {});
    return Value();
}

Value GetAlign(NativeCall& call) { return call.Host.StageState().align; }

// The letters L, T, R and B found anywhere in the text, in that order.
Value SetAlign(NativeCall& call)
{
    const std::string wanted = Lower(call.Text(0));
    std::string align;
    // Whole words match by their letters too: "BR" gives "RB", and "bottom right" gives "TRB".
    for (const char letter : {'l', 't', 'r', 'b'})
        if (wanted.find(letter) != std::string::npos) align += static_cast<char>(std::toupper(letter));
    call.Host.StageState().align = align;
    return Value();
}

Value GetDisplayState(NativeCall& call) { return std::string(call.Host.StageState().fullScreen ? "fullScreen" : "normal"); }

Value SetDisplayState(NativeCall& call)
{
    const std::string wanted = Lower(call.Text(0));
    // Unlike scaleMode, an unknown word here leaves the state as it was.
    if (wanted != "fullscreen" && wanted != "normal") return Value();
    const bool fullScreen = wanted == "fullscreen";
    ScriptStageState& state = call.Host.StageState();
    if (state.fullScreen == fullScreen) return Value();
    // Recorded before the broadcast, so a handler that reads displayState sees the new one, and a
    // handler that sets the same state again returns at the check above instead of broadcasting
    // endlessly.
    state.fullScreen = fullScreen;
    if (ScriptObject* self = call.ThisObject()) {
        const Value argument[] = {Value(fullScreen)};
        Broadcast(call, *self, "onFullScreen", argument);
    }
    return Value();
}

Value ShowMenu(NativeCall& call) { return call.Host.StageState().showMenu; }

Value SetShowMenu(NativeCall& call)
{
    call.Host.StageState().showMenu = ToBool(call.Arg(0), call.Version);
    return Value();
}

}  // namespace

void InstallStageObject(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* stage = DefineObject(heap, classes, globals, "Stage");
    DefineNative(heap, classes, *stage, "addListener", AddListener);
    DefineNative(heap, classes, *stage, "removeListener", RemoveListenerIntoNewArray);
    DefineAccessor(heap, classes, *stage, "width", StageWidth, nullptr);
    DefineAccessor(heap, classes, *stage, "height", StageHeight, nullptr);
    DefineAccessor(heap, classes, *stage, "scaleMode", GetScaleMode, SetScaleMode);
    DefineAccessor(heap, classes, *stage, "align", GetAlign, SetAlign);
    DefineAccessor(heap, classes, *stage, "displayState", GetDisplayState, SetDisplayState);
    DefineAccessor(heap, classes, *stage, "showMenu", ShowMenu, SetShowMenu);

    // System: the player runs movies from local files that may reach the network.
    ScriptObject* system = DefineObject(heap, classes, globals, "System");
    ScriptObject* security = heap.Make();
    security->prototype = classes.ObjectPrototype;
    security->members["sandboxType"] = std::string("localWithNetwork");
    system->members["security"] = Value(security);
    ScriptObject* capabilities = heap.Make();
    capabilities->prototype = classes.ObjectPrototype;
    capabilities->members["os"] = std::string("Linux");
    capabilities->members["playerType"] = std::string("StandAlone");
    capabilities->members["version"] = std::string("LNX 10,0,0,0");
    capabilities->members["manufacturer"] = std::string("Adobe Linux");
    capabilities->members["language"] = std::string("en");
    capabilities->members["hasAudio"] = true;
    capabilities->members["screenResolutionX"] = 1920.0;
    capabilities->members["screenResolutionY"] = 1080.0;
    system->members["capabilities"] = Value(capabilities);
}

}  // namespace show::swf
