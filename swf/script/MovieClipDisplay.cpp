// MovieClip's display properties that are not timeline properties, as
// accessors on MovieClip's prototype over the host: opaqueBackground (a colour
// filled over the clip's bounds behind it, or undefined for none) and
// scrollRect (a flash.geom.Rectangle of the clip's own space it shows at its
// origin, or undefined for all of it).
#include "swf/ActionInterpreter.h"
#include "swf/script/MovieClipMethods.h"

#include <algorithm>
#include <cmath>

namespace show::swf {

namespace {

Value GetOpaqueBackground(NativeCall& call)
{
    const auto self = ThisClip(call);
    const auto colour = self ? call.Host.OpaqueBackground(*self) : std::nullopt;
    if (!colour) return Value();
    return Value(static_cast<double>((uint32_t(colour->r) << 16) | (uint32_t(colour->g) << 8) | colour->b));
}

// Undefined or null takes the background away; a number is its RGB colour.
Value SetOpaqueBackground(NativeCall& call)
{
    const auto self = ThisClip(call);
    if (!self) return Value();
    const Value colour = call.Arg(0);
    if (colour.IsUndefined() || colour.Kind() == ValueKind::Null) {
        call.Host.SetOpaqueBackground(*self, std::nullopt);
        return Value();
    }
    const double number = call.Number(0);
    if (!std::isfinite(number)) {
        call.Host.SetOpaqueBackground(*self, std::nullopt);
        return Value();
    }
    const auto rgb = static_cast<uint32_t>(ToInt32(number));
    call.Host.SetOpaqueBackground(*self, Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                              static_cast<uint8_t>(rgb), 255});
    return Value();
}

constexpr double TwipsPerPixel = 20;
constexpr double MaxScrollPixels = 1.0e7;

// A new flash.geom.Rectangle as the class the scripts see makes it.
Value MakeRectangle(NativeCall& call, double x, double y, double width, double height)
{
    ActionInterpreter& script = call.Interpreter;
    const Value flash = script.ReadVariable(call.Host.Root(), "flash");
    const Value rectangle = script.MemberOf(script.MemberOf(flash, "geom"), "Rectangle");
    const Value prototype = script.MemberOf(rectangle, "prototype");
    ScriptObject* made = call.Make(prototype.Kind() == ValueKind::Object ? prototype.AsObject() : nullptr);
    const Value box(made);
    script.SetMemberOf(box, "x", Value(x));
    script.SetMemberOf(box, "y", Value(y));
    script.SetMemberOf(box, "width", Value(width));
    script.SetMemberOf(box, "height", Value(height));
    return box;
}

Value GetScrollRect(NativeCall& call)
{
    const auto self = ThisClip(call);
    const auto area = self ? call.Host.ScrollRect(*self) : std::nullopt;
    if (!area) return Value();
    return MakeRectangle(call, area->xMin / TwipsPerPixel, area->yMin / TwipsPerPixel, area->Width() / TwipsPerPixel,
                         area->Height() / TwipsPerPixel);
}

// An object with x, y, width and height (pixels) sets the rectangle;
// undefined or null takes it away; anything else is ignored.
Value SetScrollRect(NativeCall& call)
{
    const auto self = ThisClip(call);
    if (!self) return Value();
    const Value area = call.Arg(0);
    if (area.IsUndefined() || area.Kind() == ValueKind::Null) {
        call.Host.SetScrollRect(*self, std::nullopt);
        return Value();
    }
    if (area.Kind() != ValueKind::Object) return Value();
    const auto twips = [&](const char* name) {
        const double pixels = call.Interpreter.NumberOf(call.Interpreter.MemberOf(area, name), call.Depth);
        return static_cast<int32_t>(
            std::lround(std::isfinite(pixels) ? std::clamp(pixels, -MaxScrollPixels, MaxScrollPixels) * TwipsPerPixel : 0));
    };
    const int32_t x = twips("x"), y = twips("y");
    const int32_t width = std::max(0, twips("width")), height = std::max(0, twips("height"));
    call.Host.SetScrollRect(*self, Rect{x, x + width, y, y + height});
    return Value();
}

}  // namespace

void InstallMovieClipDisplay(ObjectHeap& heap, Builtins& classes)
{
    ScriptObject& prototype = *classes.MovieClipPrototype;
    prototype.accessors["opaqueBackground"] =
        Accessor{Value(MakeNativeFunction(heap, classes, GetOpaqueBackground)),
                 Value(MakeNativeFunction(heap, classes, SetOpaqueBackground))};
    prototype.flags["opaqueBackground"] = DontEnum | DontDelete;
    prototype.accessors["scrollRect"] = Accessor{Value(MakeNativeFunction(heap, classes, GetScrollRect)),
                                                 Value(MakeNativeFunction(heap, classes, SetScrollRect))};
    prototype.flags["scrollRect"] = DontEnum | DontDelete;
}

}  // namespace show::swf
