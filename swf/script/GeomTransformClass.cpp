// flash.geom.Transform: a clip's transform as scripts read and change it
// through `clip.transform` (movie clips and text fields alike). A Transform
// keeps the clip it was made for and reads the clip each time: `matrix` (a
// copy; setting it moves, scales, turns and shears the clip),
// `colorTransform`, and, read only, `concatenatedMatrix` and
// `concatenatedColorTransform` (the clip's and all its parents' together)
// and `pixelBounds` (the clip's extent on the stage, in pixels).
#include "swf/ActionInterpreter.h"
#include "swf/script/Builtins.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/MovieClipMethods.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace show::swf {

namespace {

constexpr double TwipsPerPixel = 20;
// A scale or shear factor is kept within what a painter can use (the bound
// _xscale keeps, as a factor).
constexpr double MaxMatrixFactor = 1e5;
// How many parents a concatenated colour transform takes in at most.
constexpr int MaxParentHops = 4096;

struct TransformState : NativeState {
    ClipRef clip;
};

std::optional<ClipRef> ClipOfTransform(NativeCall& call)
{
    if (call.This.Kind() != ValueKind::Object) return std::nullopt;
    const auto* state = dynamic_cast<const TransformState*>(call.This.AsObject()->state.get());
    if (!state || !call.Host.Exists(state->clip)) return std::nullopt;
    return state->clip;
}

constexpr std::array<const char*, 6> MatrixPartNames = {"a", "b", "c", "d", "tx", "ty"};

// A new flash.geom.Matrix of `m` (its translation from twips to pixels).
Value MakeMatrix(NativeCall& call, const Matrix& m)
{
    const Value made(MakeGeomInstance(call, "Matrix"));
    const std::array<double, 6> parts = {m.a, m.b, m.c, m.d, m.tx / TwipsPerPixel, m.ty / TwipsPerPixel};
    for (size_t i = 0; i < parts.size(); ++i) call.Interpreter.SetMemberOf(made, MatrixPartNames[i], Value(parts[i]));
    return made;
}

// Any object's a, b, c, d, tx and ty (pixels) as a clip's matrix (twips),
// kept to numbers the stage can hold: a factor within MaxMatrixFactor (NaN:
// 0), a translation within 32-bit twips (NaN: 0).
Matrix MatrixOf(NativeCall& call, const Value& object)
{
    std::array<double, 6> parts{};
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = call.Interpreter.NumberOf(call.Interpreter.MemberOf(object, MatrixPartNames[i]), call.Depth);
    const auto factor = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -MaxMatrixFactor, MaxMatrixFactor); };
    const auto twips = [](double pixels) {
        if (std::isnan(pixels)) return 0.0;
        return std::clamp(pixels * TwipsPerPixel, double(std::numeric_limits<int32_t>::min()),
                          double(std::numeric_limits<int32_t>::max()));
    };
    return {factor(parts[0]), factor(parts[1]), factor(parts[2]), factor(parts[3]), twips(parts[4]), twips(parts[5])};
}

// new Transform(clip): a Transform of a clip; of nothing it reads nothing.
Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!call.Constructing || made == nullptr) return Value();
    if (call.Arg(0).Kind() == ValueKind::Clip) {
        auto state = std::make_unique<TransformState>();
        state->clip = call.Arg(0).AsClip();
        made->state = std::move(state);
    }
    return Value(made);
}

Value GetMatrix(NativeCall& call)
{
    const auto clip = ClipOfTransform(call);
    const auto matrix = clip ? call.Host.ClipMatrix(*clip) : std::nullopt;
    return matrix ? MakeMatrix(call, *matrix) : Value();
}

Value SetMatrix(NativeCall& call)
{
    const auto clip = ClipOfTransform(call);
    if (!clip || call.Arg(0).Kind() != ValueKind::Object) return Value();
    call.Host.SetClipMatrix(*clip, MatrixOf(call, call.Arg(0)));
    return Value();
}

Value GetColorTransform(NativeCall& call)
{
    const auto clip = ClipOfTransform(call);
    const auto color = clip ? call.Host.ClipColor(*clip) : std::nullopt;
    return color ? MakeGeomColorTransform(call, *color) : Value();
}

Value SetColorTransform(NativeCall& call)
{
    const auto clip = ClipOfTransform(call);
    const auto color = GeomColorTransformOf(call.Arg(0));
    if (clip && color) call.Host.SetClipColor(*clip, *color);
    return Value();
}

Value GetConcatenatedMatrix(NativeCall& call)
{
    const auto clip = ClipOfTransform(call);
    return clip ? MakeMatrix(call, call.Host.ClipToStage(*clip)) : Value();
}

// `inner` seen through `outer`: the colour `inner` gives, changed by `outer`.
ColorTransform Through(const ColorTransform& outer, const ColorTransform& inner)
{
    return {outer.mulR * inner.mulR, outer.mulG * inner.mulG, outer.mulB * inner.mulB, outer.mulA * inner.mulA,
            outer.mulR * inner.addR + outer.addR, outer.mulG * inner.addG + outer.addG,
            outer.mulB * inner.addB + outer.addB, outer.mulA * inner.addA + outer.addA};
}

Value GetConcatenatedColorTransform(NativeCall& call)
{
    const auto clip = ClipOfTransform(call);
    if (!clip) return Value();
    ColorTransform all;
    std::optional<ClipRef> at = clip;
    for (int hops = 0; at && hops < MaxParentHops; ++hops, at = call.Host.Parent(*at))
        if (const auto color = call.Host.ClipColor(*at)) all = Through(*color, all);
    return MakeGeomColorTransform(call, all);
}

// The clip's extent on the stage in pixels: its bounds' corners taken to the
// stage; nothing drawn is an empty rectangle at the origin.
Value GetPixelBounds(NativeCall& call)
{
    const auto clip = ClipOfTransform(call);
    if (!clip) return Value();
    const Value made(MakeGeomInstance(call, "Rectangle"));
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (const auto bounds = call.Host.ClipBounds(*clip)) {
        const Matrix toStage = call.Host.ClipToStage(*clip);
        const Point corners[4] = {toStage.Apply({double(bounds->xMin), double(bounds->yMin)}),
                                  toStage.Apply({double(bounds->xMax), double(bounds->yMin)}),
                                  toStage.Apply({double(bounds->xMin), double(bounds->yMax)}),
                                  toStage.Apply({double(bounds->xMax), double(bounds->yMax)})};
        xMin = xMax = corners[0].x, yMin = yMax = corners[0].y;
        for (const Point& p : corners) {
            xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
            yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
        }
    }
    const std::array<std::pair<const char*, double>, 4> parts = {
        {{"x", xMin / TwipsPerPixel}, {"y", yMin / TwipsPerPixel},
         {"width", (xMax - xMin) / TwipsPerPixel}, {"height", (yMax - yMin) / TwipsPerPixel}}};
    for (const auto& [name, value] : parts) call.Interpreter.SetMemberOf(made, name, Value(value));
    return made;
}

// clip.transform: a new Transform of the clip each time it is read.
Value GetClipTransform(NativeCall& call)
{
    const auto self = ThisClip(call);
    if (!self) return Value();
    ScriptObject* made = MakeGeomInstance(call, "Transform");
    auto state = std::make_unique<TransformState>();
    state->clip = *self;
    made->state = std::move(state);
    return Value(made);
}

// clip.transform = another's Transform: this clip takes that clip's matrix
// and colour transform.
Value SetClipTransform(NativeCall& call)
{
    const auto self = ThisClip(call);
    if (!self || call.Arg(0).Kind() != ValueKind::Object) return Value();
    const auto* state = dynamic_cast<const TransformState*>(call.Arg(0).AsObject()->state.get());
    if (!state || !call.Host.Exists(state->clip)) return Value();
    if (const auto matrix = call.Host.ClipMatrix(state->clip)) call.Host.SetClipMatrix(*self, *matrix);
    if (const auto color = call.Host.ClipColor(state->clip)) call.Host.SetClipColor(*self, *color);
    return Value();
}

struct TTransformProperty {
    const char* name;
    NativeFunction getter;
    NativeFunction setter;  // null: read only
};

constexpr TTransformProperty TransformProperties[] = {
    {"matrix", GetMatrix, SetMatrix},
    {"colorTransform", GetColorTransform, SetColorTransform},
    {"concatenatedMatrix", GetConcatenatedMatrix, nullptr},
    {"concatenatedColorTransform", GetConcatenatedColorTransform, nullptr},
    {"pixelBounds", GetPixelBounds, nullptr},
};

Value MakeFunction(ObjectHeap& heap, const Builtins& classes, NativeFunction function)
{
    if (!function) return Value();
    return Value(MakeNativeFunction(heap, classes, function));
}

}  // namespace

void InstallGeomTransformClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& geom = FlashGeomPackage(heap, classes, globals);
    ScriptObject* prototype = heap.Make();
    prototype->prototype = classes.ObjectPrototype;
    DefineClass(heap, classes, geom, "Transform", Construct, prototype);
    for (const auto& property : TransformProperties) {
        prototype->accessors[property.name] =
            Accessor{MakeFunction(heap, classes, property.getter), MakeFunction(heap, classes, property.setter)};
        prototype->flags[property.name] = DontEnum | DontDelete;
    }
    for (ScriptObject* clips : {classes.MovieClipPrototype, classes.TextFieldPrototype}) {
        if (!clips) continue;
        clips->accessors["transform"] = Accessor{MakeFunction(heap, classes, GetClipTransform),
                                                 MakeFunction(heap, classes, SetClipTransform)};
        clips->flags["transform"] = DontEnum | DontDelete;
    }
}

}  // namespace show::swf
