// The global functions: parseInt, parseFloat, isNaN, isFinite, escape,
// unescape and ASSetPropFlags.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace show::swf {

namespace {
size_t SkipSpaces(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool IsHexPrefix(const std::string& text, size_t at)
{
    return at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

// parseInt(text, radix): the leading whole number of the text. A radix given
// must be 2 to 36. A "0x" opening the text is passed over (hexadecimal when
// no radix is given); with a sign before it, the text is read from the "x"
// with a radix and is no number without one. Otherwise blanks and a sign may
// lead, and without a radix a text of octal digits after a leading 0 (no
// blanks before) is octal.
Value ParseInt(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::string text = call.Text(0);
    const bool radixGiven = call.Arguments.size() > 1;
    int radix = radixGiven ? ToInt32(call.Number(1)) : 0;
    if (radixGiven && (radix < 2 || radix > 36)) return std::nan("");
    size_t at = 0;
    bool negative = false;
    if (IsHexPrefix(text, 0)) {
        at = 2;
        if (!radixGiven) radix = 16;
    } else if (!text.empty() && (text[0] == '-' || text[0] == '+') && IsHexPrefix(text, 1)) {
        if (!radixGiven) return std::nan("");
        at = 2;  // from the "x": "-0x100" in base 36 is "x100"
    }
    const bool signedHex = at == 2 && !IsHexPrefix(text, 0);
    if (!signedHex) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    }
    if (radix == 0) {
        const bool blanksLed = !text.empty() && std::isspace(static_cast<unsigned char>(text[0]));
        const bool octal = !blanksLed && at + 1 < text.size() && text[at] == '0' &&
                           text.find_first_not_of("01234567", at) == std::string::npos;
        radix = octal ? 8 : 10;
    }
    double value = 0;
    bool any = false;
    for (; at < text.size() && DigitValue(text[at]) < radix; ++at, any = true) value = value * radix + DigitValue(text[at]);
    if (!any) return std::nan("");
    return negative ? -value : value;
}

// The leading decimal number of the text; NaN where none leads.
Value ParseFloat(NativeCall& call)
{
    const std::string text = call.Text(0);
    const char* start = text.c_str() + SkipSpaces(text);
    // Only decimal forms: no hexadecimal, infinity or NaN words.
    size_t length = 0;
    const auto digits = [&] {
        size_t count = 0;
        while (std::isdigit(static_cast<unsigned char>(start[length]))) ++length, ++count;
        return count;
    };
    if (start[length] == '-' || start[length] == '+') ++length;
    size_t count = digits();
    if (start[length] == '.') {
        ++length;
        count += digits();
    }
    if (count == 0) return std::nan("");
    if (start[length] == 'e' || start[length] == 'E') {
        size_t exponent = length + 1;
        if (start[exponent] == '-' || start[exponent] == '+') ++exponent;
        if (std::isdigit(static_cast<unsigned char>(start[exponent]))) {
            length = exponent;
            digits();
        }
    }
    return std::strtod(std::string(start, length).c_str(), nullptr);
}

// Without an argument there is no number to test: NaN, not undefined's 0.
double TestedNumber(NativeCall& call) { return call.Arguments.empty() ? std::nan("") : call.Number(0); }
Value IsNaN(NativeCall& call) { return std::isnan(TestedNumber(call)); }
Value IsFinite(NativeCall& call) { return std::isfinite(TestedNumber(call)); }

// Every byte but letters, digits and "-_." as %XX (capital hex digits).
Value Escape(NativeCall& call)
{
    static const char* const Hex = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : call.Text(0)) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 15];
        }
    }
    return Value(escaped);
}

Value Unescape(NativeCall& call)
{
    const std::string text = call.Text(0);
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            plain += static_cast<char>(DigitValue(text[i + 1]) * 16 + DigitValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return Value(plain);
}

// ASSetPropFlags(object, names, set, clear): the members named (an array of
// names, null for all of the object's own, else a text of names separated by
// commas) get their flags cleared by `clear`, then set by `set` (1 DontEnum,
// 2 DontDelete, 4 ReadOnly, and the version bits of PropertyFlag). The flags
// are read before the names, as movies see through valueOf and toString.
Value SetPropertyFlags(NativeCall& call)
{
    if (call.Arg(0).Kind() != ValueKind::Object) return Value();
    ScriptObject& object = *call.Arg(0).AsObject();
    const auto set = static_cast<uint16_t>(ToInt32(call.Number(2)) & AllPropertyFlags);
    const auto clear = static_cast<uint16_t>(ToInt32(call.Number(3)) & AllPropertyFlags);
    const Value names = call.Arg(1);
    std::vector<std::string> chosen;
    if (names.Kind() == ValueKind::Null) {
        for (const auto& [name, value] : object.members) chosen.push_back(name);
        for (const auto& [name, accessor] : object.accessors) chosen.push_back(name);
    } else if (names.Kind() == ValueKind::Object && names.AsObject()->kind == ObjectKind::Array) {
        for (const Value& name : call.ElementsOf(names)) chosen.push_back(call.Interpreter.TextOf(name, call.Depth));
    } else {
        const std::string list = call.Text(1);
        size_t from = 0;
        for (size_t at; (at = list.find(',', from)) != std::string::npos; from = at + 1) chosen.push_back(list.substr(from, at - from));
        chosen.push_back(list.substr(from));
    }
    for (const std::string& name : chosen) {
        if (!object.members.contains(name) && !object.accessors.contains(name)) continue;
        const auto flags = static_cast<uint16_t>((object.FlagsOf(name) & ~clear) | set);
        if (flags == 0) object.flags.erase(name);
        else object.flags[name] = flags;
        object.NoteVersionFlags(flags);
    }
    return Value();
}

struct TFunction {
    const char* Name;
    NativeFunction Function;
};
constexpr TFunction Functions[] = {
    {"parseInt", ParseInt}, {"parseFloat", ParseFloat}, {"isNaN", IsNaN},
    {"isFinite", IsFinite}, {"escape", Escape},         {"unescape", Unescape},
    {"ASSetPropFlags", SetPropertyFlags},
};
}  // namespace

void InstallGlobalFunctions(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    for (const TFunction& function : Functions) DefineNative(heap, classes, globals, function.Name, function.Function);
    globals.members["NaN"] = std::nan("");
    globals.members["Infinity"] = INFINITY;
    // The reference's globals also hold a hidden `o` that is null: a movie
    // reading `o` before setting it sees null, not undefined.
    globals.members["o"] = Value(Null{});
    globals.flags["NaN"] = globals.flags["Infinity"] = globals.flags["o"] = DontEnum;
}

}  // namespace show::swf
