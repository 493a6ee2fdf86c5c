// What TextField's methods share with TextFormat: a TextFormat object's
// format, and a new TextFormat object holding a format.
#pragma once

#include "swf/TextFieldModel.h"
#include "swf/Value.h"

namespace show::swf {

struct NativeCall;

// The format a TextFormat object holds; nothing for any other value.
const TextFormat* TextFormatOf(const Value& value);
// A new TextFormat object (inheriting from TextFormat's prototype) holding `format`.
Value MakeTextFormatObject(NativeCall& call, const TextFormat& format);

}  // namespace show::swf
