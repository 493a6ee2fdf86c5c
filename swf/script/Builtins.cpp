#include "swf/script/Builtins.h"

#include "swf/ActionInterpreter.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cmath>

namespace show::swf {

void Builtins::MarkAll(ObjectHeap::Marker& marker) const
{
    for (ScriptObject* prototype :
         {ObjectPrototype, FunctionPrototype, ArrayPrototype, StringPrototype, NumberPrototype, BooleanPrototype,
          MovieClipPrototype, ButtonPrototype, TextFieldPrototype, TextFormatPrototype, XmlNodePrototype, KeyObject,
          MouseObject, SelectionObject, VideoPrototype})
        marker.Mark(prototype);
}

ScriptObject* MakeArray(ObjectHeap& heap, const Builtins& classes, std::span<const Value> elements)
{
    ScriptObject* array = heap.Make();
    array->kind = ObjectKind::Array;
    array->prototype = classes.ArrayPrototype;
    for (size_t i = 0; i < elements.size(); ++i) array->members[NumberToString(static_cast<double>(i))] = elements[i];
    array->members["length"] = static_cast<double>(elements.size());
    return array;
}

ScriptObject* MakeNativeFunction(ObjectHeap& heap, const Builtins& classes, NativeFunction function)
{
    ScriptObject* made = heap.Make();
    made->native = function;
    made->prototype = classes.FunctionPrototype;
    return made;
}

ScriptObject* DefineNative(ObjectHeap& heap, const Builtins& classes, ScriptObject& owner, const std::string& name,
                           NativeFunction function)
{
    ScriptObject* made = MakeNativeFunction(heap, classes, function);
    owner.members[name] = Value(made);
    owner.flags[name] = DontEnum;
    return made;
}

ScriptObject* DefineObject(ObjectHeap& heap, const Builtins& classes, ScriptObject& owner, const std::string& name)
{
    ScriptObject* made = heap.Make();
    made->prototype = classes.ObjectPrototype;
    owner.members[name] = Value(made);
    owner.flags[name] = DontEnum;
    return made;
}

ScriptObject* DefineClass(ObjectHeap& heap, const Builtins& classes, ScriptObject& globals, const std::string& name,
                          NativeFunction constructor, ScriptObject* prototype)
{
    ScriptObject* made = DefineNative(heap, classes, globals, name, constructor);
    made->members["prototype"] = Value(prototype);
    made->flags["prototype"] = DontEnum | DontDelete;
    prototype->members["constructor"] = Value(made);
    prototype->flags["constructor"] = DontEnum;
    return made;
}

Builtins InstallBuiltins(ObjectHeap& heap, ScriptObject& globals)
{
    Builtins classes;
    // Every prototype inherits from Object's; Object's and Function's come
    // first, as every native function inherits from Function's.
    classes.ObjectPrototype = heap.Make();
    const auto inheriting = [&] {
        ScriptObject* prototype = heap.Make();
        prototype->prototype = classes.ObjectPrototype;
        return prototype;
    };
    classes.FunctionPrototype = inheriting();
    classes.ArrayPrototype = inheriting();
    classes.ArrayPrototype->kind = ObjectKind::Array;
    classes.ArrayPrototype->members["length"] = 0.0;
    classes.StringPrototype = inheriting();
    classes.NumberPrototype = inheriting();
    classes.BooleanPrototype = inheriting();
    classes.MovieClipPrototype = inheriting();
    classes.ButtonPrototype = inheriting();
    classes.TextFieldPrototype = inheriting();
    classes.TextFormatPrototype = inheriting();
    classes.VideoPrototype = inheriting();
    InstallObjectClass(heap, classes, globals);
    InstallFunctionClass(heap, classes, globals);
    InstallArrayClass(heap, classes, globals);
    InstallStringClass(heap, classes, globals);
    InstallNumberAndBooleanClasses(heap, classes, globals);
    InstallMathObject(heap, classes, globals);
    InstallDateClass(heap, classes, globals);
    InstallGlobalFunctions(heap, classes, globals);
    InstallMovieClipClass(heap, classes, globals);
    InstallStageObject(heap, classes, globals);
    InstallTextFormatClass(heap, classes, globals);
    InstallTextFieldClass(heap, classes, globals);
    InstallColorTransformClass(heap, classes, globals);
    InstallGeomMatrixClass(heap, classes, globals);
    InstallGeomRectangleClass(heap, classes, globals);
    InstallGeomPointClass(heap, classes, globals);
    InstallGeomTransformClass(heap, classes, globals);
    InstallFilterClasses(heap, classes, globals);
    InstallBitmapDataClass(heap, classes, globals);
    InstallBitmapDataEffects(heap, classes, globals);
    InstallDisplacementMapFilterClass(heap, classes, globals);
    InstallVideoClass(heap, classes, globals);
    InstallTimerFunctions(heap, classes, globals);
    InstallRegisterClass(heap, classes, globals);
    InstallColorClass(heap, classes, globals);
    InstallSoundClass(heap, classes, globals);
    InstallXmlClasses(heap, classes, globals);
    InstallSharedObjectClass(heap, classes, globals);
    InstallContextMenuClasses(heap, classes, globals);
    InstallExternalInterface(heap, classes, globals);
    InstallUnreachableClasses(heap, classes, globals);
    InstallLocalConnectionClass(heap, classes, globals);
    InstallAsBroadcaster(heap, classes, globals);
    InstallInputObjects(heap, classes, globals);
    InstallLoadingMethods(heap, classes, globals);
    InstallMovieClipLoaderClass(heap, classes, globals);
    InstallLoadVarsClass(heap, classes, globals);
    InstallNativeTable(heap, classes, globals);  // it numbers the functions installed before
    InstallXmlLoading(heap, classes, globals);   // last: it adds to the XML class, wherever that was installed
    return classes;
}

double NativeCall::Number(size_t index) const { return Interpreter.NumberOf(Arg(index), Depth); }

std::string NativeCall::Text(size_t index) const { return Interpreter.TextOf(Arg(index), Depth); }

std::vector<Value> NativeCall::ElementsOf(const Value& list) const
{
    std::vector<Value> elements;
    const double said = Interpreter.NumberOf(Interpreter.MemberOf(list, "length"), Depth);
    const double length = std::isnan(said) ? 0 : std::min(MaxElementsRead, said);  // no length: no elements
    for (double i = 0; i < length; ++i) elements.push_back(Interpreter.MemberOf(list, NumberToString(i)));
    return elements;
}

Value NativeCall::MakeArray(std::span<const Value> elements) const
{
    return Value(swf::MakeArray(Host.Heap(), Classes, elements));
}

ScriptObject* NativeCall::Make(ScriptObject* prototype) const
{
    ScriptObject* made = Host.Heap().Make();
    made->prototype = prototype;
    return made;
}

}  // namespace show::swf
