// The settings of the package stream as one table, in stream order: the name of
// each field, where the package object keeps it, and its reset value. Load,
// Save, Reset and the tools that print or read settings all walk this table, so
// the order and the names live in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "package/ScreenSaverFile.h"

namespace show {

using TFieldMember = std::variant<
    std::uint32_t TScreenSaverFile::*,        // a 32-bit value kept unsigned
    std::int32_t TScreenSaverFile::*,         // a 32-bit value kept signed
    std::uint8_t TScreenSaverFile::*,         // a byte: the low 8 bits of the stored value
    std::string TScreenSaverFile::*,          // a string
    TCaptionFont TScreenSaverFile::*,         // the font block
    TTransitionStyles TScreenSaverFile::*>;   // TransitionCount entries

struct TPackageField {
    const char* Name;
    TFieldMember Member;
    std::int64_t ResetValue = 0;  // numbers only; strings reset to empty, the font to its default
    bool FromVersion10001 = false;  // stored only when Version is 0x10001 or more
};

// Fields 1 to 63 of the stream, Signature first, Reserved18 last.
std::span<const TPackageField> PackageFields();
const TPackageField* FindPackageField(const std::string& name);

}  // namespace show
