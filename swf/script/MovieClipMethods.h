// What MovieClip's method files share: the clip a method is called on and
// clips named by value or path, and the drawing methods' installer.
#pragma once

#include "swf/Value.h"
#include "swf/script/Builtins.h"
#include "swf/script/NativeCall.h"

#include <optional>

namespace show::swf {

// `this` when it is a clip still on the stage.
std::optional<ClipRef> ThisClip(const NativeCall& call);
// A clip given as a clip or as a path (read from the clip called on).
std::optional<ClipRef> ClipOf(NativeCall& call, const Value& value);

// lineStyle, beginFill, beginGradientFill, moveTo, lineTo, curveTo, endFill
// and clear on MovieClip's prototype (MovieClipDrawing.cpp).
void InstallMovieClipDrawing(ObjectHeap& heap, Builtins& classes);
// attachBitmap and beginBitmapFill on MovieClip's prototype (MovieClipBitmapMethods.cpp).
void InstallMovieClipBitmapMethods(ObjectHeap& heap, Builtins& classes);
// opaqueBackground on MovieClip's prototype (MovieClipDisplay.cpp).
void InstallMovieClipDisplay(ObjectHeap& heap, Builtins& classes);

}  // namespace show::swf
