// Text fields tell listeners what happens to them: each field keeps a list of
// listeners (`_listeners`, the field itself first, made on first use) that
// addListener and removeListener change and broadcastMessage calls, as the
// player does for onChanged and onScroller.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"
#include "swf/script/TextFieldBroadcaster.h"

#include <algorithm>

namespace show::swf {
namespace {

constexpr size_t MaxFieldListeners = 4096;
constexpr const char* ListenersName = "_listeners";

// A native function object that no object holds as a member (an accessor's getter or setter).
Value AccessorFunction(ObjectHeap& heap, const Builtins& classes, NativeFunction function)
{
    return Value(MakeNativeFunction(heap, classes, function));
}

// Where `this`'s own members live: a field's variables, or a plain object.
ScriptObject* OwnMembers(NativeCall& call)
{
    if (call.This.Kind() == ValueKind::Clip) return call.Host.Variables(call.This.AsClip());
    return call.ThisObject();
}

// The listeners `owner` keeps; a field's list starts with the field itself.
ScriptObject* ListenersOf(NativeCall& call, ScriptObject& owner, const Value& self)
{
    if (const auto it = owner.members.find(ListenersName);
        it != owner.members.end() && it->second.Kind() == ValueKind::Object)
        return it->second.AsObject();
    const Value first[] = {self};
    ScriptObject* made = MakeArray(call.Host.Heap(), call.Classes, first);
    owner.members[ListenersName] = Value(made);
    owner.flags[ListenersName] = DontEnum;
    return made;
}

Value GetListeners(NativeCall& call)
{
    ScriptObject* owner = OwnMembers(call);
    return owner ? Value(ListenersOf(call, *owner, call.This)) : Value();
}

Value SetListeners(NativeCall& call)
{
    if (ScriptObject* owner = OwnMembers(call)) {
        owner->members[ListenersName] = call.Arg(0);
        owner->flags[ListenersName] = DontEnum;
    }
    return Value();
}

Value AddListener(NativeCall& call)
{
    ScriptObject* owner = OwnMembers(call);
    if (!owner) return false;
    ScriptObject* listeners = ListenersOf(call, *owner, call.This);
    const auto elements = call.ElementsOf(Value(listeners));
    for (const Value& listener : elements)
        if (StrictEquals(listener, call.Arg(0))) return true;
    if (elements.size() >= MaxFieldListeners) return false;
    call.Interpreter.SetMemberOf(Value(listeners), NumberToString(static_cast<double>(elements.size())), call.Arg(0));
    return true;
}

Value RemoveListener(NativeCall& call)
{
    ScriptObject* owner = OwnMembers(call);
    if (!owner) return false;
    auto elements = call.ElementsOf(Value(ListenersOf(call, *owner, call.This)));
    const auto it = std::find_if(elements.begin(), elements.end(),
                                 [&](const Value& listener) { return StrictEquals(listener, call.Arg(0)); });
    if (it == elements.end()) return false;
    elements.erase(it);
    owner->members[ListenersName] = Value(MakeArray(call.Host.Heap(), call.Classes, elements));
    return true;
}

Value BroadcastMessage(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::string method = call.Interpreter.TextOf(call.Arg(0), call.Depth + 1);
    const std::span<const Value> arguments(call.Arguments.data() + 1, call.Arguments.size() - 1);
    return BroadcastToFieldListeners(call, call.This, method, arguments);
}

}  // namespace

bool BroadcastToFieldListeners(NativeCall& call, const Value& owner, const std::string& method,
                          std::span<const Value> arguments)
{
    const Value listeners = call.Interpreter.MemberOf(owner, ListenersName);
    if (listeners.Kind() != ValueKind::Object) return false;
    const auto elements = call.ElementsOf(listeners);
    for (const Value& listener : elements) {
        const Value handler = call.Interpreter.MemberOf(listener, method);
        call.Interpreter.CallValue(handler, listener, arguments, call.Depth + 1);
    }
    return !elements.empty();
}

void InstallTextFieldBroadcaster(ObjectHeap& heap, Builtins& classes, ScriptObject& prototype)
{
    DefineNative(heap, classes, prototype, "addListener", AddListener);
    DefineNative(heap, classes, prototype, "removeListener", RemoveListener);
    DefineNative(heap, classes, prototype, "broadcastMessage", BroadcastMessage);
    prototype.accessors[ListenersName] = Accessor{AccessorFunction(heap, classes, GetListeners), AccessorFunction(heap, classes, SetListeners)};
    prototype.flags[ListenersName] = DontEnum;
}

}  // namespace show::swf
