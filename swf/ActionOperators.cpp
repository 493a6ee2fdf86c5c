// Operators of scripts on values.
#include "swf/ActionOperators.h"

#include "swf/ActionInterpreter.h"
#include "swf/script/Utf16.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace show::swf {

namespace {

// The limit counts bytes, and the joined text is already built when it is cut here, so it bounds
// what an addition hands on, not what the join itself takes.
std::string Capped(std::string text)
{
    if (text.size() > MaxStringBytes) text.resize(MaxStringBytes);
    return text;
}

// One such operand is enough to make TypedAdd join instead of add: the number 1 with the string
// "2" gives text, not 3.
bool IsStringLike(const Value& v)
{
    return v.Kind() == ValueKind::String || v.Kind() == ValueKind::Object || v.Kind() == ValueKind::Clip;
}

// < of the second generation: strings by their UTF-16 units when both are
// strings, numbers otherwise; undefined when a number is NaN.
Value TypedLess(const Value& a, const Value& b, int version)
{
    // Both must be strings: "10" is less than "9" here because '1' sorts before '9', while "10"
    // against the number 9 compares as numbers.
    if (a.Kind() == ValueKind::String && b.Kind() == ValueKind::String)
        return ToUnits(a.AsString(), version) < ToUnits(b.AsString(), version);
    const double x = ToNumber(a, version), y = ToNumber(b, version);
    // A plain < on NaN would give false, which a script could not tell from a real "not less".
    if (std::isnan(x) || std::isnan(y)) return Value();
    return x < y;
}

// From version 5 a zero divisor follows floating point: 1/0 is infinity and 0/0 is NaN. Earlier
// versions get a text value instead of a number.
Value Divide(double x, double y, int version)
{
    if (y == 0 && version < 5) return Value("#ERROR#");
    return x / y;
}

}  // namespace

// The two results differ in kind as well as value, so TypeName gives "boolean" for one and
// "number" for the other.
Value TruthValue(bool truth, int version)
{
    if (version >= 5) return truth;
    return truth ? 1.0 : 0.0;
}

// Each case picks its own conversion, so the operator, not the operands, decides the result: "1"
// and "2" are summed by Add but joined by TypedAdd.
Value ApplyBinary(BinaryOperator op, const Value& a, const Value& b, int version)
{
    const auto num = [version](const Value& v) { return ToNumber(v, version); };
    const auto str = [version](const Value& v) { return ToString(v, version); };
    const auto bits = [&](const Value& v) { return ToInt32(num(v)); };
    switch (op) {
    case BinaryOperator::Add: return num(a) + num(b);
    case BinaryOperator::Subtract: return num(a) - num(b);
    case BinaryOperator::Multiply: return num(a) * num(b);
    case BinaryOperator::Divide: return Divide(num(a), num(b), version);
    // The result keeps the sign of the dividend: -7 and 3 give -1. A zero divisor gives NaN in
    // every version, without the text Divide returns.
    case BinaryOperator::Modulo: return std::fmod(num(a), num(b));
    case BinaryOperator::Equals: return TruthValue(num(a) == num(b), version);
    case BinaryOperator::Less: return TruthValue(num(a) < num(b), version);
    case BinaryOperator::And: return TruthValue(ToBool(a, version) && ToBool(b, version), version);
    case BinaryOperator::Or: return TruthValue(ToBool(a, version) || ToBool(b, version), version);
    case BinaryOperator::StringEquals: return TruthValue(str(a) == str(b), version);
    case BinaryOperator::StringLess: return TruthValue(str(a) < str(b), version);
    case BinaryOperator::StringGreater: return TruthValue(str(a) > str(b), version);
    case BinaryOperator::StringAdd: return Capped(str(a) + str(b));
    case BinaryOperator::TypedAdd:
        if (IsStringLike(a) || IsStringLike(b)) return Capped(str(a) + str(b));
        return num(a) + num(b);
    case BinaryOperator::TypedLess: return TypedLess(a, b, version);
    // a > b is computed as b < a, so a NaN on either side still gives undefined.
    case BinaryOperator::TypedGreater: return TypedLess(b, a, version);
    case BinaryOperator::TypedEquals: return LooseEquals(a, b, version);
    case BinaryOperator::StrictEquals: return StrictEquals(a, b);
    case BinaryOperator::BitAnd: return static_cast<double>(bits(a) & bits(b));
    case BinaryOperator::BitOr: return static_cast<double>(bits(a) | bits(b));
    case BinaryOperator::BitXor: return static_cast<double>(bits(a) ^ bits(b));
    case BinaryOperator::ShiftLeft:
        // The count is taken modulo 32, so 1 shifted by 33 gives 2. The cast back to signed makes
        // 1 shifted by 31 come out as -2147483648.
        return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(bits(a)) << (bits(b) & 31)));
    // The operand stays signed, so the sign bit is copied in: -8 shifted by 1 gives -4.
    case BinaryOperator::ShiftRight: return static_cast<double>(bits(a) >> (bits(b) & 31));
    case BinaryOperator::ShiftRightUnsigned:
        // Read back as a signed 32-bit number: x >>> 0 of a negative x is x.
        return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(bits(a)) >> (bits(b) & 31)));
    }
    // Reached only by a value outside the enumerators, since each case returns. Leaving out a
    // default lets compilers warn when a new operator has no case.
    return Value();
}

// Positions are bytes of the text. For "hello", index 2 and count 3 give start 1 and "ell"; an
// index of 0 or less starts at the first byte, and a negative count takes the rest.
std::string ExtractString(const std::string& text, double index, double count)
{
    // This has to come first: clamp lets NaN through, and casting NaN to size_t is undefined.
    if (std::isnan(index) || std::isnan(count)) return {};
    const double size = static_cast<double>(text.size());
    const double start = std::clamp(std::trunc(index) - 1, 0.0, size);
    const double length = count < 0 ? size - start : std::clamp(std::trunc(count), 0.0, size - start);
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

std::string TypeName(const Value& v)
{
    switch (v.Kind()) {
    case ValueKind::Undefined: return "undefined";
    case ValueKind::Null: return "null";
    case ValueKind::Bool: return "boolean";
    case ValueKind::Number: return "number";
    case ValueKind::String: return "string";
    case ValueKind::Object: return v.AsObject()->IsFunction() ? "function" : "object";
    case ValueKind::Clip: return "movieclip";
    }
    return "undefined";
}

}  // namespace show::swf
