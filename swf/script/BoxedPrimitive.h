// What `new Number(1)`, `new String("a")` and `new Boolean(true)` make: an
// object holding the primitive it was made from, which its class's valueOf
// and toString (and String's methods) read.
#pragma once

#include "swf/Value.h"

#include <memory>

namespace show::swf {

struct BoxedPrimitive final : NativeState {
    explicit BoxedPrimitive(Value held) : value(std::move(held)) {}
    Value value;
};

inline void Box(ScriptObject& object, Value primitive) { object.state = std::make_unique<BoxedPrimitive>(std::move(primitive)); }

// The primitive of kind `kind` that `v` is or holds boxed, or nothing.
inline const Value* PrimitiveOf(const Value& v, ValueKind kind)
{
    if (v.Kind() == kind) return &v;
    if (v.Kind() != ValueKind::Object) return nullptr;
    const auto* boxed = dynamic_cast<const BoxedPrimitive*>(v.AsObject()->state.get());
    return boxed != nullptr && boxed->value.Kind() == kind ? &boxed->value : nullptr;
}

}  // namespace show::swf
