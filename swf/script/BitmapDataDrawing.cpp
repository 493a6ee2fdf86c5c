// BitmapData's methods that go through the player's bitmap painter
// (swf/BitmapPainter.h): draw (a clip, text field or another bitmap drawn
// into this one, placed by a matrix, coloured, blended and clipped),
// applyFilter (a filter applied to a rectangle of a bitmap, written here)
// and generateFilterRect (the rectangle a filter makes of one). Without a
// painter they change nothing.
#include "swf/ActionInterpreter.h"
#include "swf/script/BitmapDataObject.h"
#include "swf/script/FilterObjects.h"
#include "swf/script/GeomPackage.h"
#include "swf/script/NativeCall.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace show::swf {

namespace {

// Lets scripts draw into a bitmap's pixels and run filters on them, leaving the painting itself to
// call.Host. Each method finds its bitmap through BitmapDataOf, turns script values into plain
// structs, and answers -1 when the bitmap is gone or a needed argument is missing or unusable.
// Drawing paints straight into the target, while filtering works on a cut-out copy that is then
// written back pixel by pixel. Both call Changed() only after pixels were handed over for writing,
// and the rectangle method just computes and touches no pixels.
const Value NotEnoughArguments(-1);

// A flash.geom.Matrix (pixels to pixels); the identity for what is no object.
Matrix PixelMatrixOf(NativeCall& call, const Value& matrix)
{
    // An unset member takes the identity's value, but one that is set and comes out as NaN or
    // infinite becomes 0. So an object with only a = 2 doubles the width and keeps d at 1, while a
    // = NaN gives a = 0 and flattens the drawing.
    if (matrix.Kind() != ValueKind::Object) return Matrix{};
    ActionInterpreter& script = call.Interpreter;
    const auto number = [&](const char* name, double unset) {
        const Value member = script.MemberOf(matrix, name);
        if (member.IsUndefined()) return unset;
        const double n = script.NumberOf(member, call.Depth);
        return std::isfinite(n) ? n : 0.0;
    };
    return Matrix{number("a", 1), number("b", 0), number("c", 0), number("d", 1), number("tx", 0), number("ty", 0)};
}

struct TBlendName {
    std::string_view name;
    BlendMode mode;
};
// Names are compared exactly, case included, so "Multiply" is not found and falls back to normal.
constexpr TBlendName BlendNames[] = {
    {"normal", BlendMode::Normal},     {"layer", BlendMode::Layer},       {"multiply", BlendMode::Multiply},
    {"screen", BlendMode::Screen},     {"lighten", BlendMode::Lighten},   {"darken", BlendMode::Darken},
    {"difference", BlendMode::Difference}, {"add", BlendMode::Add},       {"subtract", BlendMode::Subtract},
    {"invert", BlendMode::Invert},     {"alpha", BlendMode::Alpha},       {"erase", BlendMode::Erase},
    {"overlay", BlendMode::Overlay},   {"hardlight", BlendMode::HardLight},
};

// A blend mode given by number or name; normal for anything else.
BlendMode BlendModeOf(NativeCall& call, const Value& mode)
{
    // Numbers never reach the name table: they are cut to 32 bits first, and BlendModeFromNumber
    // picks the mode.
    if (mode.Kind() == ValueKind::Number) return BlendModeFromNumber(ToInt32(mode.AsNumber()));
    if (mode.Kind() != ValueKind::String) return BlendMode::Normal;
    for (const TBlendName& known : BlendNames)
        if (known.name == mode.AsString()) return known.mode;
    (void)call;
    return BlendMode::Normal;
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing).
Value Draw(NativeCall& call)
{
    TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.empty()) return NotEnoughArguments;
    TBitmapDraw draw;
    draw.matrix = PixelMatrixOf(call, call.Arg(1));
    draw.color = GeomColorTransformOf(call.Arg(2)).value_or(ColorTransform{});
    draw.blend = BlendModeOf(call, call.Arg(3));
    // The clip is read only when a fifth argument was passed. A value there that is no object
    // yields no rectangle, just as leaving it out does.
    if (call.Arguments.size() > 4) draw.clip = ReadPixelRect(call, call.Arg(4));
    draw.smoothing = ToBool(call.Arg(5), call.Version);
    const Value source = call.Arg(0);
    bool drawn = false;
    // A clip value can outlive the clip it refers to, hence the Exists check. A clip that is gone
    // falls through to the bitmap test, which gives null for it, so nothing is drawn.
    if (source.Kind() == ValueKind::Clip && call.Host.Exists(source.AsClip()))
        drawn = call.Host.DrawIntoBitmap(*bitmap, source.AsClip(), nullptr, draw);
    else if (std::shared_ptr<TBitmapPixels> pixels = SharedBitmapDataOf(source))
        drawn = call.Host.DrawIntoBitmap(*bitmap, std::nullopt, pixels, draw);
    // The result is undefined whether or not anything was drawn; only a real drawing marks the
    // pixels as changed.
    if (drawn) bitmap->Changed();
    return Value();
}

// The pixels of `area` (on the image) as an image of their own.
Image CutOut(const Image& image, const TPixelRect& area)
{
    // The area must already lie inside the image, since nothing here checks it; ApplyFilter clips
    // first. Rows are copied one at a time because the two images have different strides: with an
    // image 10 wide and an area at (2, 3), row 0 starts at index 3 * 10 + 2 = 32.
    Image cut;
    cut.width = area.width;
    cut.height = area.height;
    cut.pixels.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int row = 0; row < area.height; ++row)
        std::memcpy(cut.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(area.width),
                    image.pixels.data() + static_cast<size_t>(area.y + row) * static_cast<size_t>(image.width) +
                        static_cast<size_t>(area.x),
                    static_cast<size_t>(area.width) * sizeof(uint32_t));
    return cut;
}

// applyFilter(sourceBitmap, sourceRect, destPoint, filter): the filter
// applied to the source's rectangle, written over this bitmap at destPoint.
Value ApplyFilter(NativeCall& call)
{
    TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.size() < 4) return NotEnoughArguments;
    const TBitmapPixels* source = BitmapDataOf(call.Arg(0));
    const auto area = ReadPixelRect(call, call.Arg(1));
    const Filter* filter = FilterOfObject(call.Arg(3));
    if (!source || !area || !filter) return NotEnoughArguments;
    ActionInterpreter& script = call.Interpreter;
    const Value point = call.Arg(2);
    const double toX = script.NumberOf(script.MemberOf(point, "x"), call.Depth);
    const double toY = script.NumberOf(script.MemberOf(point, "y"), call.Depth);
    const TPixelRect from = ClipPixelRect(*area, source->image);
    if (from.width <= 0) return Value(0);
    // The filter runs on a copy, so the source keeps its pixels, and source and target may be the
    // same bitmap.
    Image filtered = CutOut(source->image, from);
    if (!call.Host.FilterBitmap(filtered, *filter)) return Value(0);
    // Where clipping moved the rectangle's left edge, the target moves by the same amount, so the
    // remaining pixels land where they would have without clipping. With sourceRect x = -5 clipped
    // to 0 and destPoint x = 10, x is 10 + 0 + 5 = 15. The clamp keeps the cast within int's
    // range, and a coordinate that is not finite counts as 0.
    const int x = (std::isfinite(toX) ? static_cast<int>(std::clamp(std::floor(toX), -1e9, 1e9)) : 0) + from.x - area->x;
    const int y = (std::isfinite(toY) ? static_cast<int>(std::clamp(std::floor(toY), -1e9, 1e9)) : 0) + from.y - area->y;
    // Clipped a second time, now against the target, so the loops below write only inside it.
    const TPixelRect onto = ClipPixelRect(TPixelRect{x, y, from.width, from.height}, bitmap->image);
    for (int row = 0; row < onto.height; ++row)
        for (int column = 0; column < onto.width; ++column) {
            // onto.x - x is how many columns were cut off at the target's left edge: with x = -3
            // and onto.x = 0, reading starts at column 3. The stride is from.width, so this relies
            // on the filter leaving the image's size as it was.
            const uint32_t pixel = filtered.pixels[static_cast<size_t>(onto.y - y + row) * static_cast<size_t>(from.width) +
                                                   static_cast<size_t>(onto.x - x + column)];
            // An opaque bitmap must keep alpha 0xFF everywhere. As colours are premultiplied,
            // forcing the alpha amounts to laying the pixel over black: 0x80400000 becomes
            // 0xFF400000.
            bitmap->image.pixels[static_cast<size_t>(onto.y + row) * static_cast<size_t>(bitmap->image.width) +
                                 static_cast<size_t>(onto.x + column)] =
                bitmap->transparent ? pixel : (pixel | 0xFF000000u);
        }
    bitmap->Changed();
    return Value(0);
}

// generateFilterRect(sourceRect, filter): the rectangle the filter makes of it.
Value GenerateFilterRect(NativeCall& call)
{
    const TBitmapPixels* bitmap = BitmapDataOf(call.This);
    if (!bitmap || call.Arguments.size() < 2) return NotEnoughArguments;
    const auto area = ReadPixelRect(call, call.Arg(0));
    const Filter* filter = FilterOfObject(call.Arg(1));
    if (!area || !filter) return NotEnoughArguments;
    // When the host gives no rectangle, the source rectangle is returned as it was read, in whole
    // pixels. It is not clipped to the bitmap, which is needed here only to be undisposed.
    const TPixelRect made = call.Host.FilteredRect(*area, *filter).value_or(*area);
    const Value rectangle(MakeGeomInstance(call, "Rectangle"));
    call.Interpreter.SetMemberOf(rectangle, "x", Value(made.x));
    call.Interpreter.SetMemberOf(rectangle, "y", Value(made.y));
    call.Interpreter.SetMemberOf(rectangle, "width", Value(made.width));
    call.Interpreter.SetMemberOf(rectangle, "height", Value(made.height));
    return rectangle;
}

}  // namespace

void InstallBitmapDataDrawing(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype)
{
    DefineBitmapDataMethod(heap, classes, prototype, "draw", Draw);
    DefineBitmapDataMethod(heap, classes, prototype, "applyFilter", ApplyFilter);
    DefineBitmapDataMethod(heap, classes, prototype, "generateFilterRect", GenerateFilterRect);
}

}  // namespace show::swf
