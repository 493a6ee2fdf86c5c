// Object.registerClass(exportName, constructor): the class a sprite exported
// under that name takes. The player keeps the link: a clip of that sprite,
// placed by its timeline or attached, gets the constructor's prototype and is
// constructed by it. A constructor that is no function (null) undoes the link.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

namespace show::swf {

namespace {

Value RegisterClass(NativeCall& call)
{
    if (call.Arguments.size() < 2) return Value(false);
    const Value constructor = call.Arg(1);
    ScriptObject* function =
        constructor.Kind() == ValueKind::Object && constructor.AsObject()->IsFunction() ? constructor.AsObject() : nullptr;
    return Value(call.Host.RegisterClass(call.Text(0), function));
}

}  // namespace

void InstallRegisterClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    const auto object = globals.members.find("Object");
    if (object == globals.members.end() || object->second.Kind() != ValueKind::Object) return;
    DefineNative(heap, classes, *object->second.AsObject(), "registerClass", RegisterClass);
}

}  // namespace show::swf
