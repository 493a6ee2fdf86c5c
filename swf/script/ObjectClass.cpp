// Object: the constructor (an empty object, or the object given) and the
// prototype's toString, valueOf, hasOwnProperty, isPropertyEnumerable and
// isPrototypeOf.
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

namespace show::swf {

namespace {
Value Construct(NativeCall& call)
{
    if (call.Arg(0).Kind() == ValueKind::Object) return call.Arg(0);
    if (ScriptObject* made = call.ThisObject(); made != nullptr && made->prototype == call.Classes.ObjectPrototype)
        return Value(made);  // `new Object()`: the object made for it
    return Value(call.Make(call.Classes.ObjectPrototype));
}

Value ToText(NativeCall& call)
{
    const ScriptObject* object = call.ThisObject();
    return Value(object != nullptr && object->IsFunction() ? "[type Function]" : "[object Object]");
}

Value ValueOf(NativeCall& call) { return call.This; }

Value HasOwnProperty(NativeCall& call)
{
    const ScriptObject* object = call.ThisObject();
    return object != nullptr && object->members.count(call.Text(0)) > 0;
}
Value IsPropertyEnumerable(NativeCall& call)
{
    const ScriptObject* object = call.ThisObject();
    const std::string name = call.Text(0);
    return object != nullptr && object->members.count(name) > 0 && !(object->FlagsOf(name) & DontEnum);
}

Value IsPrototypeOf(NativeCall& call)
{
    const ScriptObject* prototype = call.ThisObject();
    return prototype != nullptr && call.Arg(0).Kind() == ValueKind::Object && call.Arg(0).AsObject()->InheritsFrom(prototype);
}
}  // namespace

void InstallObjectClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& prototype = *classes.ObjectPrototype;
    DefineClass(heap, classes, globals, "Object", Construct, &prototype);
    DefineNative(heap, classes, prototype, "toString", ToText);
    DefineNative(heap, classes, prototype, "valueOf", ValueOf);
    DefineNative(heap, classes, prototype, "hasOwnProperty", HasOwnProperty);
    DefineNative(heap, classes, prototype, "isPropertyEnumerable", IsPropertyEnumerable);
    DefineNative(heap, classes, prototype, "isPrototypeOf", IsPrototypeOf);
}

}  // namespace show::swf
