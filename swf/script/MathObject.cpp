// Math: its constants and functions; random draws from the movie's own
// generator, so a run can be repeated.
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <cmath>
#include <numbers>

namespace show::swf {

namespace {
// Builds the Math object from two tables, one of functions and one of constants. Functions of one
// number are plain double functions that Unary wraps at compile time, converting the first
// argument and returning the result. Those taking two or more numbers, or none, read the call
// themselves. Nothing is kept between calls here; random numbers come from the host.
template <double (*F)(double)>
Value Unary(NativeCall& call)
{
    return F(call.Number(0));
}

// The std functions are overloaded, so these wrappers give Unary one definite double version to
// name. Input outside a function's domain follows the library: the square root of -1 is NaN.
double Fabs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }
// Halves go up towards positive infinity, unlike std::round: 2.5 gives 3 and -2.5 gives -2.
double Round(double x) { return std::floor(x + 0.5); }

// The order is y, then x, as in std::atan2: (1, 0) gives half of pi.
Value Atan2(NativeCall& call) { return std::atan2(call.Number(0), call.Number(1)); }
Value Pow(NativeCall& call) { return std::pow(call.Number(0), call.Number(1)); }

Value Max(NativeCall& call)
{
    // Starting from the lowest value lets any number replace it; with no arguments the result is
    // -Infinity.
    double most = -INFINITY;
    for (size_t i = 0; i < call.Arguments.size(); ++i) {
        const double n = call.Number(i);
        // NaN has to be caught by hand, as std::max compares with < and could drop it. Later
        // arguments are then not converted.
        if (std::isnan(n)) return n;
        most = std::max(most, n);
    }
    return most;
}

Value Min(NativeCall& call)
{
    // The mirror of Max: no arguments give Infinity.
    double least = INFINITY;
    for (size_t i = 0; i < call.Arguments.size(); ++i) {
        const double n = call.Number(i);
        if (std::isnan(n)) return n;
        least = std::min(least, n);
    }
    return least;
}

// A number in [0, 1) from the movie's generator.
Value Random(NativeCall& call)
{
    // A power of two makes the division exact in a double, so a draw below Steps cannot round up
    // to 1.
    constexpr uint32_t Steps = 1u << 30;
    return static_cast<double>(call.Host.Random(Steps)) / Steps;
}

struct TFunction {
    const char* Name;
    NativeFunction Function;
};
constexpr TFunction Functions[] = {
    {"abs", Unary<Fabs>},   {"acos", Unary<Acos>}, {"asin", Unary<Asin>}, {"atan", Unary<Atan>},
    {"ceil", Unary<Ceil>},  {"cos", Unary<Cos>},   {"exp", Unary<Exp>},   {"floor", Unary<Floor>},
    {"log", Unary<Log>},    {"round", Unary<Round>},    {"sin", Unary<Sin>},   {"sqrt", Unary<Sqrt>},
    {"tan", Unary<Tan>},    {"atan2", Atan2},           {"pow", Pow},               {"max", Max},
    {"min", Min},                {"random", Random},
};

struct TConstant {
    const char* Name;
    double Number;
};
constexpr TConstant Constants[] = {
    {"E", std::numbers::e},         {"LN10", std::numbers::ln10},       {"LN2", std::numbers::ln2},
    {"LOG10E", std::numbers::log10e}, {"LOG2E", std::numbers::log2e},   {"PI", std::numbers::pi},
    {"SQRT1_2", std::numbers::sqrt2 / 2}, {"SQRT2", std::numbers::sqrt2},
};
}  // namespace

void InstallMathObject(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* math = DefineObject(heap, classes, globals, "Math");
    for (const TFunction& function : Functions) DefineNative(heap, classes, *math, function.Name, function.Function);
    for (const TConstant& constant : Constants) math->members[constant.Name] = constant.Number;
}

}  // namespace show::swf
