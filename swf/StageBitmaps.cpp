// Bitmaps scripts attach to clips (MovieClip.attachBitmap): an object of its
// own at a script's depth that shows a BitmapData's pixels as they are at
// each frame. It has no character and no clip: scripts do not reach it by
// name, and it goes when its depth is taken or its parent goes. Also the
// bitmaps a movie exports, which BitmapData.loadBitmap copies.
#include "swf/ButtonHitTest.h"
#include "swf/PlayerScriptHost.h"
#include "swf/PlayerStage.h"

#include <algorithm>
#include <cctype>

namespace show::swf {

bool Stage::AttachBitmap(Clip& parent, int32_t depth, TAttachedBitmap bitmap)
{
    if (!bitmap.pixels || parent.nesting >= MaxClipNesting || ObjectCount >= MaxObjects) return false;
    auto made = std::make_unique<DisplayObject>();
    made->depth = depth;
    made->attachedBitmap = std::make_shared<const TAttachedBitmap>(std::move(bitmap));
    auto& slot = parent.object->children[depth];
    if (slot) Retire(std::move(slot));
    slot = std::move(made);
    ChildNames.Changed();
    ++ObjectCount;
    return true;
}

bool PlayerScriptHost::AttachBitmap(ClipRef parent, double depth, TAttachedBitmap bitmap)
{
    Clip* found = Resolve(parent);
    if (!found || (found->kind != ClipKind::Sprite && found->kind != ClipKind::Root)) return false;
    const double placed = static_cast<double>(ToInt32(depth)) + ScriptDepthOffset;
    if (placed < INT32_MIN || placed > INT32_MAX) return false;
    return TheStage.AttachBitmap(*found, static_cast<int32_t>(placed), std::move(bitmap));
}

std::optional<Image> PlayerScriptHost::ExportedBitmap(const std::string& exportName)
{
    const Clip* running = TheStage.RunningClip ? TheStage.Find(TheStage.RunningClip) : nullptr;
    const Movie& movie = running ? TheStage.MovieOf(*running) : TheStage.TheMovie;
    auto it = movie.exports.find(exportName);
    if (it == movie.exports.end()) {
        // Export names match without regard to case too.
        const auto lower = [](std::string text) {
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        const std::string wanted = lower(exportName);
        it = std::find_if(movie.exports.begin(), movie.exports.end(),
                          [&](const auto& entry) { return lower(entry.first) == wanted; });
    }
    if (it == movie.exports.end()) return std::nullopt;
    const Character* character = movie.Find(it->second);
    const auto* bitmap = character ? std::get_if<Bitmap>(character) : nullptr;
    if (!bitmap) return std::nullopt;
    return bitmap->image;
}

bool PlayerScriptHost::DrawIntoBitmap(TBitmapPixels& target, std::optional<ClipRef> clip,
                                      const std::shared_ptr<TBitmapPixels>& bitmap, const TBitmapDraw& draw)
{
    TBitmapPainter* painter = TheStage.Options.BitmapPainter.get();
    if (!painter) return false;
    if (clip) {
        const Clip* found = Resolve(*clip);
        if (!found || !found->object) return false;
        const DisplayObject& object = *found->object;
        // A clip that is another's mask draws nothing.
        if (object.scriptMaskee) return true;
        TBitmapDraw masked = draw;
        if (const Clip* mask = object.scriptMask ? TheStage.ClipOf(*object.scriptMask) : nullptr) {
            const Clip* maskParent = TheStage.Find(mask->parent);
            const Matrix parentToStage = maskParent && maskParent->kind != ClipKind::Root
                                             ? ClipToStage(ClipRef{maskParent->id})
                                             : Matrix{};
            if (const auto stageToSource = Invert(ClipToStage(*clip))) {
                masked.mask = object.scriptMask;
                masked.maskParentToSource = *stageToSource * parentToStage;
            }
        }
        // A clip in a movie loaded into another clip or level places from that movie's characters.
        std::shared_ptr<const Movie> movie = TheStage.MoviePtr;
        const Clip* at = found;
        for (uint32_t hop = 0; at && hop <= MaxClipNesting + 1; ++hop, at = at->parent ? TheStage.Find(at->parent) : nullptr) {
            if (at->object && at->object->loadedMovie) {
                movie = at->object->loadedMovie;
                break;
            }
        }
        painter->Draw(target, movie, object, masked);
        return true;
    }
    if (!bitmap) return false;
    // A bitmap drawn into itself is drawn from a copy of itself.
    std::shared_ptr<TBitmapPixels> source = bitmap;
    if (source.get() == &target) {
        source = MakeBitmapPixels(bitmap->Budget(), bitmap->image.width, bitmap->image.height, bitmap->transparent, 0);
        if (!source) return false;
        source->image.pixels = bitmap->image.pixels;
    }
    DisplayObject shown;
    shown.attachedBitmap = std::make_shared<const TAttachedBitmap>(TAttachedBitmap{source, draw.smoothing, false});
    painter->Draw(target, TheStage.MoviePtr, shown, draw);
    return true;
}

bool PlayerScriptHost::FilterBitmap(Image& pixels, const Filter& filter)
{
    TBitmapPainter* painter = TheStage.Options.BitmapPainter.get();
    if (!painter) return false;
    painter->ApplyFilter(pixels, filter);
    return true;
}

std::optional<TPixelRect> PlayerScriptHost::FilteredRect(const TPixelRect& area, const Filter& filter)
{
    TBitmapPainter* painter = TheStage.Options.BitmapPainter.get();
    if (!painter) return std::nullopt;
    return painter->FilterRect(area, filter);
}

}  // namespace show::swf
