// The operators of scripts as pure functions of values: arithmetic,
// comparisons, strings and bits, first-generation (numbers and strings apart)
// and second-generation (typed) forms. `a` is the value pushed first.
#pragma once

#include "swf/Value.h"

#include <string>

namespace show::swf {

enum class BinaryOperator : uint8_t {
    Add, Subtract, Multiply, Divide, Modulo,     // numbers
    Equals, Less,                                // first generation: numbers
    And, Or,                                     // first generation: truth
    StringEquals, StringLess, StringGreater, StringAdd,
    TypedAdd, TypedLess, TypedEquals, TypedGreater, StrictEquals,
    BitAnd, BitOr, BitXor, ShiftLeft, ShiftRight, ShiftRightUnsigned,
};

// Strings of clips must already be converted by the caller when it matters;
// here they are "".
Value ApplyBinary(BinaryOperator op, const Value& a, const Value& b, int version);

// A first-generation truth value: a boolean from version 5, 1 or 0 before.
Value TruthValue(bool truth, int version);

// Substring of the 1-based `index` and `count` characters, clamped.
std::string ExtractString(const std::string& text, double index, double count);

std::string TypeName(const Value& v);

}  // namespace show::swf
