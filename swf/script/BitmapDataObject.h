// What a flash.display.BitmapData object is to the files beside its class
// (BitmapDataClass.cpp): the pixels it holds (swf/BitmapPixels.h: shared with
// the display objects that draw it, so later changes show, and drawn from
// the movie's pixel budget), and how another file adds methods to the
// class's prototype.
//
// Another file's methods: an installer called by InstallBuiltins after
// InstallBitmapDataClass finds the prototype with BitmapDataPrototypeIn and
// adds each method with DefineBitmapDataMethod; a method reads its bitmap
// with BitmapDataOf(call.This) (null for anything else and for a disposed
// bitmap, where the class's methods give -1), changes `image.pixels` in
// place (premultiplied 0xAARRGGBB, alpha 0xFF everywhere in an opaque one)
// and calls Changed() after.
#pragma once

#include "swf/BitmapPixels.h"
#include "swf/Value.h"
#include "swf/script/Builtins.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace show::swf {

struct NativeCall;

// What a BitmapData object keeps: its pixels.
struct TBitmapDataState : NativeState {
    std::shared_ptr<TBitmapPixels> pixels;
};

// The pixels of a BitmapData object; null for any other value and for a
// disposed bitmap.
TBitmapPixels* BitmapDataOf(const Value& value);
// The same, shared, for a display object that keeps drawing them.
std::shared_ptr<TBitmapPixels> SharedBitmapDataOf(const Value& value);

// A new BitmapData object (inheriting from the class's prototype as the
// globals hold it now) holding `pixels`.
Value MakeBitmapDataObject(NativeCall& call, std::shared_ptr<TBitmapPixels> pixels);
// Makes `object` a BitmapData holding `pixels` (the constructor's object).
void AttachBitmapPixels(NativeCall& call, ScriptObject& object, std::shared_ptr<TBitmapPixels> pixels);
// The movie's pixel budget, as the BitmapData class keeps it.
std::shared_ptr<TPixelBudget> PixelBudgetOf(NativeCall& call);
// Gives a function of the class that makes bitmaps (the constructor, a
// static one) the budget PixelBudgetOf finds when it is called.
void GiveBitmapBudget(ScriptObject& function, const std::shared_ptr<TPixelBudget>& budget);

// The bitmaps of the classes installed in `to` (another generation's
// globals of the same movie) draw from the budget of those in `from`.
void ShareBitmapBudget(ScriptObject& from, ScriptObject& to);

// flash.display.BitmapData's prototype as InstallBitmapDataClass made it.
ScriptObject* BitmapDataPrototypeIn(ScriptObject& globals);
// Adds the method `name` to the prototype, hidden from for-in as the class's own are.
void DefineBitmapDataMethod(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype,
                            const std::string& name, NativeFunction method);

// The methods of BitmapDataTransfers.cpp (copyPixels, scroll, colorTransform,
// getColorBoundsRect, hitTest) on the prototype, and loadBitmap on the class.
void InstallBitmapDataTransfers(ObjectHeap& heap, const Builtins& classes, ScriptObject& constructor,
                                ScriptObject& prototype, const std::shared_ptr<TPixelBudget>& budget);

// draw, applyFilter and generateFilterRect on the prototype (BitmapDataDrawing.cpp).
void InstallBitmapDataDrawing(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype);

// A rectangle's x, y, width and height as whole pixels (rounded down, a
// negative size as none); nothing for a value that is no object.
std::optional<TPixelRect> ReadPixelRect(NativeCall& call, const Value& rectangle);

}  // namespace show::swf
