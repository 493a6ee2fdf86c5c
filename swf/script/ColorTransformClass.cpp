// flash.geom.ColorTransform: four multipliers and four offsets (red, green,
// blue, alpha) read and written as properties of its prototype, `rgb` (the
// offsets as one colour; setting it clears the multipliers), concat and
// toString. Also makes the `flash.geom` package object it lives in, and the
// ColorTransform a clip's transform gives.
#include "swf/script/Builtins.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/NativeCall.h"

#include <array>
#include <memory>

namespace show::swf {

namespace {

enum Part : size_t { RedMultiplier, GreenMultiplier, BlueMultiplier, AlphaMultiplier,
                     RedOffset, GreenOffset, BlueOffset, AlphaOffset, PartCount };

// The part names in the order of the constructor's arguments and of toString.
constexpr const char* PartNames[PartCount] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                              "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

struct ColorTransformState : NativeState {
    std::array<double, PartCount> parts{1, 1, 1, 1, 0, 0, 0, 0};
};

ColorTransformState* StateOf(const Value& value)
{
    if (value.Kind() != ValueKind::Object) return nullptr;
    return dynamic_cast<ColorTransformState*>(value.AsObject()->state.get());
}

// new ColorTransform(redMultiplier, ..., alphaOffset): the parts given, the
// identity for those left out.
Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!call.Constructing || made == nullptr) return Value();
    auto state = std::make_unique<ColorTransformState>();
    for (size_t part = 0; part < PartCount && part < call.Arguments.size(); ++part) state->parts[part] = call.Number(part);
    made->state = std::move(state);
    return Value(made);
}

// One getter and one setter per part, made from the table by the part's index.
template <size_t P>
Value GetPart(NativeCall& call)
{
    const ColorTransformState* state = StateOf(call.This);
    return state ? Value(state->parts[P]) : Value();
}
template <size_t P>
Value SetPart(NativeCall& call)
{
    if (ColorTransformState* state = StateOf(call.This)) state->parts[P] = call.Number(0);
    return Value();
}

struct TPartAccessor {
    NativeFunction Getter;
    NativeFunction Setter;
};
constexpr TPartAccessor PartAccessors[PartCount] = {
    {GetPart<0>, SetPart<0>}, {GetPart<1>, SetPart<1>}, {GetPart<2>, SetPart<2>}, {GetPart<3>, SetPart<3>},
    {GetPart<4>, SetPart<4>}, {GetPart<5>, SetPart<5>}, {GetPart<6>, SetPart<6>}, {GetPart<7>, SetPart<7>},
};

int OffsetByte(double offset) { return ToInt32(offset) & 0xFF; }

Value GetRgb(NativeCall& call)
{
    const ColorTransformState* state = StateOf(call.This);
    if (!state) return Value();
    const auto& p = state->parts;
    return static_cast<double>((OffsetByte(p[RedOffset]) << 16) | (OffsetByte(p[GreenOffset]) << 8) |
                               OffsetByte(p[BlueOffset]));
}

// The colour's bytes become the offsets; the colour multipliers become 0.
Value SetRgb(NativeCall& call)
{
    ColorTransformState* state = StateOf(call.This);
    if (!state) return Value();
    const int32_t rgb = ToInt32(call.Number(0));
    auto& p = state->parts;
    p[RedMultiplier] = p[GreenMultiplier] = p[BlueMultiplier] = 0;
    p[RedOffset] = (rgb >> 16) & 0xFF;
    p[GreenOffset] = (rgb >> 8) & 0xFF;
    p[BlueOffset] = rgb & 0xFF;
    return Value();
}

// this.concat(second): `second` applied first, then this one.
Value Concat(NativeCall& call)
{
    ColorTransformState* state = StateOf(call.This);
    const ColorTransformState* second = StateOf(call.Arg(0));
    if (!state || !second) return Value();
    auto& p = state->parts;
    for (size_t channel = 0; channel < 4; ++channel) {
        p[RedOffset + channel] += p[RedMultiplier + channel] * second->parts[RedOffset + channel];
        p[RedMultiplier + channel] *= second->parts[RedMultiplier + channel];
    }
    return Value();
}

Value ToText(NativeCall& call)
{
    const ColorTransformState* state = StateOf(call.This);
    if (!state) return Value("[object Object]");
    std::string text = "(";
    for (size_t part = 0; part < PartCount; ++part) {
        if (part > 0) text += ", ";
        text += std::string(PartNames[part]) + "=" + NumberToString(state->parts[part]);
    }
    return Value(text + ")");
}

// The package object `name` of `owner`, made when missing.
ScriptObject& Package(ObjectHeap& heap, const Builtins& classes, ScriptObject& owner, const std::string& name)
{
    if (const auto it = owner.members.find(name); it != owner.members.end() && it->second.Kind() == ValueKind::Object)
        return *it->second.AsObject();
    return *DefineObject(heap, classes, owner, name);
}

}  // namespace

Value MakeGeomColorTransform(NativeCall& call, const ColorTransform& color)
{
    ScriptObject* made = MakeGeomInstance(call, "ColorTransform");
    auto state = std::make_unique<ColorTransformState>();
    state->parts = {color.mulR, color.mulG, color.mulB, color.mulA, color.addR, color.addG, color.addB, color.addA};
    made->state = std::move(state);
    return Value(made);
}

std::optional<ColorTransform> GeomColorTransformOf(const Value& value)
{
    const ColorTransformState* state = StateOf(value);
    if (!state) return std::nullopt;
    const auto& p = state->parts;
    return ColorTransform{p[RedMultiplier], p[GreenMultiplier], p[BlueMultiplier], p[AlphaMultiplier],
                          p[RedOffset],     p[GreenOffset],     p[BlueOffset],     p[AlphaOffset]};
}

void InstallColorTransformClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& geom = Package(heap, classes, Package(heap, classes, globals, "flash"), "geom");
    ScriptObject* prototype = heap.Make();
    prototype->prototype = classes.ObjectPrototype;
    DefineClass(heap, classes, geom, "ColorTransform", Construct, prototype);
    // Its parts are listed by for-in, as the reference lists them.
    constexpr Part DefinitionOrder[] = {AlphaMultiplier, RedMultiplier, GreenMultiplier, BlueMultiplier,
                                        AlphaOffset,     RedOffset,     GreenOffset,     BlueOffset};
    for (const Part part : DefinitionOrder)
        prototype->accessors[PartNames[part]] =
            Accessor{Value(MakeNativeFunction(heap, classes, PartAccessors[part].Getter)),
                     Value(MakeNativeFunction(heap, classes, PartAccessors[part].Setter))};
    prototype->accessors["rgb"] =
        Accessor{Value(MakeNativeFunction(heap, classes, GetRgb)), Value(MakeNativeFunction(heap, classes, SetRgb))};
    DefineNative(heap, classes, *prototype, "concat", Concat);
    DefineNative(heap, classes, *prototype, "toString", ToText);
    prototype->flags.erase("concat");
    prototype->flags.erase("toString");
}

}  // namespace show::swf
