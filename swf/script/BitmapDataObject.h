// What a flash.display.BitmapData object is to the files beside its class
// (BitmapDataClass.cpp): the pixels it holds (shared with the display objects
// that draw it, so later changes show), the movie's budget of pixel memory
// all its bitmaps draw from, the colour conversions between the colours
// scripts give and take (0xAARRGGBB, straight alpha) and the premultiplied
// pixels kept, and how another file adds methods to the class's prototype.
//
// Another file's methods: an installer called by InstallBuiltins after
// InstallBitmapDataClass finds the prototype with BitmapDataPrototypeIn and
// adds each method with DefineBitmapDataMethod; a method reads its bitmap
// with BitmapDataOf(call.This) (null for anything else and for a disposed
// bitmap, where the class's methods give -1), changes `image.pixels` in
// place (premultiplied 0xAARRGGBB, alpha 0xFF everywhere in an opaque one)
// and calls Changed() after.
#pragma once

#include "swf/Movie.h"
#include "swf/Value.h"
#include "swf/script/Builtins.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace show::swf {

struct NativeCall;

// The pixel memory all bitmaps of one movie may hold together; a bitmap that
// would go over it is not made, as one of a size the player refuses.
struct TPixelBudget {
    static constexpr size_t DefaultLimitBytes = size_t{256} << 20;
    size_t LimitBytes = DefaultLimitBytes;
    size_t UsedBytes = 0;

    bool Take(size_t bytes)
    {
        if (bytes > LimitBytes - UsedBytes) return false;
        UsedBytes += bytes;
        return true;
    }
    void Give(size_t bytes) { UsedBytes -= bytes < UsedBytes ? bytes : UsedBytes; }
};

// One bitmap's pixels, owned together by its script object and whatever
// draws it; its memory goes back to the budget when disposed or when the
// last owner lets go.
class TBitmapPixels {
public:
    // Made only through MakeBitmapPixels, which takes the memory from the budget first.
    TBitmapPixels(std::shared_ptr<TPixelBudget> budget, Image image, bool transparent);
    ~TBitmapPixels();
    TBitmapPixels(const TBitmapPixels&) = delete;
    TBitmapPixels& operator=(const TBitmapPixels&) = delete;

    Image image;
    bool transparent = true;

    bool Disposed() const { return Freed; }
    // Frees the pixels: the bitmap is 0 by 0 from now on.
    void Dispose();
    // Counts a change of the pixels, so that whoever keeps something made of
    // them (a renderer's copy) knows to make it again.
    void Changed() { ++Version; }
    uint64_t ChangeCount() const { return Version; }
    const std::shared_ptr<TPixelBudget>& Budget() const { return OwnBudget; }

private:
    std::shared_ptr<TPixelBudget> OwnBudget;
    bool Freed = false;
    uint64_t Version = 0;
};

// New pixels of width by height filled with `premultipliedFill`; null when
// the budget has not that much left.
std::shared_ptr<TBitmapPixels> MakeBitmapPixels(const std::shared_ptr<TPixelBudget>& budget, int width, int height,
                                                bool transparent, uint32_t premultipliedFill);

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
// The movie's pixel budget, as the BitmapData class keeps it.
std::shared_ptr<TPixelBudget> PixelBudgetOf(NativeCall& call);
// Gives a function of the class that makes bitmaps (the constructor, a
// static one) the budget PixelBudgetOf finds when it is called.
void GiveBitmapBudget(ScriptObject& function, const std::shared_ptr<TPixelBudget>& budget);

// flash.display.BitmapData's prototype as InstallBitmapDataClass made it.
ScriptObject* BitmapDataPrototypeIn(ScriptObject& globals);
// Adds the method `name` to the prototype, hidden from for-in as the class's own are.
void DefineBitmapDataMethod(ObjectHeap& heap, const Builtins& classes, ScriptObject& prototype,
                            const std::string& name, NativeFunction method);

// A rectangle of whole pixels (a flash.geom.Rectangle a method is given).
struct TPixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// A rectangle's x, y, width and height as whole pixels (rounded down, a
// negative size as none); nothing for a value that is no object.
std::optional<TPixelRect> ReadPixelRect(NativeCall& call, const Value& rectangle);
// The part of `area` on the image (empty when none is).
TPixelRect ClipPixelRect(const TPixelRect& area, const Image& image);
// Sets every pixel of `area` (on the image) to `pixel`.
void FillPixels(Image& image, const TPixelRect& area, uint32_t pixel);

// A colour as scripts give it (0xAARRGGBB, straight alpha) as a pixel of a
// bitmap keeps it (premultiplied, rounded), and back again (rounded, a half
// going down): what a read after a write gives is what the player's gives.
// An opaque bitmap keeps every pixel at alpha 0xFF.
uint32_t PremultipliedPixel(uint32_t argb);
uint32_t StraightColor(uint32_t premultiplied);
inline uint32_t StoredPixel(uint32_t argb, bool transparent)
{
    return transparent ? PremultipliedPixel(argb) : (argb | 0xFF000000u);
}

}  // namespace show::swf
