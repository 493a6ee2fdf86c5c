// String: the conversion function, String.fromCharCode, and the methods a
// string value reaches through the prototype: charAt, charCodeAt, indexOf,
// lastIndexOf, substr, substring, slice, split, toUpperCase, toLowerCase,
// concat, toString and valueOf. Positions count bytes.
#include "swf/ActionInterpreter.h"
#include "swf/script/BoxedPrimitive.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cctype>
#include <cmath>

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

Value FromCharCode(NativeCall& call)
{
    std::string text;
    for (size_t i = 0; i < call.Arguments.size(); ++i) {
        const auto code = static_cast<uint32_t>(static_cast<uint16_t>(std::fmod(std::trunc(call.Number(i)), 65536.0)));
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return Value(text);
}

Value CharAt(NativeCall& call)
{
    const std::string text = This(call);
    const double at = call.Number(0);
    if (std::isnan(at) || at < 0 || at >= static_cast<double>(text.size())) return Value(std::string());
    return Value(std::string(1, text[static_cast<size_t>(at)]));
}

Value CharCodeAt(NativeCall& call)
{
    const std::string text = This(call);
    const double at = call.Number(0);
    if (std::isnan(at) || at < 0 || at >= static_cast<double>(text.size())) return std::nan("");
    return static_cast<double>(static_cast<unsigned char>(text[static_cast<size_t>(at)]));
}

Value IndexOf(NativeCall& call)
{
    const std::string text = This(call);
    const size_t from = call.Arguments.size() > 1 ? Clamped(call.Number(1), text.size()) : 0;
    const size_t found = text.find(call.Text(0), from);
    return found == std::string::npos ? -1.0 : static_cast<double>(found);
}

Value LastIndexOf(NativeCall& call)
{
    const std::string text = This(call);
    const size_t from = call.Arguments.size() > 1 ? Clamped(call.Number(1), text.size()) : std::string::npos;
    const size_t found = text.rfind(call.Text(0), from);
    return found == std::string::npos ? -1.0 : static_cast<double>(found);
}

Value Substr(NativeCall& call)
{
    const std::string text = This(call);
    const size_t from = FromEnd(call.Number(0), text.size());
    const double count = call.Arg(1).IsUndefined() ? static_cast<double>(text.size()) : std::trunc(call.Number(1));
    if (!(count > 0)) return Value(std::string());
    return Value(text.substr(from, static_cast<size_t>(std::min(count, static_cast<double>(text.size())))));
}

Value Substring(NativeCall& call)
{
    const std::string text = This(call);
    size_t from = Clamped(call.Number(0), text.size());
    size_t to = call.Arg(1).IsUndefined() ? text.size() : Clamped(call.Number(1), text.size());
    if (from > to) std::swap(from, to);
    return Value(text.substr(from, to - from));
}

Value Slice(NativeCall& call)
{
    const std::string text = This(call);
    const size_t from = FromEnd(call.Number(0), text.size());
    const size_t to = call.Arg(1).IsUndefined() ? text.size() : FromEnd(call.Number(1), text.size());
    return Value(from < to ? text.substr(from, to - from) : std::string());
}

Value Split(NativeCall& call)
{
    const std::string text = This(call);
    std::vector<std::string> parts;
    if (call.Arg(0).IsUndefined()) {
        parts.push_back(text);
    } else {
        const std::string separator = call.Text(0);
        if (separator.empty()) {
            for (const char c : text) parts.emplace_back(1, c);
        } else {
            size_t from = 0;
            for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
                parts.push_back(text.substr(from, at - from));
            parts.push_back(text.substr(from));
        }
    }
    std::vector<Value> elements;
    for (std::string& part : parts) elements.emplace_back(std::move(part));
    return call.MakeArray(elements);
}

Value ToUpper(NativeCall& call)
{
    std::string text = This(call);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Value(text);
}

Value ToLower(NativeCall& call)
{
    std::string text = This(call);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Value(text);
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
