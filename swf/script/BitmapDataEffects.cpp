// BitmapData's pixel operations as script methods: noise, perlinNoise,
// pixelDissolve, threshold, paletteMap, merge, copyChannel, floodFill and
// compare. Each converts its arguments as the player does (whole numbers
// toward zero, colours as 32 bits, a rectangle needing all four of its
// numbers), answers -1 for a disposed bitmap or too few arguments, and runs
// the pure operation of swf/BitmapOperations.h on the bitmap's pixels.
#include "swf/ActionInterpreter.h"
#include "swf/BitmapOperations.h"
#include "swf/script/BitmapDataObject.h"
#include "swf/script/Builtins.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace show::swf {
namespace {

const Value NotEnoughArguments(-1);
// pixelDissolve's answers for a bad source, a disposed source and a bad rectangle.
const Value NoSource(-2), DisposedSource(-3), NoRectangle(-4);

TBitmapPixels* Target(NativeCall& call) { return BitmapDataOf(call.This); }

int WholeArg(NativeCall& call, size_t index) { return ToInt32(call.Number(index)); }
uint32_t ColorArg(NativeCall& call, size_t index) { return uint32_t(ToInt32(call.Number(index))); }
bool BoolArg(NativeCall& call, size_t index) { return ToBool(call.Arg(index), call.Version); }

// Whether a value is a BitmapData object at all (disposed or not).
bool IsBitmapDataObject(const Value& value)
{
    return value.Kind() == ValueKind::Object && value.AsObject() &&
           dynamic_cast<const TBitmapDataState*>(value.AsObject()->state.get()) != nullptr;
}

// A rectangle with all of x, y, width and height, as whole pixels; nothing otherwise.
std::optional<TPixelRect> RectangleArg(NativeCall& call, const Value& rectangle)
{
    if (rectangle.Kind() != ValueKind::Object) return std::nullopt;
    for (const char* name : {"x", "y", "width", "height"})
        if (call.Interpreter.MemberOf(rectangle, name).IsUndefined()) return std::nullopt;
    return ReadPixelRect(call, rectangle);
}

// A point's x and y as whole pixels ((0, 0) for anything that is no object).
std::pair<int, int> PointArg(NativeCall& call, const Value& point)
{
    if (point.Kind() != ValueKind::Object) return {0, 0};
    const Point p = ReadGeomPoint(call, point);
    const auto whole = [](double v) { return std::isfinite(v) ? int(std::clamp(std::floor(v), -1e9, 1e9)) : 0; };
    return {whole(p.x), whole(p.y)};
}

TBitmapView ViewOf(TBitmapPixels& bitmap) { return {bitmap.image, bitmap.transparent}; }
TConstBitmapView ConstViewOf(const TBitmapPixels& bitmap) { return {bitmap.image, bitmap.transparent}; }

// What the operations copying from a source share: this bitmap, the source
// bitmap, the rectangle of it, the point in this one.
struct TSourceArgs {
    TBitmapPixels* bitmap = nullptr;
    TBitmapPixels* source = nullptr;
    TPixelRect rect;
    int x = 0, y = 0;
};

// The shared arguments when this bitmap is not disposed, there are at least
// `minimum` arguments and the source ones are good; otherwise nothing, with
// `failure` the answer saying which (-1, or -2 to -4 for the source's).
std::optional<TSourceArgs> SourceArgs(NativeCall& call, size_t minimum, Value& failure)
{
    TSourceArgs args;
    args.bitmap = Target(call);
    if (!args.bitmap || call.Arguments.size() < minimum) return failure = NotEnoughArguments, std::nullopt;
    const Value source = call.Arg(0);
    if (!IsBitmapDataObject(source)) return failure = NoSource, std::nullopt;
    args.source = BitmapDataOf(source);
    if (!args.source) return failure = DisposedSource, std::nullopt;
    const auto rect = RectangleArg(call, call.Arg(1));
    if (!rect) return failure = NoRectangle, std::nullopt;
    args.rect = *rect;
    std::tie(args.x, args.y) = PointArg(call, call.Arg(2));
    return args;
}

// noise(randomSeed, low = 0, high = 255, channelOptions = 7, grayScale = false)
Value Noise(NativeCall& call)
{
    TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.empty()) return NotEnoughArguments;
    const int low = call.Arguments.size() > 1 ? WholeArg(call, 1) : 0;
    const int high = call.Arguments.size() > 2 ? WholeArg(call, 2) : 255;
    const uint32_t channels = call.Arguments.size() > 3 ? uint32_t(WholeArg(call, 3)) : 7u;
    FillNoise(ViewOf(*bitmap), WholeArg(call, 0), low, high, channels, BoolArg(call, 4));
    bitmap->Changed();
    return Value();
}

// perlinNoise(baseX, baseY, numOctaves, randomSeed, stitch, fractalNoise,
//             channelOptions = 7, grayScale = false, offsets = null)
Value PerlinNoise(NativeCall& call)
{
    TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.size() < 6) return NotEnoughArguments;
    TPerlinOptions options;
    options.baseX = call.Number(0), options.baseY = call.Number(1);
    options.octaves = std::clamp(WholeArg(call, 2), 0, MaxPerlinOctaves);
    options.seed = WholeArg(call, 3);
    options.stitch = BoolArg(call, 4), options.fractal = BoolArg(call, 5);
    options.channels = call.Arguments.size() > 6 ? uint32_t(WholeArg(call, 6)) : 7u;
    options.grayScale = BoolArg(call, 7);
    if (call.Arg(8).Kind() == ValueKind::Object) {
        for (const Value& offset : call.ElementsOf(call.Arg(8))) {
            if (options.offsets.size() >= size_t(MaxPerlinOctaves)) break;
            options.offsets.push_back(offset.Kind() == ValueKind::Object ? ReadGeomPoint(call, offset) : Point{});
        }
    }
    FillPerlinNoise(ViewOf(*bitmap), options);
    bitmap->Changed();
    return Value(0);
}

// pixelDissolve(source, sourceRect, destPoint, randomSeed, numPixels, fillColor = 0): the seed to go on with.
Value PixelDissolveMethod(NativeCall& call)
{
    Value failure;
    const auto args = SourceArgs(call, 5, failure);
    if (!args) return failure;
    TBitmapPixels* bitmap = args->bitmap;
    const int32_t seed = WholeArg(call, 3);
    const int32_t count = WholeArg(call, 4);
    const uint32_t fill = call.Arguments.size() > 5 ? ColorArg(call, 5) : 0;
    const int32_t next = PixelDissolve(ViewOf(*bitmap), ConstViewOf(*args->source), args->rect, args->x, args->y, seed,
                                       count, fill, args->source == bitmap);
    bitmap->Changed();
    return Value(double(next));
}

// threshold(source, sourceRect, destPoint, operation, threshold, color = 0, mask = 0xFFFFFFFF, copySource = false):
// how many pixels passed.
Value Threshold(NativeCall& call)
{
    Value failure;
    const auto args = SourceArgs(call, 5, failure);
    if (!args) return failure;
    TBitmapPixels* bitmap = args->bitmap;
    const Value operation = call.Arg(3);
    const auto test = operation.Kind() == ValueKind::String
                          ? ThresholdTestNamed(call.Interpreter.TextOf(operation, call.Depth))
                          : std::nullopt;
    if (!test) return Value(0);
    const uint32_t threshold = ColorArg(call, 4);
    const uint32_t color = call.Arguments.size() > 5 ? ColorArg(call, 5) : 0;
    const uint32_t mask = call.Arguments.size() > 6 ? ColorArg(call, 6) : 0xFFFFFFFFu;
    const uint32_t count = ApplyThreshold(ViewOf(*bitmap), ConstViewOf(*args->source), args->rect, args->x, args->y,
                                          *test, threshold, color, mask, BoolArg(call, 7));
    bitmap->Changed();
    return Value(double(count));
}

// A palette argument: any object's entries 0 to 255 as colours (missing ones
// 0, whatever its length says); nothing (the channel kept) for no object.
TChannelPalette PaletteArg(NativeCall& call, size_t index)
{
    const Value list = call.Arg(index);
    if (list.Kind() != ValueKind::Object) return std::nullopt;
    std::array<uint32_t, 256> palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint32_t(ToInt32(
            call.Interpreter.NumberOf(call.Interpreter.MemberOf(list, std::to_string(i)), call.Depth)));
    return palette;
}

// paletteMap(source, sourceRect, destPoint, redArray, greenArray, blueArray,
// alphaArray): -1, done or not (-2, -3, -4 for a bad source or rectangle);
// nothing is done without at least the red palette's place.
Value PaletteMapMethod(NativeCall& call)
{
    Value failure;
    const auto args = SourceArgs(call, 4, failure);
    if (!args) return failure;
    TBitmapPixels* bitmap = args->bitmap;
    const std::array<TChannelPalette, 4> palettes = {PaletteArg(call, 3), PaletteArg(call, 4), PaletteArg(call, 5),
                                                     PaletteArg(call, 6)};
    PaletteMap(ViewOf(*bitmap), ConstViewOf(*args->source), args->rect, args->x, args->y, palettes);
    bitmap->Changed();
    return NotEnoughArguments;
}

// merge(source, sourceRect, destPoint, redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier)
Value Merge(NativeCall& call)
{
    Value failure;
    const auto args = SourceArgs(call, 7, failure);
    if (!args) return NotEnoughArguments;
    TBitmapPixels* bitmap = args->bitmap;
    const std::array<int, 4> multipliers = {WholeArg(call, 3), WholeArg(call, 4), WholeArg(call, 5), WholeArg(call, 6)};
    MergeBitmaps(ViewOf(*bitmap), ConstViewOf(*args->source), args->rect, args->x, args->y, multipliers);
    bitmap->Changed();
    return Value();
}

// copyChannel(source, sourceRect, destPoint, sourceChannel, destChannel)
Value CopyChannelMethod(NativeCall& call)
{
    Value failure;
    const auto args = SourceArgs(call, 5, failure);
    if (!args) return NotEnoughArguments;
    TBitmapPixels* bitmap = args->bitmap;
    CopyChannel(ViewOf(*bitmap), ConstViewOf(*args->source), args->rect, args->x, args->y, ColorArg(call, 3),
                ColorArg(call, 4));
    bitmap->Changed();
    return Value();
}

// floodFill(x, y, color): 1 where it filled, 0 where nothing changed.
Value FloodFillMethod(NativeCall& call)
{
    TBitmapPixels* bitmap = Target(call);
    if (!bitmap || call.Arguments.size() < 3) return NotEnoughArguments;
    const bool filled = FloodFill(ViewOf(*bitmap), WholeArg(call, 0), WholeArg(call, 1), ColorArg(call, 2));
    if (filled) bitmap->Changed();
    return Value(filled ? 1 : 0);
}

// compare(other): 0 for equal bitmaps, a new bitmap of the differences, or
// -1 (this disposed), -2 (no bitmap given), -3 (widths differ), -4 (heights differ).
Value Compare(NativeCall& call)
{
    const TBitmapPixels* bitmap = Target(call);
    if (!bitmap) return NotEnoughArguments;
    const TBitmapPixels* other = BitmapDataOf(call.Arg(0));
    if (!other) return Value(-2);
    if (other->image.width != bitmap->image.width) return Value(-3);
    if (other->image.height != bitmap->image.height) return Value(-4);
    std::optional<Image> difference = CompareBitmaps(ConstViewOf(*bitmap), ConstViewOf(*other));
    if (!difference) return Value(0);
    std::shared_ptr<TBitmapPixels> made =
        MakeBitmapPixels(PixelBudgetOf(call), difference->width, difference->height, true, 0);
    if (!made) return Value();
    made->image.pixels = std::move(difference->pixels);
    return MakeBitmapDataObject(call, std::move(made));
}

struct TEffectMethod {
    const char* name;
    NativeFunction method;
};
constexpr TEffectMethod Methods[] = {
    {"noise", Noise},
    {"perlinNoise", PerlinNoise},
    {"pixelDissolve", PixelDissolveMethod},
    {"threshold", Threshold},
    {"paletteMap", PaletteMapMethod},
    {"merge", Merge},
    {"copyChannel", CopyChannelMethod},
    {"floodFill", FloodFillMethod},
    {"compare", Compare},
};

}  // namespace

void InstallBitmapDataEffects(ObjectHeap& heap, Builtins& classes, ScriptObject& globals)
{
    ScriptObject* prototype = BitmapDataPrototypeIn(globals);
    if (!prototype) return;
    for (const TEffectMethod& method : Methods)
        DefineBitmapDataMethod(heap, classes, *prototype, method.name, method.method);
}

}  // namespace show::swf
