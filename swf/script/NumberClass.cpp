// Number and Boolean: the conversion functions, Number's constants, and the
// prototypes' toString (Number's with a radix from 2 to 36) and valueOf.
#include "swf/ActionInterpreter.h"
#include "swf/script/BoxedPrimitive.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <cmath>
#include <limits>

namespace show::swf {

namespace {
// Called: the conversion; with `new`: the object made holds it.
Value Converted(NativeCall& call, Value primitive)
{
    if (call.Constructing && call.ThisObject() != nullptr) Box(*call.ThisObject(), primitive);
    return primitive;
}
Value ToNumberFunction(NativeCall& call) { return Converted(call, call.Arguments.empty() ? 0.0 : call.Number(0)); }
// Boolean() called without an argument converts nothing: undefined.
Value ToBooleanFunction(NativeCall& call)
{
    if (call.Arguments.empty() && !call.Constructing) return Value();
    return Converted(call, ToBool(call.Arg(0), call.Version));
}

Value NumberValue(NativeCall& call)
{
    const Value* number = PrimitiveOf(call.This, ValueKind::Number);
    return number != nullptr ? *number : Value(std::nan(""));
}

// Digits of the number as a 32-bit integer in `radix`; radix 10 (and a radix
// out of 2..36) as the usual text. A number that is no 32-bit integer (NaN,
// the infinities, past 2^31) becomes -2^31, whose negation overflows: its
// digits come out as the reference prints them, below '0'.
Value NumberText(NativeCall& call)
{
    const double number = NumberValue(call).AsNumber();
    const double radix = call.Arg(0).IsUndefined() ? 10 : std::trunc(call.Number(0));
    if (radix == 10 || !(radix >= 2 && radix <= 36)) return Value(NumberToString(number));
    const bool inRange = number > -2147483649.0 && number < 2147483648.0;
    int32_t whole = inRange ? static_cast<int32_t>(number) : std::numeric_limits<int32_t>::min();
    const bool negative = whole < 0;
    if (negative && whole != std::numeric_limits<int32_t>::min()) whole = -whole;
    const int32_t base = static_cast<int32_t>(radix);
    std::string digits;
    do {
        const int32_t digit = whole % base;
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        whole /= base;
    } while (whole != 0);
    return Value((negative ? "-" : "") + digits);
}

Value BooleanValue(NativeCall& call)
{
    const Value* truth = PrimitiveOf(call.This, ValueKind::Bool);
    return truth != nullptr ? *truth : Value(false);
}
Value BooleanText(NativeCall& call)
{
    return Value(std::string(BooleanValue(call).AsBool() ? "true" : "false"));
}
}  // namespace

void InstallNumberAndBooleanClasses(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* number = DefineClass(heap, classes, globals, "Number", ToNumberFunction, classes.NumberPrototype);
    number->members["MAX_VALUE"] = std::numeric_limits<double>::max();
    number->members["MIN_VALUE"] = std::numeric_limits<double>::denorm_min();
    number->members["NaN"] = std::nan("");
    number->members["NEGATIVE_INFINITY"] = -std::numeric_limits<double>::infinity();
    number->members["POSITIVE_INFINITY"] = std::numeric_limits<double>::infinity();
    DefineNative(heap, classes, *classes.NumberPrototype, "toString", NumberText);
    DefineNative(heap, classes, *classes.NumberPrototype, "valueOf", NumberValue);
    DefineClass(heap, classes, globals, "Boolean", ToBooleanFunction, classes.BooleanPrototype);
    DefineNative(heap, classes, *classes.BooleanPrototype, "toString", BooleanText);
    DefineNative(heap, classes, *classes.BooleanPrototype, "valueOf", BooleanValue);
}

}  // namespace show::swf
