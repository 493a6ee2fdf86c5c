// BitmapData's methods that move, recolour and test its pixels: copyPixels,
// scroll, colorTransform, getColorBoundsRect and hitTest, and the class's
// loadBitmap (a copy of a bitmap the movie exports). The pixel work is in
// swf/BitmapTransfers.h; here the arguments are read as the player reads
// them, and the codes it gives for those it refuses (-1: too few or a
// disposed bitmap, -2.. the argument at fault).
#include "swf/ActionInterpreter.h"
#include "swf/BitmapTransfers.h"
#include "swf/script/BitmapDataObject.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace show::swf {

namespace {

const Value NotEnoughArguments(-1);

int WholePixels(double number) { return std::isfinite(number) ? static_cast<int>(std::clamp(std::floor(number), -1e9, 1e9)) : 0; }

// A point: an object with both x and y; nothing for anything else.
std::optional<TPixelPoint> ReadPixelPoint(NativeCall& call, const Value& point)
{
    if (point.Kind() != ValueKind::Object) return std::nullopt;
    ActionInterpreter& script = call.Interpreter;
    const Value x = script.MemberOf(point, "x"), y = script.MemberOf(point, "y");
    if (x.IsUndefined() || y.IsUndefined()) return std::nullopt;
    return TPixelPoint{WholePixels(script.NumberOf(x, call.Depth)), WholePixels(script.NumberOf(y, call.Depth))};
}

bool IsRectangle(NativeCall& call, const Value& value)
{
    return value.Kind() == ValueKind::Object && !call.Interpreter.MemberOf(value, "width").IsUndefined() &&
           !call.Interpreter.MemberOf(value, "height").IsUndefined();
}

// copyPixels(source, sourceRect, destPoint, alphaBitmap, alphaPoint, mergeAlpha = false).
Value CopyPixelsMethod(NativeCall& call)
{
    TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.size() < 3) return NotEnoughArguments;
    const TBitmapPixels* source = BitmapDataOf(call.Arg(0));
    const auto area = ReadPixelRect(call, call.Arg(1));
    const auto to = ReadPixelPoint(call, call.Arg(2));
    if (!source || !area || !to) return Value();
    TPixelCopy copy;
    copy.area = *area;
    copy.to = *to;
    if (const TBitmapPixels* alpha = BitmapDataOf(call.Arg(3))) {
        copy.alpha = &alpha->image;
        copy.alphaAt = ReadPixelPoint(call, call.Arg(4)).value_or(TPixelPoint{});
    }
    copy.mergeAlpha = ToBool(call.Arg(5), call.Version);
    CopyPixels(bitmap->image, bitmap->transparent, source->image, copy);
    bitmap->Changed();
    return Value();
}

// scroll(x, y).
Value Scroll(NativeCall& call)
{
    TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.size() < 2) return NotEnoughArguments;
    // Farther than any bitmap is wide moves everything off it.
    const auto distance = [&](size_t index) { return std::clamp(ToInt32(call.Number(index)), -(1 << 16), 1 << 16); };
    ScrollPixels(bitmap->image, distance(0), distance(1));
    bitmap->Changed();
    return Value(0);
}

// colorTransform(rect, colorTransform).
Value ColorTransformMethod(NativeCall& call)
{
    TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.size() < 2) return NotEnoughArguments;
    const auto area = ReadPixelRect(call, call.Arg(0));
    const auto transform = GeomColorTransformOf(call.Arg(1));
    if (!area || !transform) return Value();
    TransformPixels(bitmap->image, bitmap->transparent, *area, *transform);
    bitmap->Changed();
    return Value();
}

Value MakeRectangle(NativeCall& call, const TPixelRect& area)
{
    const Value made(MakeGeomInstance(call, "Rectangle"));
    call.Interpreter.SetMemberOf(made, "x", Value(area.x));
    call.Interpreter.SetMemberOf(made, "y", Value(area.y));
    call.Interpreter.SetMemberOf(made, "width", Value(area.width));
    call.Interpreter.SetMemberOf(made, "height", Value(area.height));
    return made;
}

// getColorBoundsRect(mask, color, findColor = true).
Value GetColorBoundsRect(NativeCall& call)
{
    const TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.size() < 2) return NotEnoughArguments;
    const auto mask = static_cast<uint32_t>(ToInt32(call.Number(0)));
    const auto color = static_cast<uint32_t>(ToInt32(call.Number(1)));
    const bool find = call.Arguments.size() < 3 || ToBool(call.Arg(2), call.Version);
    return MakeRectangle(call, ColorBounds(bitmap->image, bitmap->transparent, mask, color, find));
}

// An alpha threshold as a number (not a number: 0).
double Threshold(NativeCall& call, size_t index, double unset)
{
    if (index >= call.Arguments.size()) return unset;
    const double threshold = call.Number(index);
    return std::isnan(threshold) ? 0 : threshold;
}

// Whether any pixel of `image` (placed at `at`) within `area` (the same
// space) has at least `threshold` alpha.
bool AnyPixelAtLeast(const Image& image, TPixelPoint at, TPixelRect area, double threshold)
{
    const TPixelRect on = ClipPixelRect(TPixelRect{area.x - at.x, area.y - at.y, area.width, area.height}, image);
    for (int y = on.y; y < on.y + on.height; ++y)
        for (int x = on.x; x < on.x + on.width; ++x)
            if (AlphaAt(image, x, y) >= threshold) return true;
    return false;
}

// hitTest(firstPoint, firstAlphaThreshold, secondObject, secondBitmapPoint,
// secondAlphaThreshold = 1): whether the bitmap, placed at firstPoint, has a
// pixel of enough alpha at a point, within a rectangle, or where another
// bitmap (placed at secondBitmapPoint) has one of enough alpha too.
Value HitTest(NativeCall& call)
{
    const TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.size() < 3) return NotEnoughArguments;
    const auto first = ReadPixelPoint(call, call.Arg(0));
    if (!first) return Value(-2);
    const double firstThreshold = Threshold(call, 1, 0);
    const Value second = call.Arg(2);
    if (const TBitmapPixels* other = BitmapDataOf(second)) {
        TPixelPoint otherAt{};
        if (call.Arguments.size() > 3) {
            const auto given = ReadPixelPoint(call, call.Arg(3));
            if (!given) return Value(-4);
            otherAt = *given;
        }
        const double otherThreshold = Threshold(call, 4, 1);
        const Image& mine = bitmap->image;
        const Image& theirs = other->image;
        const int left = std::max(first->x, otherAt.x), top = std::max(first->y, otherAt.y);
        const int right = std::min(first->x + mine.width, otherAt.x + theirs.width);
        const int bottom = std::min(first->y + mine.height, otherAt.y + theirs.height);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (AlphaAt(mine, x - first->x, y - first->y) >= firstThreshold &&
                    AlphaAt(theirs, x - otherAt.x, y - otherAt.y) >= otherThreshold)
                    return Value(true);
        return Value(false);
    }
    // A bitmap disposed of is no second object to test against.
    if (second.Kind() == ValueKind::Object && dynamic_cast<const TBitmapDataState*>(second.AsObject()->state.get()))
        return Value(-3);
    if (IsRectangle(call, second)) {
        const auto area = ReadPixelRect(call, second);
        return Value(area && AnyPixelAtLeast(bitmap->image, *first, *area, firstThreshold));
    }
    const auto point = ReadPixelPoint(call, second);
    if (!point) return Value(-3);
    return Value(AnyPixelAtLeast(bitmap->image, *first, TPixelRect{point->x, point->y, 1, 1}, firstThreshold));
}

// BitmapData.loadBitmap(exportName): a new bitmap holding a copy of the
// movie's bitmap exported under that name; undefined when there is none.
Value LoadBitmap(NativeCall& call)
{
    if (call.Arguments.empty()) return Value();
    const std::optional<Image> exported = call.Host.ExportedBitmap(call.Text(0));
    if (!exported || exported->width <= 0 || exported->height <= 0) return Value();
    std::shared_ptr<TBitmapPixels> pixels =
        MakeBitmapPixels(PixelBudgetOf(call), exported->width, exported->height, true, 0);
    if (!pixels) return Value();
    pixels->image.pixels = exported->pixels;
    pixels->image.pixels.resize(static_cast<size_t>(exported->width) * static_cast<size_t>(exported->height));
    return MakeBitmapDataObject(call, std::move(pixels));
}

struct TTransferMethod {
    const char* name;
    NativeFunction method;
};
constexpr TTransferMethod TransferMethods[] = {
    {"copyPixels", CopyPixelsMethod},       {"scroll", Scroll},   {"colorTransform", ColorTransformMethod},
    {"getColorBoundsRect", GetColorBoundsRect}, {"hitTest", HitTest},
};

}  // namespace

void InstallBitmapDataTransfers(ObjectHeap& heap, const Builtins& classes, ScriptObject& constructor,
                                ScriptObject& prototype, const std::shared_ptr<TPixelBudget>& budget)
{
    for (const TTransferMethod& method : TransferMethods)
        DefineBitmapDataMethod(heap, classes, prototype, method.name, method.method);
    GiveBitmapBudget(*DefineNative(heap, classes, constructor, "loadBitmap", LoadBitmap), budget);
}

}  // namespace show::swf
