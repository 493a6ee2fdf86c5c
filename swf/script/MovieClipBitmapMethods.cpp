// MovieClip's methods that show a BitmapData: attachBitmap (an object at a
// depth of the clip showing the bitmap as it is at each frame) and the
// drawing API's beginBitmapFill (a fill of the bitmap's pixels, tiled or
// with its edges stretched, placed by a flash.geom.Matrix in pixels).
#include "swf/ActionInterpreter.h"
#include "swf/script/BitmapDataObject.h"
#include "swf/script/MovieClipMethods.h"

#include <cmath>

namespace show::swf {

namespace {

constexpr double TwipsPerPixel = 20;
// Movies before this version have no drawing methods: their calls do nothing.
constexpr int FirstDrawingVersion = 6;

// attachBitmap(bitmap, depth, pixelSnapping = "auto", smoothing = false).
Value AttachBitmap(NativeCall& call)
{
    const auto self = ThisClip(call);
    std::shared_ptr<TBitmapPixels> pixels = SharedBitmapDataOf(call.Arg(0));
    if (!self || !pixels || call.Arguments.size() < 2) return Value();
    TAttachedBitmap bitmap;
    bitmap.pixels = std::move(pixels);
    bitmap.pixelSnapping = call.Arguments.size() > 2 && call.Text(2) == "always";
    bitmap.smoothing = call.Arguments.size() > 3 && ToBool(call.Arg(3), call.Version);
    call.Host.AttachBitmap(*self, call.Number(1), std::move(bitmap));
    return Value();
}

// A flash.geom.Matrix of pixels as a bitmap fill's matrix (bitmap pixels to
// the clip's twips); the identity for anything that is no object.
Matrix FillMatrixOf(NativeCall& call, const Value& matrix)
{
    if (matrix.Kind() != ValueKind::Object) return Matrix{TwipsPerPixel, 0, 0, TwipsPerPixel, 0, 0};
    ActionInterpreter& script = call.Interpreter;
    const auto number = [&](const char* name) {
        const double n = script.NumberOf(script.MemberOf(matrix, name), call.Depth);
        return std::isfinite(n) ? n : 0.0;
    };
    return Matrix{number("a") * TwipsPerPixel,  number("b") * TwipsPerPixel,  number("c") * TwipsPerPixel,
                  number("d") * TwipsPerPixel,  number("tx") * TwipsPerPixel, number("ty") * TwipsPerPixel};
}

// beginBitmapFill(bitmap, matrix, repeat = true, smoothing = false).
Value BeginBitmapFill(NativeCall& call)
{
    const auto self = ThisClip(call);
    if (!self || call.Host.ClipVersion(*self) < FirstDrawingVersion) return Value();
    ClipDrawing* drawing = call.Host.Drawing(*self);
    std::shared_ptr<TBitmapPixels> pixels = SharedBitmapDataOf(call.Arg(0));
    if (!drawing || !pixels) return Value();
    FillStyle fill;
    fill.kind = FillKind::Bitmap;
    fill.scriptBitmap = std::move(pixels);
    fill.matrix = FillMatrixOf(call, call.Arg(1));
    fill.bitmapRepeat = call.Arguments.size() < 3 || ToBool(call.Arg(2), call.Version);
    fill.bitmapSmoothed = call.Arguments.size() > 3 && ToBool(call.Arg(3), call.Version);
    drawing->BeginFill(fill);
    return Value();
}

}  // namespace

void InstallMovieClipBitmapMethods(ObjectHeap& heap, Builtins& classes)
{
    DefineNative(heap, classes, *classes.MovieClipPrototype, "attachBitmap", AttachBitmap);
    DefineNative(heap, classes, *classes.MovieClipPrototype, "beginBitmapFill", BeginBitmapFill);
}

}  // namespace show::swf
