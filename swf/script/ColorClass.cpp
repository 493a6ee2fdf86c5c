// Color: the colour transform of the clip it was made for (a clip or its
// path), read and set as one colour (setRGB / getRGB: the offsets, with the
// multipliers cleared) or as percentages and offsets (setTransform /
// getTransform with ra, rb, ga, gb, ba, bb, aa, ab). Multipliers are kept in
// 1/256 steps, as a movie's colour transforms store them.
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/MovieClipMethods.h"
#include "swf/script/NativeCall.h"

#include <cmath>
#include <memory>

namespace show::swf {

namespace {

// What a Color was made for, looked up again on each call (the clip may go and come back).
struct ColorTarget final : NativeState {
    Value target;
};

std::optional<ClipRef> TargetOf(NativeCall& call)
{
    const ScriptObject* self = call.ThisObject();
    const auto* state = self && self->state ? dynamic_cast<const ColorTarget*>(self->state.get()) : nullptr;
    if (state == nullptr) return std::nullopt;
    return ClipOf(call, state->target);
}

// The target clip and its colour transform now, when the target is there.
struct TTargetColor {
    ClipRef clip;
    ColorTransform color;
};
std::optional<TTargetColor> TargetColorOf(NativeCall& call)
{
    const auto clip = TargetOf(call);
    if (!clip) return std::nullopt;
    return TTargetColor{*clip, call.Host.ClipColor(*clip).value_or(ColorTransform{})};
}

// The parts of a transform by their names in getTransform's object.
struct TPart {
    const char* Name;
    double ColorTransform::*Field;
    bool Multiplier;
};
constexpr TPart Parts[] = {
    {"ra", &ColorTransform::mulR, true}, {"rb", &ColorTransform::addR, false},
    {"ga", &ColorTransform::mulG, true}, {"gb", &ColorTransform::addG, false},
    {"ba", &ColorTransform::mulB, true}, {"bb", &ColorTransform::addB, false},
    {"aa", &ColorTransform::mulA, true}, {"ab", &ColorTransform::addA, false},
};

double Stored(double value, bool multiplier)
{
    if (!std::isfinite(value)) return 0;
    if (multiplier) return std::trunc(value * 256 / 100) / 256;
    return std::trunc(value);
}

Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!call.Constructing || made == nullptr) return Value();
    auto state = std::make_unique<ColorTarget>();
    // Only a clip or a path names a target (this state is not traced by the collector).
    const Value target = call.Arg(0);
    if (target.Kind() == ValueKind::Clip || target.Kind() == ValueKind::String) state->target = target;
    made->state = std::move(state);
    return call.This;
}

Value SetRgb(NativeCall& call)
{
    auto target = TargetColorOf(call);
    if (!target) return Value();
    ColorTransform& color = target->color;
    const auto rgb = static_cast<uint32_t>(ToInt32(call.Number(0)));
    color.mulR = color.mulG = color.mulB = 0;
    color.addR = (rgb >> 16) & 0xFF;
    color.addG = (rgb >> 8) & 0xFF;
    color.addB = rgb & 0xFF;
    call.Host.SetClipColor(target->clip, color);
    return Value();
}

Value GetRgb(NativeCall& call)
{
    const auto target = TargetColorOf(call);
    if (!target) return Value();
    const ColorTransform& color = target->color;
    const auto channel = [](double offset) { return static_cast<uint32_t>(ToInt32(offset)) & 0xFF; };
    return static_cast<double>((channel(color.addR) << 16) | (channel(color.addG) << 8) | channel(color.addB));
}

// Sets the parts the object has; the others stay.
Value SetTransform(NativeCall& call)
{
    auto target = TargetColorOf(call);
    const Value given = call.Arg(0);
    if (!target || given.Kind() != ValueKind::Object) return Value();
    ColorTransform& color = target->color;
    for (const TPart& part : Parts) {
        const Value value = call.Interpreter.MemberOf(given, part.Name);
        if (value.IsUndefined()) continue;
        color.*part.Field = Stored(call.Interpreter.NumberOf(value, call.Depth), part.Multiplier);
    }
    call.Host.SetClipColor(target->clip, color);
    return Value();
}

Value GetTransform(NativeCall& call)
{
    const auto target = TargetColorOf(call);
    if (!target) return Value();
    const ColorTransform& color = target->color;
    ScriptObject* made = call.Make(call.Classes.ObjectPrototype);
    for (const TPart& part : Parts) made->members[part.Name] = part.Multiplier ? color.*part.Field * 100 : color.*part.Field;
    return Value(made);
}

struct TMethod {
    const char* Name;
    NativeFunction Function;
};
constexpr TMethod Methods[] = {
    {"setRGB", SetRgb}, {"getRGB", GetRgb}, {"setTransform", SetTransform}, {"getTransform", GetTransform},
};
}  // namespace

void InstallColorClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* prototype = heap.Make();
    prototype->prototype = classes.ObjectPrototype;
    DefineClass(heap, classes, globals, "Color", Construct, prototype);
    for (const TMethod& method : Methods) DefineNative(heap, classes, *prototype, method.Name, method.Function);
}

}  // namespace show::swf
