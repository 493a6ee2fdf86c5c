// flash.filters.DisplacementMapFilter: a filter that moves each pixel of what
// it is applied to by the channels of a map bitmap. Its instance keeps the
// map's BitmapData object (scripts read back the same object) and hands
// whoever applies it (a clip's `filters`, BitmapData.applyFilter) the map's
// pixels, shared with the bitmap. Properties
// convert as the player keeps them: whole-number map point and components,
// scales within +-65535, a mode by exact name (wrap otherwise), a colour of
// 24 bits and an alpha in 255ths.
#include "swf/ActionInterpreter.h"
#include "swf/script/BitmapDataObject.h"
#include "swf/script/Builtins.h"
#include "swf/script/FilterObjects.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string_view>

namespace show::swf {
namespace {

constexpr double MaxScale = 65535;

struct TDisplacementFilterState final : TFilterState {
    ScriptObject* mapBitmap = nullptr;  // a BitmapData, or none

    TDisplacementFilterState() { filter.kind = Filter::Kind::DisplacementMap; }

    // The bitmap's own pixels, kept alive with them (a disposed one: no map).
    // A filter read back from a clip has no bitmap but keeps the map it had.
    void Refresh() override
    {
        if (!mapBitmap) return;
        const auto bitmap = SharedBitmapDataOf(Value(mapBitmap));
        filter.displacement.map = bitmap ? std::shared_ptr<const Image>(bitmap, &bitmap->image) : nullptr;
    }

    void AppendReferences(std::vector<ScriptObject*>& references) const override
    {
        if (mapBitmap) references.push_back(mapBitmap);
    }
};

TDisplacementFilterState* StateOf(NativeCall& call)
{
    ScriptObject* self = call.ThisObject();
    return self ? dynamic_cast<TDisplacementFilterState*>(self->state.get()) : nullptr;
}

// A number as the player makes it whole: toward zero; INT_MIN for NaN and beyond the range.
int WholeNumber(double value)
{
    return std::isfinite(value) && value > double(INT_MIN) - 1 && value < double(INT_MAX) + 1 ? int(value) : INT_MIN;
}

constexpr std::array<std::pair<std::string_view, DisplacementMode>, 4> ModeNames = {{
    {"wrap", DisplacementMode::Wrap},
    {"clamp", DisplacementMode::Clamp},
    {"ignore", DisplacementMode::Ignore},
    {"color", DisplacementMode::Color},
}};

std::string_view ModeName(DisplacementMode mode)
{
    for (const auto& [name, value] : ModeNames)
        if (value == mode) return name;
    return "wrap";
}

double Number(NativeCall& call, const Value& v) { return call.Interpreter.NumberOf(v, call.Depth); }

// A property: how it reads from the state and writes into it.
struct TProperty {
    const char* name;
    Value (*read)(NativeCall&, const TDisplacementFilterState&);
    void (*write)(NativeCall&, TDisplacementFilterState&, const Value&);
};

// The point's x and y made whole (a conversion that throws leaves INT_MIN and
// is thrown on once both are read); a point without both is (0, 0).
void WriteMapPoint(NativeCall& call, TDisplacementFilterState& state, const Value& point)
{
    ActionInterpreter& script = call.Interpreter;
    const Value x = point.Kind() == ValueKind::Object ? script.MemberOf(point, "x") : Value();
    const Value y = point.Kind() == ValueKind::Object ? script.MemberOf(point, "y") : Value();
    std::optional<Value> thrown = script.TakeThrownIfAny();
    const auto whole = [&](const Value& v) {
        if (v.IsUndefined()) return 0;
        const double number = Number(call, v);
        std::optional<Value> raised = script.TakeThrownIfAny();
        if (raised) {
            if (!thrown) thrown = std::move(raised);
            return INT_MIN;
        }
        return WholeNumber(number);
    };
    const int px = whole(x), py = whole(y);
    if (x.IsUndefined() || y.IsUndefined()) state.filter.displacement.mapX = 0, state.filter.displacement.mapY = 0;
    else state.filter.displacement.mapX = px, state.filter.displacement.mapY = py;
    if (thrown) script.Raise(*thrown);
}

void WriteAlpha(NativeCall& call, TDisplacementFilterState& state, const Value& v)
{
    const double alpha = Number(call, v);
    state.filter.displacement.color.a = uint8_t((std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0) * 255);
}

void WriteColor(NativeCall& call, TDisplacementFilterState& state, const Value& v)
{
    const auto rgb = static_cast<uint32_t>(ToInt32(Number(call, v)));
    Rgba& c = state.filter.displacement.color;
    c.r = uint8_t(rgb >> 16), c.g = uint8_t(rgb >> 8), c.b = uint8_t(rgb);
}

double Scale(NativeCall& call, const Value& v)
{
    const double scale = Number(call, v);
    return std::isfinite(scale) ? std::clamp(scale, -MaxScale, MaxScale) : 0;
}

const TProperty Properties[] = {
    {"mapBitmap", [](NativeCall&, const TDisplacementFilterState& s) { return s.mapBitmap ? Value(s.mapBitmap) : Value(); },
     [](NativeCall&, TDisplacementFilterState& s, const Value& v) {
         if (BitmapDataOf(v)) s.mapBitmap = v.AsObject();
     }},
    {"mapPoint",
     [](NativeCall& c, const TDisplacementFilterState& s) {
         return MakeGeomPoint(c, s.filter.displacement.mapX, s.filter.displacement.mapY);
     },
     WriteMapPoint},
    {"componentX",
     [](NativeCall&, const TDisplacementFilterState& s) { return Value(double(int32_t(s.filter.displacement.componentX))); },
     [](NativeCall& c, TDisplacementFilterState& s, const Value& v) {
         s.filter.displacement.componentX = uint32_t(ToInt32(Number(c, v)));
     }},
    {"componentY",
     [](NativeCall&, const TDisplacementFilterState& s) { return Value(double(int32_t(s.filter.displacement.componentY))); },
     [](NativeCall& c, TDisplacementFilterState& s, const Value& v) {
         s.filter.displacement.componentY = uint32_t(ToInt32(Number(c, v)));
     }},
    {"scaleX", [](NativeCall&, const TDisplacementFilterState& s) { return Value(s.filter.displacement.scaleX); },
     [](NativeCall& c, TDisplacementFilterState& s, const Value& v) { s.filter.displacement.scaleX = Scale(c, v); }},
    {"scaleY", [](NativeCall&, const TDisplacementFilterState& s) { return Value(s.filter.displacement.scaleY); },
     [](NativeCall& c, TDisplacementFilterState& s, const Value& v) { s.filter.displacement.scaleY = Scale(c, v); }},
    {"mode",
     [](NativeCall&, const TDisplacementFilterState& s) { return Value(std::string(ModeName(s.filter.displacement.mode))); },
     [](NativeCall& c, TDisplacementFilterState& s, const Value& v) {
         const std::string name = v.Kind() == ValueKind::String ? c.Interpreter.TextOf(v, c.Depth) : std::string();
         s.filter.displacement.mode = DisplacementMode::Wrap;
         for (const auto& [text, mode] : ModeNames)
             if (text == name) s.filter.displacement.mode = mode;
     }},
    {"color",
     [](NativeCall&, const TDisplacementFilterState& s) {
         const Rgba c = s.filter.displacement.color;
         return Value(double(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b));
     },
     WriteColor},
    {"alpha", [](NativeCall&, const TDisplacementFilterState& s) { return Value(s.filter.displacement.color.a / 255.0); },
     WriteAlpha},
};

constexpr size_t PropertyCount = std::size(Properties);

template <size_t Index>
Value GetProperty(NativeCall& call)
{
    const TDisplacementFilterState* state = StateOf(call);
    return state ? Properties[Index].read(call, *state) : Value();
}

template <size_t Index>
Value SetProperty(NativeCall& call)
{
    if (TDisplacementFilterState* state = StateOf(call)) Properties[Index].write(call, *state, call.Arg(0));
    return Value();
}

template <size_t... Index>
constexpr std::array<std::pair<NativeFunction, NativeFunction>, PropertyCount> MakeAccessors(std::index_sequence<Index...>)
{
    return {std::pair<NativeFunction, NativeFunction>{GetProperty<Index>, SetProperty<Index>}...};
}

const auto Accessors = MakeAccessors(std::make_index_sequence<PropertyCount>{});

// new DisplacementMapFilter(mapBitmap, mapPoint, componentX, componentY, scaleX, scaleY, mode, color, alpha).
Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!call.Constructing || made == nullptr) return Value();
    auto state = std::make_unique<TDisplacementFilterState>();
    for (size_t i = 0; i < PropertyCount && i < call.Arguments.size(); ++i) {
        if (call.Arguments[i].IsUndefined()) continue;
        Properties[i].write(call, *state, call.Arguments[i]);
        if (call.Interpreter.Thrown()) break;
    }
    made->state = std::move(state);
    return Value(made);
}

Value Clone(NativeCall& call)
{
    const TDisplacementFilterState* state = StateOf(call);
    if (!state) return Value();
    ScriptObject* made = call.Make(call.ThisObject()->prototype);
    made->state = std::make_unique<TDisplacementFilterState>(*state);
    return Value(made);
}

}  // namespace

Value MakeDisplacementMapFilterObject(NativeCall& call, const Filter& filter, ScriptObject* prototype)
{
    ScriptObject* made = call.Make(prototype);
    auto state = std::make_unique<TDisplacementFilterState>();
    state->filter = filter;
    made->state = std::move(state);
    return Value(made);
}

void InstallDisplacementMapFilterClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& package = PackageOf(heap, classes, PackageOf(heap, classes, globals, "flash"), "filters");
    ScriptObject* base = classes.ObjectPrototype;
    if (const auto it = package.members.find("BitmapFilter"); it != package.members.end() && it->second.AsObject()) {
        const auto& members = it->second.AsObject()->members;
        if (const auto p = members.find("prototype"); p != members.end() && p->second.Kind() == ValueKind::Object)
            base = p->second.AsObject();
    }
    ScriptObject* prototype = heap.Make();
    prototype->prototype = base;
    DefineClass(heap, classes, package, "DisplacementMapFilter", Construct, prototype);
    for (size_t i = 0; i < PropertyCount; ++i)
        prototype->accessors[Properties[i].name] = Accessor{Value(MakeNativeFunction(heap, classes, Accessors[i].first)),
                                                            Value(MakeNativeFunction(heap, classes, Accessors[i].second))};
    // The player lists clone with the properties, after them.
    DefineNative(heap, classes, *prototype, "clone", Clone);
    prototype->flags.erase("clone");
}

}  // namespace show::swf
