// Conversions and comparisons of script values.
#include "swf/Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace show::swf {

namespace {

// What failed conversions give. It compares unequal to itself, so the code below tests for it with
// std::isnan.
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// Listed by hand rather than taken from std::isspace, whose answer depends on the locale and which
// is undefined for negative chars.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Version 4 reads the longest decimal number a string starts with (after
// blanks), and 0 when it starts with none: "150a" is 150, "0x96" is 0.
double ParseNumberPrefix(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && IsSpace(text[at])) ++at;
    // The sign belongs to the text handed to strtod at the end, so the start is marked before it
    // is stepped over.
    const size_t start = at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const auto digitsFrom = [&](size_t from) {
        while (from < text.size() && text[from] >= '0' && text[from] <= '9') ++from;
        return from;
    };
    size_t end = digitsFrom(at);
    // Digits on either side of the point will do: "5." and ".5" are numbers, while "-" and "."
    // give 0.
    bool anyDigit = end > at;
    if (end < text.size() && text[end] == '.') {
        const size_t fraction = digitsFrom(end + 1);
        anyDigit = anyDigit || fraction > end + 1;
        end = fraction;
    }
    if (!anyDigit) return 0.0;
    // An exponent counts only when a digit follows it: "2e3x" is 2000, but "2e+" stops before the
    // "e" and is 2.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) ++exponent;
        const size_t exponentEnd = digitsFrom(exponent);
        if (exponentEnd > exponent) end = exponentEnd;
    }
    // The scan has let through plain decimal text only, so strtod can't take a longer or
    // hexadecimal reading of its own.
    return std::strtod(text.substr(start, end - start).c_str(), nullptr);
}

// A whole string read as a number: leading blanks allowed (trailing ones are not), "0x" hex, an
// empty string is not a number.
double ParseNumber(const std::string& text, int version)
{
    if (version < 5) return ParseNumberPrefix(text);
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    const double invalid = NotANumber;
    if (begin == end) return invalid;
    const std::string trimmed = text.substr(begin, end - begin);
    // With a leading blank the text skips these forms: " 0x1F" then fails the character check
    // below, and " 017" is decimal 17.
    if (version >= 6 && begin == 0) {
        // "0x1F" is hexadecimal and "017", all octal digits, octal (a sign may
        // come first, no blanks), each as a 32-bit integer.
        const size_t digits = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
        const double sign = trimmed[0] == '-' ? -1.0 : 1.0;
        const std::string body = trimmed.substr(digits);
        // A bare "0x" is too short for this branch and ends as not a number, since the check below
        // refuses the "x".
        if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
            uint32_t parsed = 0;  // digits past 32 bits wrap, as the reference reads them
            size_t first = 2;
            double hexSign = 1.0;  // "0x-10" is -16
            if (body[2] == '-' || body[2] == '+') {
                hexSign = body[2] == '-' ? -1.0 : 1.0;
                ++first;
                if (first == body.size()) return invalid;
            }
            for (size_t i = first; i < body.size(); ++i) {
                const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(body[i])));
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (digit < 0) return invalid;
                parsed = parsed * 16 + static_cast<uint32_t>(digit);
            }
            // The digits are read as a signed pattern: "0xFFFFFFFF" is -1. The second ToInt32
            // matters for "-0x80000000", whose negation, 2147483648, doesn't fit and wraps back to
            // -2147483648.
            return ToInt32(sign * hexSign * static_cast<int32_t>(parsed));
        }
        // One 8 or 9 makes the text decimal: "010" is 8, but "019" is 19.
        if (body.size() > 1 && body[0] == '0' &&
            body.find_first_not_of("01234567") == std::string::npos) {
            double parsed = 0;
            for (const char c : body) parsed = parsed * 8 + (c - '0');
            return ToInt32(sign * parsed);
        }
    }
    // strtod would accept "inf", "nan" and hex floats: only decimal forms count.
    for (char c : trimmed)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return invalid;
    char* stop = nullptr;
    const double parsed = std::strtod(trimmed.c_str(), &stop);
    // The character check looks at characters, not their order. "1-2" passes it, but strtod stops
    // at the "-", so the leftover text makes it invalid.
    return *stop == '\0' ? parsed : invalid;
}

}  // namespace

// Drops the fraction and wraps modulo 2^32 into the signed range: 4294967295 becomes -1, and
// infinities and not-a-number become 0.
int32_t ToInt32(double n)
{
    if (!std::isfinite(n)) return 0;
    const double wrapped = std::fmod(std::trunc(n), 4294967296.0);
    // Converting a negative double to an unsigned type is undefined, so the remainder is first
    // moved into 0..2^32 - 1: -1 becomes 4294967295, which the casts turn back into -1.
    const double positive = wrapped < 0 ? wrapped + 4294967296.0 : wrapped;
    return static_cast<int32_t>(static_cast<uint32_t>(positive));
}

std::string NumberToString(double n)
{
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero as well, which would otherwise print as "-0".
    if (n == 0) return "0";
    if (std::fabs(n) < 1e15 && n == std::trunc(n)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", n);
        return buffer;
    }
    char buffer[40];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0.3". Whole numbers
    // from 1e15 on come here too and print as "1e+15".
    std::snprintf(buffer, sizeof buffer, "%.15g", n);
    if (std::isinf(std::strtod(buffer, nullptr))) {
        // Rounding the largest numbers up would pass the largest double: the
        // fifteenth digit is cut instead (Number.MAX_VALUE is 1.79769313486231e+308).
        std::snprintf(buffer, sizeof buffer, "%.20e", n);
        std::string digits(buffer);
        const size_t exponent = digits.find('e');
        return digits.substr(0, 16) + digits.substr(exponent);
    }
    return buffer;
}

double ToNumber(const Value& v, int version)
{
    switch (v.Kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null: return version >= 7 ? NotANumber : 0.0;
    case ValueKind::Bool: return v.AsBool() ? 1.0 : 0.0;
    case ValueKind::Number: return v.AsNumber();
    case ValueKind::String: return ParseNumber(v.AsString(), version);
    case ValueKind::Object:
    case ValueKind::Clip: return NotANumber;
    }
    return NotANumber;
}

bool ToBool(const Value& v, int version)
{
    switch (v.Kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null: return false;
    case ValueKind::Bool: return v.AsBool();
    case ValueKind::Number: return v.AsNumber() != 0 && !std::isnan(v.AsNumber());
    case ValueKind::String: {
        // From version 7 any text is true, even "0". Before that the text's number decides, so "0"
        // and "abc" are both false.
        if (version >= 7) return !v.AsString().empty();
        const double n = ParseNumber(v.AsString(), version);
        return n != 0 && !std::isnan(n);
    }
    case ValueKind::Object:
    case ValueKind::Clip: return true;
    }
    return false;
}

std::string ToString(const Value& v, int version, const std::string& clipText)
{
    switch (v.Kind()) {
    case ValueKind::Undefined: return version >= 7 ? "undefined" : "";
    case ValueKind::Null: return "null";
    case ValueKind::Bool: return v.AsBool() ? "true" : "false";
    case ValueKind::Number: return NumberToString(v.AsNumber());
    case ValueKind::String: return v.AsString();
    // The pointer is followed here, so an object value must not hold null.
    case ValueKind::Object: return v.AsObject()->IsFunction() ? "[type Function]" : "[object Object]";
    case ValueKind::Clip: return clipText;
    }
    return {};
}

bool StrictEquals(const Value& a, const Value& b)
{
    // Past this line both kinds match, so reading b by a's kind can't throw.
    if (a.Kind() != b.Kind()) return false;
    switch (a.Kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null: return true;
    case ValueKind::Bool: return a.AsBool() == b.AsBool();
    // NaN equals NaN here, as the reference runtime has it.
    case ValueKind::Number: return a.AsNumber() == b.AsNumber() || (std::isnan(a.AsNumber()) && std::isnan(b.AsNumber()));
    case ValueKind::String: return a.AsString() == b.AsString();
    // Objects compare by identity: two with the same members are still different.
    case ValueKind::Object: return a.AsObject() == b.AsObject();
    case ValueKind::Clip: return a.AsClip() == b.AsClip();
    }
    return false;
}

bool LooseEquals(const Value& a, const Value& b, int version)
{
    const auto nothing = [](const Value& v) { return v.Kind() == ValueKind::Undefined || v.Kind() == ValueKind::Null; };
    // Settled before any conversion, or undefined would equal 0 in movies before version 7, where
    // ToNumber makes it 0.
    if (nothing(a) || nothing(b)) return nothing(a) && nothing(b);
    // Two strings therefore compare as text, not as numbers: "1" and "1.0" differ.
    if (a.Kind() == b.Kind()) return StrictEquals(a, b);
    const auto scalar = [](const Value& v) {
        return v.Kind() == ValueKind::Bool || v.Kind() == ValueKind::Number || v.Kind() == ValueKind::String;
    };
    // Mixed kinds meet as numbers: true equals "1". Text that isn't a number equals 0 in version
    // 4, but nothing from version 5 on, as not-a-number fails this comparison.
    if (scalar(a) && scalar(b)) return ToNumber(a, version) == ToNumber(b, version);
    return false;
}

}  // namespace show::swf
