// flash.display.BitmapData: a picture of pixels a script makes, reads and
// changes. The constructor (width, height, transparent, fill colour) within
// the sizes the player takes, and the class's channel numbers; width,
// height, rectangle and transparent read
// through its prototype; reading and writing single pixels; filling a
// rectangle; clone and dispose. A disposed bitmap, and a call given fewer
// arguments than the method needs, give -1. The pixel operations and the
// drawing into a bitmap live in files of their own.
#include "swf/ActionInterpreter.h"
#include "swf/script/BitmapDataObject.h"
#include "swf/script/Builtins.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/MovieClipMethods.h"
#include "swf/script/NativeCall.h"
#include "swf/script/Packages.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace show::swf {

namespace {

const Value NotEnoughArguments(-1);

// The sizes the player makes: each side 1 to 2880 pixels; from version 10
// up to 8191 a side and fewer than 2^24 pixels in all.
bool SizeAllowed(int width, int height, int version)
{
    if (width < 1 || height < 1) return false;
    if (version < 10) return width <= 2880 && height <= 2880;
    return width <= 8191 && height <= 8191 && static_cast<int64_t>(width) * height < (int64_t{1} << 24);
}

uint32_t ColorArg(NativeCall& call, size_t index) { return static_cast<uint32_t>(ToInt32(call.Number(index))); }

// new BitmapData(width, height, transparent = true, fill = 0xFFFFFFFF):
// nothing made for a size the player refuses or the budget has no room for.
Value Construct(NativeCall& call)
{
    ScriptObject* made = call.ThisObject();
    if (!call.Constructing || made == nullptr) return Value();
    const int width = call.Arguments.size() >= 2 ? ToInt32(call.Number(0)) : 0;
    const int height = call.Arguments.size() >= 2 ? ToInt32(call.Number(1)) : 0;
    const bool transparent = call.Arguments.size() < 3 || ToBool(call.Arg(2), call.Version);
    const uint32_t fill = call.Arguments.size() >= 4 ? ColorArg(call, 3) : 0xFFFFFFFFu;
    std::shared_ptr<TBitmapPixels> pixels;
    if (SizeAllowed(width, height, call.Version))
        pixels = MakeBitmapPixels(PixelBudgetOf(call), width, height, transparent, StoredPixel(fill, transparent));
    if (!pixels) {
        call.Interpreter.RefuseConstruction();
        return Value();
    }
    AttachBitmapPixels(call, *made, std::move(pixels));
    return Value(made);
}

// The bitmap a method is called on, or null (not a bitmap, or disposed).
TBitmapPixels* Target(NativeCall& call) { return BitmapDataOf(call.This); }

Value Width(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    return bitmap ? Value(bitmap->image.width) : NotEnoughArguments;
}

Value Height(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    return bitmap ? Value(bitmap->image.height) : NotEnoughArguments;
}

Value Transparent(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    return bitmap ? Value(bitmap->transparent) : NotEnoughArguments;
}

Value MakeRectangle(NativeCall& call, double x, double y, double width, double height)
{
    const Value made(MakeGeomInstance(call, "Rectangle"));
    call.Interpreter.SetMemberOf(made, "x", Value(x));
    call.Interpreter.SetMemberOf(made, "y", Value(y));
    call.Interpreter.SetMemberOf(made, "width", Value(width));
    call.Interpreter.SetMemberOf(made, "height", Value(height));
    return made;
}

Value Rectangle(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    if (!bitmap) return NotEnoughArguments;
    return MakeRectangle(call, 0, 0, bitmap->image.width, bitmap->image.height);
}

// A pixel's index, or nothing off the bitmap.
std::optional<size_t> PixelIndex(const Image& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return std::nullopt;
    return static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
}

std::optional<size_t> PixelArg(NativeCall& call, const TBitmapPixels& bitmap)
{
    return PixelIndex(bitmap.image, ToInt32(call.Number(0)), ToInt32(call.Number(1)));
}

Value GetPixel(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.size() < 2) return NotEnoughArguments;
    const auto at = PixelArg(call, *bitmap);
    return at ? Value(static_cast<double>(StraightColor(bitmap->image.pixels[*at]) & 0xFFFFFF)) : Value(0);
}

Value GetPixel32(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.size() < 2) return NotEnoughArguments;
    const auto at = PixelArg(call, *bitmap);
    return at ? Value(static_cast<double>(static_cast<int32_t>(StraightColor(bitmap->image.pixels[*at])))) : Value(0);
}

// setPixel(x, y, rgb): the pixel's own alpha stays.
Value SetPixel(NativeCall& call)
{
    TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.size() < 3) return NotEnoughArguments;
    const auto at = PixelArg(call, *bitmap);
    const uint32_t rgb = ColorArg(call, 2) & 0xFFFFFF;
    if (!at) return Value(0);
    uint32_t& pixel = bitmap->image.pixels[*at];
    pixel = StoredPixel((StraightColor(pixel) & 0xFF000000u) | rgb, bitmap->transparent);
    bitmap->Changed();
    return Value(0);
}

Value SetPixel32(NativeCall& call)
{
    TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.size() < 3) return NotEnoughArguments;
    const auto at = PixelArg(call, *bitmap);
    const uint32_t argb = ColorArg(call, 2);
    if (!at) return Value(0);
    bitmap->image.pixels[*at] = StoredPixel(argb, bitmap->transparent);
    bitmap->Changed();
    return Value(0);
}

Value FillRect(NativeCall& call)
{
    TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.size() < 2) return NotEnoughArguments;
    const std::optional<TPixelRect> area = ReadPixelRect(call, call.Arg(0));
    if (!area) return NotEnoughArguments;
    FillPixels(bitmap->image, ClipPixelRect(*area, bitmap->image), StoredPixel(ColorArg(call, 1), bitmap->transparent));
    bitmap->Changed();
    return Value(0);
}

Value Clone(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    if (!bitmap) return NotEnoughArguments;
    std::shared_ptr<TBitmapPixels> copy =
        MakeBitmapPixels(bitmap->Budget(), bitmap->image.width, bitmap->image.height, bitmap->transparent, 0);
    if (!copy) return Value();
    copy->image.pixels = bitmap->image.pixels;
    return MakeBitmapDataObject(call, std::move(copy));
}

Value Dispose(NativeCall& call)
{
    TBitmapPixels* bitmap = Target(call);
    if (!bitmap) return NotEnoughArguments;
    bitmap->Dispose();
    return Value();
}

struct TBitmapProperty {
    const char* name;
    NativeFunction getter;
};
// In the order for-in lists them.
constexpr TBitmapProperty Properties[] = {
    {"width", Width}, {"height", Height}, {"rectangle", Rectangle}, {"transparent", Transparent}};

struct TBitmapMethod {
    const char* name;
    NativeFunction method;
};
constexpr TBitmapMethod Methods[] = {
    {"getPixel", GetPixel}, {"getPixel32", GetPixel32}, {"setPixel", SetPixel}, {"setPixel32", SetPixel32},
    {"fillRect", FillRect}, {"clone", Clone},           {"dispose", Dispose},
};

// The channel numbers copyChannel and noise take, plain members of the class.
struct TChannelNumber {
    const char* name;
    int value;
};
constexpr TChannelNumber ChannelNumbers[] = {{"RED_CHANNEL", 1}, {"GREEN_CHANNEL", 2}, {"BLUE_CHANNEL", 4}, {"ALPHA_CHANNEL", 8}};

}  // namespace

std::optional<TPixelRect> ReadPixelRect(NativeCall& call, const Value& rectangle)
{
    if (rectangle.Kind() != ValueKind::Object) return std::nullopt;
    ActionInterpreter& script = call.Interpreter;
    const auto part = [&](const char* name) {
        const double number = script.NumberOf(script.MemberOf(rectangle, name), call.Depth);
        return std::isfinite(number) ? std::clamp(std::floor(number), -1e9, 1e9) : 0.0;
    };
    const double x = part("x"), y = part("y"), width = part("width"), height = part("height");
    return TPixelRect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(std::max(0.0, width)),
                      static_cast<int>(std::max(0.0, height))};
}

void InstallBitmapDataClass(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject& flash = VersionedPackage(heap, classes, globals, "flash", HiddenBefore8);
    ScriptObject& display = VersionedPackage(heap, classes, flash, "display", HiddenBefore8);
    ScriptObject* prototype = heap.Make();
    prototype->prototype = classes.ObjectPrototype;
    ScriptObject* constructor = DefineClass(heap, classes, display, "BitmapData", Construct, prototype);
    for (const TChannelNumber& channel : ChannelNumbers) constructor->members[channel.name] = Value(channel.value);
    const auto budget = std::make_shared<TPixelBudget>();
    GiveBitmapBudget(*constructor, budget);
    for (const TBitmapProperty& property : Properties)
        prototype->accessors[property.name] = Accessor{Value(MakeNativeFunction(heap, classes, property.getter)), Value()};
    for (const TBitmapMethod& method : Methods)
        DefineBitmapDataMethod(heap, classes, *prototype, method.name, method.method);
    InstallBitmapDataTransfers(heap, classes, *constructor, *prototype, budget);
    InstallBitmapDataDrawing(heap, classes, *prototype);
    InstallMovieClipBitmapMethods(heap, classes);
}

}  // namespace show::swf
