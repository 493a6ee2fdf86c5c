// The flash.filters classes: BitmapFilter and the filters made from it
// (DropShadowFilter, BlurFilter, GlowFilter, BevelFilter, GradientGlowFilter,
// GradientBevelFilter, ColorMatrixFilter, ConvolutionFilter). Each instance
// holds the filter the renderer draws; its properties are accessors on the
// class's prototype that read and write it the way the player keeps them
// (angles in degrees, colours of 24 bits, alphas in 255ths, sizes clamped).
// Also MovieClip's `filters` (copies in and out), `blendMode` (a name or
// a number in, its name out) and `cacheAsBitmap` (kept; it draws the same).
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/FilterGradientStops.h"
#include "swf/script/FilterObjects.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/MovieClipMethods.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

namespace show::swf {
namespace {

constexpr double DegreesPerRadian = 180 / std::numbers::pi;
// Upper limits for the number setters in Properties. The lower limit at each use is 0, and a
// quality ends up in the filter's pass count, which is a uint8_t.
constexpr double MaxBlur = 255, MaxStrength = 255, MaxQuality = 15;
constexpr size_t MaxGradientStops = MaxFilterGradientStops;
// The widest and tallest matrix that matrixX and matrixY accept is 15 by 15, so a list cut at 225
// numbers can still fill any size they allow.
constexpr size_t MaxConvolutionCells = 15 * 15;

// A value that is not finite gives the low end, and that includes positive infinity: a strength of
// Infinity becomes 0, not 255. The finite check comes first because std::clamp would hand a
// not-a-number straight through.
double Clamped(double value, double low, double high) { return std::isfinite(value) ? std::clamp(value, low, high) : low; }

// Alpha is left out of the number, since scripts read it through a property of its own.
double ColourNumber(Rgba c) { return double((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b); }
void SetColourNumber(Rgba& c, double number)
{
    // ToInt32 wraps numbers beyond 32 bits, and the byte casts then drop whatever lies above the
    // low 24. So 0x1FF8000 gives red 0xFF, green 0x80 and blue 0, and -1 gives white. The colour's
    // alpha stays as it was.
    const auto rgb = static_cast<uint32_t>(ToInt32(number));
    c.r = static_cast<uint8_t>(rgb >> 16), c.g = static_cast<uint8_t>(rgb >> 8), c.b = static_cast<uint8_t>(rgb);
}
double AlphaNumber(Rgba c) { return c.a / 255.0; }
void SetAlphaNumber(Rgba& c, double alpha) { c.a = static_cast<uint8_t>(Clamped(alpha, 0, 1) * 255); }

double AngleDegrees(const Filter& f) { return f.angle * DegreesPerRadian; }
// The filter keeps radians, so degrees exist only at the script's side. fmod keeps the sign of its
// input: 405 becomes 45 and -450 becomes -90, while 360 becomes 0. An angle that is not finite is
// kept as 0.
void SetAngleDegrees(Filter& f, double degrees) { f.angle = std::isfinite(degrees) ? std::fmod(degrees, 360) / DegreesPerRadian : 0; }

// The inner flag is tested first and wins, so onTop only tells "full" from "outer" when inner is
// false.
std::string_view BevelType(const Filter& f) { return f.inner ? "inner" : f.onTop ? "full" : "outer"; }
void SetBevelType(Filter& f, const std::string& type)
{
    // Each branch writes both flags, so nothing of the earlier type remains. Setting only one
    // would let a filter that was "inner" keep reading as "inner".
    if (type == "inner") f.inner = true, f.onTop = false;
    else if (type == "outer") f.inner = false, f.onTop = false;
    else f.inner = false, f.onTop = true;  // any other word (case counts) is "full"
}

// A property: how it reads from a filter and writes into one.
struct TFilterProperty {
    // The name is matched exactly by PropertyIndex. Both constructor arguments and accessors find
    // their entry through it.
    const char* name;
    // Plain function pointers, so the lambdas in the table must capture nothing; what they need
    // comes in through the call and the filter.
    Value (*read)(NativeCall&, const Filter&);
    void (*write)(NativeCall&, Filter&, const Value&);
};

double NumberOf(NativeCall& call, const Value& v) { return call.Interpreter.NumberOf(v, call.Depth); }
// What counts as true depends on the version the call runs under, so it is passed along with the
// value.
bool BoolOf(NativeCall& call, const Value& v) { return ToBool(v, call.Version); }

std::vector<double> NumbersOf(NativeCall& call, const Value& list, size_t most)
{
    std::vector<double> numbers;
    if (list.Kind() != ValueKind::Object) return numbers;
    for (const Value& element : call.ElementsOf(list)) {
        if (numbers.size() >= most) break;
        numbers.push_back(NumberOf(call, element));
    }
    return numbers;
}

// The numbers of any value with a length (a string's characters read as
// missing members: not numbers), at most `most` of them.
std::vector<double> LengthNumbersOf(NativeCall& call, const Value& list, size_t most)
{
    std::vector<double> numbers;
    for (const Value& element : call.ElementsOf(list)) {
        // The limit is tested before the conversion, so elements past it are never turned into
        // numbers.
        if (numbers.size() >= most) break;
        numbers.push_back(NumberOf(call, element));
    }
    return numbers;
}

// The gradient lists and the colour matrix use this to ignore an assignment of nothing and keep
// what they hold.
bool IsNullOrUndefined(const Value& v) { return v.Kind() == ValueKind::Undefined || v.Kind() == ValueKind::Null; }

// Each call builds a new array. A script that changes an element of the array it read changes
// nothing in the filter until it assigns the array back.
Value NumbersValue(NativeCall& call, const std::vector<double>& numbers)
{
    std::vector<Value> elements;
    for (double n : numbers) elements.emplace_back(n);
    return call.MakeArray(elements);
}

// The stops a gradient filter object has set aside (none for a call on no filter object).
std::vector<TSetAsideStop>* SetAsideStopsOf(NativeCall& call)
{
    // The pointer leads into the state owned by the object the call is on, so it is good only as
    // long as that object keeps that state.
    TFilterState* state = FilterStateOf(call.This);
    return state ? &state->setAsideStops : nullptr;
}

// One table serves all the classes, and some entries share a field: shadowColor and color both use
// the filter's color, as shadowAlpha and alpha do, except that a convolution filter's color and
// alpha go to defaultColor. Quality and the matrix sizes pass through ToInt32 before they are
// clamped, so a quality of 3.9 is 3, 20 is 15 and -1 is 0. Names must be unique, because a lookup
// stops at the first match.
const TFilterProperty Properties[] = {
    {"distance", [](NativeCall&, const Filter& f) { return Value(f.distance); },
     [](NativeCall& c, Filter& f, const Value& v) { f.distance = Clamped(NumberOf(c, v), -1e6, 1e6); }},
    {"angle", [](NativeCall&, const Filter& f) { return Value(AngleDegrees(f)); },
     [](NativeCall& c, Filter& f, const Value& v) { SetAngleDegrees(f, NumberOf(c, v)); }},
    {"color", [](NativeCall&, const Filter& f) { return Value(ColourNumber(f.kind == Filter::Kind::Convolution ? f.defaultColor : f.color)); },
     [](NativeCall& c, Filter& f, const Value& v) { SetColourNumber(f.kind == Filter::Kind::Convolution ? f.defaultColor : f.color, NumberOf(c, v)); }},
    {"alpha", [](NativeCall&, const Filter& f) { return Value(AlphaNumber(f.kind == Filter::Kind::Convolution ? f.defaultColor : f.color)); },
     [](NativeCall& c, Filter& f, const Value& v) { SetAlphaNumber(f.kind == Filter::Kind::Convolution ? f.defaultColor : f.color, NumberOf(c, v)); }},
    {"blurX", [](NativeCall&, const Filter& f) { return Value(f.blurX); },
     [](NativeCall& c, Filter& f, const Value& v) { f.blurX = Clamped(NumberOf(c, v), 0, MaxBlur); }},
    {"blurY", [](NativeCall&, const Filter& f) { return Value(f.blurY); },
     [](NativeCall& c, Filter& f, const Value& v) { f.blurY = Clamped(NumberOf(c, v), 0, MaxBlur); }},
    {"strength", [](NativeCall&, const Filter& f) { return Value(f.strength); },
     [](NativeCall& c, Filter& f, const Value& v) { f.strength = Clamped(NumberOf(c, v), 0, MaxStrength); }},
    {"quality", [](NativeCall&, const Filter& f) { return Value(double(f.passes)); },
     [](NativeCall& c, Filter& f, const Value& v) { f.passes = static_cast<uint8_t>(Clamped(ToInt32(NumberOf(c, v)), 0, MaxQuality)); }},
    {"inner", [](NativeCall&, const Filter& f) { return Value(f.inner); },
     [](NativeCall& c, Filter& f, const Value& v) { f.inner = BoolOf(c, v); }},
    {"knockout", [](NativeCall&, const Filter& f) { return Value(f.knockout); },
     [](NativeCall& c, Filter& f, const Value& v) { f.knockout = BoolOf(c, v); }},
    {"hideObject", [](NativeCall&, const Filter& f) { return Value(f.hideObject); },
     [](NativeCall& c, Filter& f, const Value& v) { f.hideObject = BoolOf(c, v); }},
    {"highlightColor", [](NativeCall&, const Filter& f) { return Value(ColourNumber(f.highlight)); },
     [](NativeCall& c, Filter& f, const Value& v) { SetColourNumber(f.highlight, NumberOf(c, v)); }},
    {"highlightAlpha", [](NativeCall&, const Filter& f) { return Value(AlphaNumber(f.highlight)); },
     [](NativeCall& c, Filter& f, const Value& v) { SetAlphaNumber(f.highlight, NumberOf(c, v)); }},
    {"shadowColor", [](NativeCall&, const Filter& f) { return Value(ColourNumber(f.color)); },
     [](NativeCall& c, Filter& f, const Value& v) { SetColourNumber(f.color, NumberOf(c, v)); }},
    {"shadowAlpha", [](NativeCall&, const Filter& f) { return Value(AlphaNumber(f.color)); },
     [](NativeCall& c, Filter& f, const Value& v) { SetAlphaNumber(f.color, NumberOf(c, v)); }},
    {"type", [](NativeCall&, const Filter& f) { return Value(std::string(BevelType(f))); },
     [](NativeCall& c, Filter& f, const Value& v) { SetBevelType(f, c.Interpreter.TextOf(v, c.Depth)); }},
    {"colors",
     [](NativeCall& c, const Filter& f) {
         // A stop's colour and alpha sit in one Rgba, but scripts see them as two lists; this one
         // gives the 24-bit parts and `alphas` the rest, both in stop order.
         std::vector<double> numbers;
         for (const Rgba& colour : f.gradientColors) numbers.push_back(ColourNumber(colour));
         return NumbersValue(c, numbers);
     },
     [](NativeCall& c, Filter& f, const Value& v) {
         // Colours and ratios hand over the object's set-aside stops along with the new numbers.
         // The `alphas` setter works on the filter alone.
         if (!IsNullOrUndefined(v)) SetStopColours(f, SetAsideStopsOf(c), LengthNumbersOf(c, v, MaxGradientStops));
     }},
    {"alphas",
     [](NativeCall& c, const Filter& f) {
         std::vector<double> numbers;
         for (const Rgba& colour : f.gradientColors) numbers.push_back(AlphaNumber(colour));
         return NumbersValue(c, numbers);
     },
     [](NativeCall& c, Filter& f, const Value& v) {
         if (!IsNullOrUndefined(v)) SetStopAlphas(f, LengthNumbersOf(c, v, MaxGradientStops));
     }},
    {"ratios",
     [](NativeCall& c, const Filter& f) {
         // The ratios are widened from their stored type to double, as NumbersValue takes only
         // doubles.
         return NumbersValue(c, std::vector<double>(f.gradientRatios.begin(), f.gradientRatios.end()));
     },
     [](NativeCall& c, Filter& f, const Value& v) {
         if (!IsNullOrUndefined(v)) SetStopRatios(f, SetAsideStopsOf(c), LengthNumbersOf(c, v, MaxGradientStops));
     }},
    {"matrix",
     [](NativeCall& c, const Filter& f) {
         // Two classes share the name `matrix` but store it apart: the colour matrix in an array
         // of fixed size, the convolution matrix in a vector that can grow. The filter's kind
         // picks which one is meant, here and in the setter.
         if (f.kind == Filter::Kind::ColorMatrix)
             return NumbersValue(c, std::vector<double>(f.colorMatrix.begin(), f.colorMatrix.end()));
         return NumbersValue(c, std::vector<double>(f.matrix.begin(), f.matrix.end()));
     },
     [](NativeCall& c, Filter& f, const Value& v) {
         // A colour matrix keeps its cells when given nothing, and takes a
         // missing or non-numeric cell as not a number; a convolution matrix
         // takes as many cells as it is given, at least its size's.
         if (f.kind == Filter::Kind::ColorMatrix) {
             if (IsNullOrUndefined(v)) return;
             // Asking for no more numbers than the matrix has cells is what keeps the copying loop
             // below within the array.
             const auto numbers = LengthNumbersOf(c, v, f.colorMatrix.size());
             // The fill comes before the copy, so a short list leaves no old cells behind: two
             // numbers set cells 0 and 1, and the rest are not a number.
             f.colorMatrix.fill(std::numeric_limits<float>::quiet_NaN());
             for (size_t i = 0; i < numbers.size(); ++i) f.colorMatrix[i] = float(numbers[i]);
             return;
         }
         const auto numbers = LengthNumbersOf(c, v, MaxConvolutionCells);
         // Old cells are dropped and the new ones padded with zeros up to matrixX times matrixY.
         // For a 3 by 3 filter, 4 numbers give 9 cells with the last five 0, and 12 numbers give
         // 12 cells.
         f.matrix.assign(std::max(numbers.size(), size_t(f.matrixX) * f.matrixY), 0.0f);
         for (size_t i = 0; i < numbers.size(); ++i) f.matrix[i] = float(numbers[i]);
     }},
    {"matrixX", [](NativeCall&, const Filter& f) { return Value(double(f.matrixX)); },
     [](NativeCall& c, Filter& f, const Value& v) {
         f.matrixX = static_cast<uint8_t>(Clamped(ToInt32(NumberOf(c, v)), 0, 15));
         // The vector only grows, so it holds at least matrixX times matrixY cells whichever size
         // is set first. Going from 3 by 3 to 5 by 3 adds six zeros at the end, and the nine old
         // values stay at their indexes; going down to 2 by 3 keeps all nine.
         f.matrix.resize(std::max(f.matrix.size(), size_t(f.matrixX) * f.matrixY), 0.0f);
     }},
    {"matrixY", [](NativeCall&, const Filter& f) { return Value(double(f.matrixY)); },
     [](NativeCall& c, Filter& f, const Value& v) {
         f.matrixY = static_cast<uint8_t>(Clamped(ToInt32(NumberOf(c, v)), 0, 15));
         // Same rule as for matrixX: the product is taken with the new height, so this must follow
         // the assignment above.
         f.matrix.resize(std::max(f.matrix.size(), size_t(f.matrixX) * f.matrixY), 0.0f);
     }},
    {"divisor", [](NativeCall&, const Filter& f) { return Value(double(f.divisor)); },
     [](NativeCall& c, Filter& f, const Value& v) { f.divisor = float(Clamped(NumberOf(c, v), -1e9, 1e9)); }},
    {"bias", [](NativeCall&, const Filter& f) { return Value(double(f.bias)); },
     [](NativeCall& c, Filter& f, const Value& v) { f.bias = float(Clamped(NumberOf(c, v), -1e9, 1e9)); }},
    {"preserveAlpha", [](NativeCall&, const Filter& f) { return Value(f.preserveAlpha); },
     [](NativeCall& c, Filter& f, const Value& v) { f.preserveAlpha = BoolOf(c, v); }},
    {"clamp", [](NativeCall&, const Filter& f) { return Value(f.clamp); },
     [](NativeCall& c, Filter& f, const Value& v) { f.clamp = BoolOf(c, v); }},
};

// Also the answer PropertyIndex gives for a name that is not in the table, so callers compare with
// it before they index.
constexpr size_t PropertyCount = std::size(Properties);

size_t PropertyIndex(std::string_view name)
{
    for (size_t i = 0; i < PropertyCount; ++i)
        if (name == Properties[i].name) return i;
    return PropertyCount;
}

// The index is a template argument because a native function receives nothing but the call. Each
// property thus gets a getter of its own with its table entry built in.
template <size_t Index>
Value GetProperty(NativeCall& call)
{
    const Filter* filter = FilterOf(Value(call.ThisObject()));
    // The accessor can be reached on an object that holds no filter, such as the prototype itself,
    // and then gives an empty Value.
    return filter ? Properties[Index].read(call, *filter) : Value();
}

template <size_t Index>
Value SetProperty(NativeCall& call)
{
    // This changes only the filter inside the script's object. A clip holds copies, so it keeps
    // its old look until the object is assigned to its `filters` again.
    if (Filter* filter = FilterOf(Value(call.ThisObject()))) Properties[Index].write(call, *filter, call.Arg(0));
    return Value();
}

template <size_t... Index>
constexpr std::array<std::pair<NativeFunction, NativeFunction>, PropertyCount> MakeAccessors(std::index_sequence<Index...>)
{
    // The pack expands in index order, so the pair at position i belongs to Properties[i].
    return {std::pair<NativeFunction, NativeFunction>{GetProperty<Index>, SetProperty<Index>}...};
}

// Same length and order as Properties, so one index from PropertyIndex serves both tables.
const auto Accessors = MakeAccessors(std::make_index_sequence<PropertyCount>{});

// A class: its name, the kind of filter it makes, its properties in the
// order its constructor takes them, and its defaults.
struct TFilterClass {
    const char* name;
    Filter::Kind kind;
    // Position here is position in the constructor call. Each name has to be spelled as in
    // Properties, since a name not found there is passed over without an error.
    std::vector<const char*> arguments;
    // A function and not a stored filter, so each construction starts from a fresh one.
    Filter (*defaults)();
};

// Fields other than the kind keep the initial values Filter gives itself; the lambdas in the class
// list then change those where a class differs.
Filter Defaults(Filter::Kind kind)
{
    Filter f;
    f.kind = kind;
    return f;
}

const std::vector<TFilterClass>& FilterClassList()
{
    // Built on the first call and never changed after, so the entry pointers that ClassOfKind and
    // ClassNamed return stay valid for the rest of the program.
    static const std::vector<TFilterClass> Classes = {
        {"DropShadowFilter", Filter::Kind::DropShadow,
         {"distance", "angle", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout", "hideObject"},
         [] { return Defaults(Filter::Kind::DropShadow); }},
        {"BlurFilter", Filter::Kind::Blur, {"blurX", "blurY", "quality"}, [] { return Defaults(Filter::Kind::Blur); }},
        {"GlowFilter", Filter::Kind::Glow,
         {"color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout"},
         [] {
             Filter f = Defaults(Filter::Kind::Glow);
             // Opaque red: a new glow reads back a color of 0xFF0000 and an alpha of 1.
             f.color = {255, 0, 0, 255};
             f.blurX = f.blurY = 6;
             f.strength = 2;
             // GlowFilter has neither a constructor argument nor an accessor for distance, so
             // scripts cannot move it from this 0.
             f.distance = 0;
             return f;
         }},
        {"BevelFilter", Filter::Kind::Bevel,
         {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha", "blurX", "blurY",
          "strength", "quality", "type", "knockout"},
         [] {
             Filter f = Defaults(Filter::Kind::Bevel);
             // Makes `type` read as "inner" when the constructor is given none, whatever onTop
             // starts as. The gradient bevel below does the same.
             f.inner = true;
             return f;
         }},
        {"GradientGlowFilter", Filter::Kind::GradientGlow,
         {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "strength", "quality", "type", "knockout"},
         [] {
             Filter f = Defaults(Filter::Kind::GradientGlow);
             f.inner = true;  // as the player reads one made without arguments back
             return f;
         }},
        {"GradientBevelFilter", Filter::Kind::GradientBevel,
         {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "strength", "quality", "type", "knockout"},
         [] {
             Filter f = Defaults(Filter::Kind::GradientBevel);
             f.inner = true;
             return f;
         }},
        {"ColorMatrixFilter", Filter::Kind::ColorMatrix, {"matrix"}, [] { return Defaults(Filter::Kind::ColorMatrix); }},
        {"ConvolutionFilter", Filter::Kind::Convolution,
         {"matrixX", "matrixY", "matrix", "divisor", "bias", "preserveAlpha", "clamp", "color", "alpha"},
         [] { return Defaults(Filter::Kind::Convolution); }},
    };
    return Classes;
}

const TFilterClass* ClassOfKind(Filter::Kind kind)
{
    // A displacement map has no entry in this list, so its kind gives null here; FilterListOf
    // deals with that kind before it asks.
    for (const auto& entry : FilterClassList())
        if (entry.kind == kind) return &entry;
    return nullptr;
}

// The order for-in gives a class's properties in, where it is not the
// constructor's argument order.
const std::vector<const char*>& ListedProperties(const TFilterClass& entry)
{
    // This also decides which accessors a class gets, since InstallFilterClasses goes by these
    // names: a property added to a constructor's arguments must be added here too, if its class is
    // listed, or scripts cannot read it.
    static const std::vector<std::pair<Filter::Kind, std::vector<const char*>>> Listings = {
        {Filter::Kind::DropShadow,
         {"distance", "angle", "color", "alpha", "quality", "inner", "knockout", "blurX", "blurY", "strength", "hideObject"}},
        {Filter::Kind::Glow, {"color", "alpha", "quality", "inner", "knockout", "blurX", "blurY", "strength"}},
        {Filter::Kind::Bevel,
         {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha", "quality", "strength",
          "knockout", "blurX", "blurY", "type"}},
        {Filter::Kind::GradientGlow,
         {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality", "strength", "knockout", "type"}},
        {Filter::Kind::GradientBevel,
         {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality", "strength", "knockout", "type"}},
    };
    for (const auto& [kind, names] : Listings)
        if (kind == entry.kind) return names;
    // Blur, colour matrix and convolution filters come here. The reference points into the entry,
    // so the entry must outlive it, as those of FilterClassList do.
    return entry.arguments;
}

const TFilterClass* ClassNamed(std::string_view name)
{
    for (const auto& entry : FilterClassList())
        if (name == entry.name) return &entry;
    return nullptr;
}

// Which class a constructor call is for: the name the constructor was defined under.
Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    // Called as a plain function, without `new`, it makes nothing and returns an empty Value.
    if (!call.Constructing || made == nullptr || call.Callee == nullptr) return Value();
    // All the classes in the list share this one native function. The constructor object that was
    // called is what tells them apart, through the member InstallFilterClasses puts on it.
    const Value name = call.Callee->members.find("_filterClass") != call.Callee->members.end()
                           ? call.Callee->members.find("_filterClass")->second
                           : Value();
    const TFilterClass* entry = ClassNamed(call.Interpreter.TextOf(name, call.Depth));
    // With no known class name the object is returned as it is, with no filter in it.
    if (!entry) return Value(made);
    auto state = std::make_unique<TFilterState>();
    // Taken before the pointer is moved away. The move changes the owner but not the address, so
    // the reference still reaches the state once the object owns it.
    TFilterState& kept = *state;
    kept.filter = entry->defaults();
    made->state = std::move(state);  // before the arguments: a gradient's stops keep what they set aside
    // Arguments are applied from left to right through the same writers as the properties, so they
    // get the same clamping. The order counts for a convolution filter, whose matrix is padded to
    // the size the two arguments before it have set. Surplus arguments are ignored.
    for (size_t i = 0; i < entry->arguments.size() && i < call.Arguments.size(); ++i) {
        // Undefined keeps the default, so new BlurFilter(undefined, 8) sets only blurY. Null is
        // not skipped: it goes to the property's writer, which may convert it or ignore it.
        if (call.Arguments[i].IsUndefined()) continue;
        const size_t index = PropertyIndex(entry->arguments[i]);
        if (index < PropertyCount) Properties[index].write(call, kept.filter, call.Arguments[i]);
    }
    return Value(made);
}

// The prototype scripts see for a filter class now (flash.filters.NAME.prototype).
ScriptObject* PrototypeOf(NativeCall& call, const char* className)
{
    ActionInterpreter& script = call.Interpreter;
    // Looked up by name at each call and not remembered, so a prototype that a script has put in
    // place of the first one is the one used.
    const Value flash = script.ReadVariable(call.Host.Root(), "flash");
    const Value prototype = script.MemberOf(script.MemberOf(script.MemberOf(flash, "filters"), className), "prototype");
    // Null when what scripts have left there is not an object.
    return prototype.Kind() == ValueKind::Object ? prototype.AsObject() : nullptr;
}

Value MakeFilterObject(NativeCall& call, const Filter& filter, ScriptObject* prototype)
{
    ScriptObject* made = call.Make(prototype);
    auto state = std::make_unique<TFilterState>();
    // The filter is copied, so the new object and its source can change apart. Stops the source
    // had set aside are not carried over.
    state->filter = filter;
    made->state = std::move(state);
    return Value(made);
}

Value Clone(NativeCall& call)
{
    const Filter* filter = FilterOf(Value(call.ThisObject()));
    if (!filter) return Value();
    // The prototype comes from the object itself and not from its class name, so a clone keeps any
    // prototype a script gave the original. Only the filter is copied, not other members set on
    // the object.
    return MakeFilterObject(call, *filter, call.ThisObject()->prototype);
}

Value GetFilters(NativeCall& call)
{
    const auto self = ThisClip(call);
    // Each read makes new filter objects, so setting a property on an element of clip.filters
    // changes a copy. Called on something that is no clip, it gives an empty array.
    return self ? FilterListOf(call, *self) : call.MakeArray({});
}

Value SetFilters(NativeCall& call)
{
    if (const auto self = ThisClip(call)) SetFilterList(call, *self, call.Arg(0));
    return Value();
}

// The names scripts give blend modes, by the format's number from 1.
constexpr std::array<const char*, LastBlendMode> BlendModeNames = {
    "normal", "layer",    "multiply", "screen", "lighten", "darken",  "difference",
    "add",    "subtract", "invert",   "alpha",  "erase",   "overlay", "hardlight",
};

Value GetBlendMode(NativeCall& call)
{
    const auto self = ThisClip(call);
    const BlendMode mode = self ? call.Host.ClipBlendMode(*self) : BlendMode::Normal;
    // Modes count from 1 and the names from 0: mode 3 is at index 2, "multiply".
    return Value(BlendModeNames[static_cast<size_t>(mode) - 1]);
}

// A mode's name or number; anything else leaves the mode as it is.
Value SetBlendMode(NativeCall& call)
{
    const auto self = ThisClip(call);
    if (!self) return Value();
    const Value mode = call.Arg(0);
    if (mode.Kind() == ValueKind::Number) {
        const double number = mode.AsNumber();
        // The range is checked before the cast, as converting a double that does not fit an int is
        // undefined. The fraction is then cut off: 3.7 sets mode 3, while 0.5 lies below 1 and
        // changes nothing.
        if (std::isfinite(number) && number >= 1 && number <= LastBlendMode)
            call.Host.SetClipBlendMode(*self, BlendModeFromNumber(static_cast<int>(number)));
        return Value();
    }
    // Other kinds are not turned into text first, so an object that would print as "multiply" has
    // no effect.
    if (mode.Kind() != ValueKind::String) return Value();
    const std::string name = call.Interpreter.TextOf(mode, call.Depth);
    // The match is exact, case included. A name at index i stands for mode i + 1, the reverse of
    // the step in GetBlendMode.
    for (size_t i = 0; i < BlendModeNames.size(); ++i)
        if (name == BlendModeNames[i]) call.Host.SetClipBlendMode(*self, static_cast<BlendMode>(i + 1));
    return Value();
}

// False until a script sets it; anything set is kept as its truth.
Value GetCacheAsBitmap(NativeCall& call)
{
    const auto self = ThisClip(call);
    // The clip is tested first, so the host is asked only when there is one; otherwise the answer
    // is false.
    return Value(self && call.Host.ClipCacheAsBitmap(*self));
}

Value SetCacheAsBitmap(NativeCall& call)
{
    if (const auto self = ThisClip(call)) call.Host.SetClipCacheAsBitmap(*self, ToBool(call.Arg(0), call.Version));
    return Value();
}

// Puts no filter state on the object, so a bare BitmapFilter carries no filter to draw.
Value ConstructBitmapFilter(NativeCall& call) { return Value(call.ThisObject()); }
// The base class has no filter to copy. The classes made from it have a `clone` on their own
// prototypes, which is found before this one.
Value CloneNothing(NativeCall&) { return Value(); }

}  // namespace

Value FilterListOf(NativeCall& call, ClipRef clip)
{
    std::vector<Value> elements;
    for (const Filter& filter : call.Host.ClipFilters(clip)) {
        // Displacement map objects are made by a function of their own and are not in the class
        // list, so they are taken out before the lookup by kind.
        if (filter.kind == Filter::Kind::DisplacementMap) {
            elements.push_back(MakeDisplacementMapFilterObject(call, filter, PrototypeOf(call, "DisplacementMapFilter")));
            continue;
        }
        const TFilterClass* entry = ClassOfKind(filter.kind);
        // A kind without a class still gets an object, with a null prototype, so the array has one
        // element for each of the clip's filters, in the clip's order.
        elements.push_back(MakeFilterObject(call, filter, entry ? PrototypeOf(call, entry->name) : nullptr));
    }
    return call.MakeArray(elements);
}

// An array's filter objects are copied in; anything else in it is left out.
void SetFilterList(NativeCall& call, ClipRef clip, const Value& list)
{
    std::vector<Filter> filters;
    if (list.Kind() == ValueKind::Object) {
        for (const Value& element : call.ElementsOf(list)) {
            // The limit counts filters kept, not elements looked at, so entries that are no
            // filters use up none of it.
            if (filters.size() >= MaxFilters) break;
            if (const Filter* filter = FilterOfObject(element)) filters.push_back(*filter);
        }
    }
    // The new list replaces the old one whole. A value that is no object, or an array without
    // filters, therefore clears the clip's filters.
    call.Host.SetClipFilters(clip, std::move(filters));
}

const Filter* FilterOfObject(const Value& value)
{
    TFilterState* state = FilterStateOf(value);
    if (!state) return nullptr;
    // Runs before the filter is handed out, so SetFilterList copies it as it stands after the
    // refresh. The pointer returned leads into the object's own state.
    state->Refresh();
    return &state->filter;
}

void InstallFilterClasses(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    // The inner call yields `flash`, inside which `filters` is then found or made.
    ScriptObject& package = PackageOf(heap, classes, PackageOf(heap, classes, globals, "flash"), "filters");
    ScriptObject* base = heap.Make();
    // Lookups on an instance go from its class's prototype to this base and on to Object's, so the
    // object prototype has to be set up before this function runs.
    base->prototype = classes.ObjectPrototype;
    DefineClass(heap, classes, package, "BitmapFilter", ConstructBitmapFilter, base);
    DefineNative(heap, classes, *base, "clone", CloneNothing);
    for (const TFilterClass& entry : FilterClassList()) {
        ScriptObject* prototype = heap.Make();
        prototype->prototype = base;
        ScriptObject* constructor = DefineClass(heap, classes, package, entry.name, Construct, prototype);
        // Has to equal the entry's name exactly, because Construct finds the class by this text.
        constructor->members["_filterClass"] = Value(std::string(entry.name));
        // Keeps the marker out of for-in and stops scripts from deleting it, which would leave the
        // constructor unable to tell its class.
        constructor->flags["_filterClass"] = DontEnum | DontDelete;
        for (const char* name : ListedProperties(entry)) {
            const size_t index = PropertyIndex(name);
            if (index >= PropertyCount) continue;
            // Accessors live on the prototype and not on each instance; the getter and setter find
            // the filter through the object they are called on.
            prototype->accessors[name] = Accessor{Value(MakeNativeFunction(heap, classes, Accessors[index].first)),
                                                  Value(MakeNativeFunction(heap, classes, Accessors[index].second))};
        }
        // The player lists clone with the properties, after them.
        DefineNative(heap, classes, *prototype, "clone", Clone);
        // With its flags entry gone, nothing marks `clone` as hidden from for-in.
        prototype->flags.erase("clone");
    }
    // The MovieClip prototype must exist by now, as it is used without a test for null.
    ScriptObject& clips = *classes.MovieClipPrototype;
    clips.accessors["filters"] = Accessor{Value(MakeNativeFunction(heap, classes, GetFilters)),
                                          Value(MakeNativeFunction(heap, classes, SetFilters))};
    // Unlike the filter classes' properties, the three added to clips are hidden from for-in, so a
    // script that lists a clip's members does not meet them.
    clips.flags["filters"] = DontEnum | DontDelete;
    clips.accessors["blendMode"] = Accessor{Value(MakeNativeFunction(heap, classes, GetBlendMode)),
                                            Value(MakeNativeFunction(heap, classes, SetBlendMode))};
    clips.flags["blendMode"] = DontEnum | DontDelete;
    clips.accessors["cacheAsBitmap"] = Accessor{Value(MakeNativeFunction(heap, classes, GetCacheAsBitmap)),
                                                Value(MakeNativeFunction(heap, classes, SetCacheAsBitmap))};
    clips.flags["cacheAsBitmap"] = DontEnum | DontDelete;
}

}  // namespace show::swf
