// Object: the constructor (an empty object, or the object given) and the
// prototype's toString, valueOf, hasOwnProperty, isPropertyEnumerable,
// isPrototypeOf and addProperty.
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
// addProperty(name, getter, setter): `name` is read through `getter` and
// written through `setter` (null: not written); false, changing nothing,
// without a name or a getter.
Value AddProperty(NativeCall& call)
{
    ScriptObject* object = call.ThisObject();
    const std::string name = call.Text(0);
    const Value getter = call.Arg(1);
    const Value setter = call.Arg(2);
    const auto isFunction = [](const Value& v) { return v.Kind() == ValueKind::Object && v.AsObject()->IsFunction(); };
    if (object == nullptr || name.empty() || !isFunction(getter)) return false;
    if (!isFunction(setter) && setter.Kind() != ValueKind::Null) return false;
    object->members.erase(name);
    object->accessors[name] = Accessor{getter, isFunction(setter) ? setter : Value()};
    return true;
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
    DefineNative(heap, classes, prototype, "addProperty", AddProperty);
}

}  // namespace show::swf
