// Bitmaps scripts attach to clips (MovieClip.attachBitmap): an object of its
// own at a script's depth that shows a BitmapData's pixels as they are at
// each frame. It has no character and no clip: scripts do not reach it by
// name, and it goes when its depth is taken or its parent goes. Also the
// bitmaps a movie exports, which BitmapData.loadBitmap copies.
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

}  // namespace show::swf
