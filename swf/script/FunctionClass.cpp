// Function: the prototype's call and apply, which run a function with the
// `this` and arguments given.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <cmath>
#include <vector>

namespace show::swf {

namespace {
// The most arguments apply passes on (an array's length may claim billions).
constexpr double MaxAppliedArguments = 65536;

Value NoConstruct(NativeCall&) { return Value(); }

Value Call(NativeCall& call)
{
    const std::span<const Value> rest = call.Arguments.empty() ? call.Arguments : call.Arguments.subspan(1);
    return call.Interpreter.CallValue(call.This, call.Arg(0), rest, call.Depth + 1);
}

Value Apply(NativeCall& call)
{
    std::vector<Value> arguments;
    if (call.Arg(1).Kind() == ValueKind::Object) {
        const Value list = call.Arg(1);
        const double length = std::min(MaxAppliedArguments, call.Interpreter.NumberOf(call.Interpreter.MemberOf(list, "length"), call.Depth));
        for (double i = 0; i < length; ++i) arguments.push_back(call.Interpreter.MemberOf(list, NumberToString(i)));
    }
    return call.Interpreter.CallValue(call.This, call.Arg(0), arguments, call.Depth + 1);
}
}  // namespace

void InstallFunctionClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& prototype = *classes.FunctionPrototype;
    DefineClass(heap, classes, globals, "Function", NoConstruct, &prototype);
    DefineNative(heap, classes, prototype, "call", Call);
    DefineNative(heap, classes, prototype, "apply", Apply);
}

}  // namespace show::swf
