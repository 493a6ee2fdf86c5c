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
Value ToBooleanFunction(NativeCall& call) { return Converted(call, ToBool(call.Arg(0), call.Version)); }

Value NumberValue(NativeCall& call)
{
    const Value* number = PrimitiveOf(call.This, ValueKind::Number);
    return number != nullptr ? *number : Value(std::nan(""));
}

// Digits of a whole number in `radix`; other numbers, and radix 10, as the
// usual text.
Value NumberText(NativeCall& call)
{
    const double number = NumberValue(call).AsNumber();
    const double radix = call.Arg(0).IsUndefined() ? 10 : std::trunc(call.Number(0));
    if (radix == 10 || radix < 2 || radix > 36 || std::isnan(number) || std::isinf(number))
        return Value(NumberToString(number));
    const bool negative = number < 0;
    double whole = std::trunc(std::fabs(number));
    std::string digits;
    do {
        const int digit = static_cast<int>(std::fmod(whole, radix));
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[digit]);
        whole = std::floor(whole / radix);
    } while (whole > 0 && digits.size() < 1100);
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
