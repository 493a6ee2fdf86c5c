// Object: the constructor (an empty object, or the object given) and the
// prototype's toString, valueOf, hasOwnProperty, isPropertyEnumerable,
// isPrototypeOf and addProperty.
#include "swf/script/BoxedPrimitive.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

namespace show::swf {

namespace {
// Object(v): an object as it is, a number, string or boolean boxed in an
// object of its class, else a new empty object.
Value Construct(NativeCall& call)
{
    const Value given = call.Arg(0);
    if (given.Kind() == ValueKind::Object || given.Kind() == ValueKind::Clip) return given;
    const struct {
        ValueKind Kind;
        ScriptObject* Prototype;
    } boxes[] = {{ValueKind::Number, call.Classes.NumberPrototype},
                 {ValueKind::String, call.Classes.StringPrototype},
                 {ValueKind::Bool, call.Classes.BooleanPrototype}};
    for (const auto& box : boxes) {
        if (given.Kind() != box.Kind) continue;
        ScriptObject* boxed = call.Make(box.Prototype);
        Box(*boxed, given);
        return Value(boxed);
    }
    if (ScriptObject* made = call.ThisObject(); call.Constructing && made != nullptr)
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
