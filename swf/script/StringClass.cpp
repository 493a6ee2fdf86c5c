// String: the conversion function, String.fromCharCode, and the methods a
// string value reaches through the prototype: charAt, charCodeAt, indexOf,
// lastIndexOf, substr, substring, slice, split, toUpperCase, toLowerCase,
// concat, toString and valueOf. Positions count UTF-16 units.
#include "swf/ActionInterpreter.h"
#include "swf/script/BoxedPrimitive.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"
#include "swf/script/Utf16.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <locale.h>
#include <span>
#include <wctype.h>

namespace show::swf {

namespace {
std::string This(NativeCall& call)
{
    if (const Value* text = PrimitiveOf(call.This, ValueKind::String)) return text->AsString();
    return call.Interpreter.TextOf(call.This, call.Depth + 1);
}

// A position clamped into 0..length (NaN as 0).
size_t Clamped(double at, size_t length)
{
    if (std::isnan(at) || at < 0) return 0;
    return static_cast<size_t>(std::min(std::trunc(at), static_cast<double>(length)));
}

// A position as slice and substr read it: negative counts from the end.
size_t FromEnd(double at, size_t length)
{
    if (std::isnan(at)) return 0;
    at = std::trunc(at);
    if (at < 0) at = std::max(0.0, static_cast<double>(length) + at);
    return static_cast<size_t>(std::min(at, static_cast<double>(length)));
}

// Called: the conversion; with `new`: the object made holds it.
Value Convert(NativeCall& call)
{
    Value text(call.Arguments.empty() ? std::string() : call.Text(0));
    if (call.Constructing && call.ThisObject() != nullptr) Box(*call.ThisObject(), text);
    return text;
}

// The text `this` is, in units.
std::u16string Units(NativeCall& call) { return ToUnits(This(call), call.Version); }
std::u16string UnitsOf(NativeCall& call, size_t index) { return ToUnits(call.Text(index), call.Version); }
Value Text(const std::u16string& units, const NativeCall& call) { return Value(FromUnits(units, call.Version)); }

Value FromCharCode(NativeCall& call)
{
    // A code of 0 (NaN reads as 0) ends the string: the reference's strings end at their first NUL.
    std::u16string units;
    for (size_t i = 0; i < call.Arguments.size(); ++i) {
        const double code = std::fmod(std::trunc(call.Number(i)), 65536.0);
        const auto unit = static_cast<char16_t>(std::isnan(code) ? 0 : code < 0 ? code + 65536 : code);
        if (unit == 0) break;
        units.push_back(unit);
    }
    return Text(units, call);
}

Value CharAt(NativeCall& call)
{
    const std::u16string text = Units(call);
    const double at = ToInt32(call.Number(0));  // positions wrap as 32-bit integers
    if (std::isnan(at) || at < 0 || at >= static_cast<double>(text.size())) return Value(std::string());
    return Text(text.substr(static_cast<size_t>(at), 1), call);
}

Value CharCodeAt(NativeCall& call)
{
    const std::u16string text = Units(call);
    const double at = ToInt32(call.Number(0));  // positions wrap as 32-bit integers
    if (std::isnan(at) || at < 0 || at >= static_cast<double>(text.size())) return std::nan("");
    return static_cast<double>(text[static_cast<size_t>(at)]);
}

// indexOf(text, from): from wraps as a 32-bit integer, below 0 is 0; past
// the end nothing is found. Without arguments: undefined.
Value IndexOf(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::u16string text = Units(call);
    const double from = call.Arg(1).IsUndefined() ? 0 : std::max(0.0, static_cast<double>(ToInt32(call.Number(1))));
    if (from > static_cast<double>(text.size())) return -1.0;
    const size_t found = text.find(UnitsOf(call, 0), static_cast<size_t>(from));
    return found == std::u16string::npos ? -1.0 : static_cast<double>(found);
}

// lastIndexOf(text, from): from wraps as a 32-bit integer; below 0 nothing
// is found; undefined is the end.
Value LastIndexOf(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::u16string text = Units(call);
    size_t from = std::u16string::npos;
    if (!call.Arg(0).IsUndefined() && !call.Arg(1).IsUndefined()) {
        const int32_t at = ToInt32(call.Number(1));
        if (at < 0) return -1.0;
        from = static_cast<size_t>(at);
    }
    const size_t found = text.rfind(UnitsOf(call, 0), from);
    return found == std::u16string::npos ? -1.0 : static_cast<double>(found);
}

// substr(start, count) (positions wrap as 32-bit integers): a negative start counts from the end; a negative
// count is counted back from the end too, and gives nothing when that
// reaches the end.
Value Substr(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::u16string text = Units(call);
    const double length = static_cast<double>(text.size());
    const size_t from = FromEnd(ToInt32(call.Number(0)), text.size());
    double count = call.Arg(1).IsUndefined() ? length : ToInt32(call.Number(1));
    if (count < 0) {
        count += length;
        if (static_cast<double>(from) + count >= length) return Value(std::string());
    }
    if (!(count > 0)) return Value(std::string());
    return Text(text.substr(from, static_cast<size_t>(std::min(count, length))), call);
}

Value Substring(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::u16string text = Units(call);
    size_t from = Clamped(ToInt32(call.Number(0)), text.size());
    size_t to = call.Arg(1).IsUndefined() ? text.size() : Clamped(ToInt32(call.Number(1)), text.size());
    if (from > to) std::swap(from, to);
    return Text(text.substr(from, to - from), call);
}

Value Slice(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::u16string text = Units(call);
    const size_t from = FromEnd(ToInt32(call.Number(0)), text.size());
    const size_t to = call.Arg(1).IsUndefined() ? text.size() : FromEnd(ToInt32(call.Number(1)), text.size());
    return from < to ? Text(text.substr(from, to - from), call) : Value(std::string());
}

Value Split(NativeCall& call)
{
    const std::u16string text = Units(call);
    std::vector<std::u16string> parts;
    if (call.Arg(0).IsUndefined()) {
        parts.push_back(text);
    } else {
        const std::u16string separator = UnitsOf(call, 0);
        if (separator.empty()) {
            for (const char16_t c : text) parts.emplace_back(1, c);
        } else {
            size_t from = 0;
            for (size_t at; (at = text.find(separator, from)) != std::u16string::npos; from = at + separator.size())
                parts.push_back(text.substr(from, at - from));
            parts.push_back(text.substr(from));
        }
    }
    // A limit, when given, keeps that many parts.
    if (!call.Arg(0).IsUndefined() && !call.Arg(1).IsUndefined()) {
        const double limit = std::max(0.0, std::trunc(call.Number(1)));
        if (limit < static_cast<double>(parts.size())) parts.resize(static_cast<size_t>(limit));
    }
    std::vector<Value> elements;
    for (const std::u16string& part : parts) elements.push_back(Text(part, call));
    return call.MakeArray(elements);
}

// The case mappings scripts see: the C library's Unicode tables (the
// C.UTF-8 locale, part of every system's C library), with the few places where
// the reference keeps older tables: Georgian capitals lower to the Mkhedruli
// letters (which have no capitals), the unassigned Greek U+03A2 pairs with the
// final sigma, and the lunate sigma uppers to sigma. Without the locale, the
// ASCII letters alone change.
struct CaseException {
    char16_t from, to;
};
constexpr CaseException LowerExceptions[] = {{0x03A2, 0x03C2}};
constexpr CaseException UpperExceptions[] = {{0x03C2, 0x03A2}, {0x03F2, 0x03A3}};

char16_t ChangeCase(char16_t c, bool upper)
{
    if (c < 0x80) {
        if (upper && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
        if (!upper && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
        return c;
    }
    const std::span<const CaseException> exceptions = upper ? std::span<const CaseException>(UpperExceptions)
                                                            : std::span<const CaseException>(LowerExceptions);
    for (const CaseException& exception : exceptions)
        if (exception.from == c) return exception.to;
    if (c >= 0x10A0 && c <= 0x10C5) return upper ? c : static_cast<char16_t>(c + 0x30);
    if (c >= 0x10D0 && c <= 0x10FF) return c;
    if (c >= 0xD800 && c < 0xE000) return c;  // halves of a pair are no letters
    // Made once, the first time a script changes case, and kept for the run.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (unicode == static_cast<locale_t>(nullptr)) return c;
    const wint_t mapped = upper ? towupper_l(c, unicode) : towlower_l(c, unicode);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

Value ToUpper(NativeCall& call)
{
    std::u16string text = Units(call);
    for (char16_t& c : text) c = ChangeCase(c, true);
    return Text(text, call);
}

Value ToLower(NativeCall& call)
{
    std::u16string text = Units(call);
    for (char16_t& c : text) c = ChangeCase(c, false);
    return Text(text, call);
}

Value Concat(NativeCall& call)
{
    std::string text = This(call);
    for (size_t i = 0; i < call.Arguments.size(); ++i) text += call.Text(i);
    return Value(text);
}

Value Itself(NativeCall& call) { return Value(This(call)); }

struct TMethod {
    const char* Name;
    NativeFunction Function;
};
constexpr TMethod Methods[] = {
    {"charAt", CharAt},   {"charCodeAt", CharCodeAt}, {"indexOf", IndexOf},         {"lastIndexOf", LastIndexOf},
    {"substr", Substr},   {"substring", Substring},   {"slice", Slice},             {"split", Split},
    {"toUpperCase", ToUpper}, {"toLowerCase", ToLower}, {"concat", Concat},         {"toString", Itself},
    {"valueOf", Itself},
};
}  // namespace

void InstallStringClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& prototype = *classes.StringPrototype;
    ScriptObject* constructor = DefineClass(heap, classes, globals, "String", Convert, &prototype);
    DefineNative(heap, classes, *constructor, "fromCharCode", FromCharCode);
    for (const TMethod& method : Methods) DefineNative(heap, classes, prototype, method.Name, method.Function);
}

}  // namespace show::swf
