// The display list as the renderer reads it: a tree of placed characters by
// depth. A sprite instance holds its own timeline's objects; a button instance
// holds the records of its current state. The player owns and updates it.
#pragma once

#include "swf/BitmapPixels.h"
#include "swf/ClipDrawing.h"
#include "swf/Movie.h"
#include "swf/TextFieldModel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <optional>
#include <string>

namespace show::swf {

class TVideoPlayback;

// A timeline places objects at depths 1 to 65535; scripts number depths from
// -16384 (the timeline's depth less this offset) and place clips up to
// MaxScriptDepth, so depths are kept as 32-bit numbers in the timeline's numbering.
inline constexpr int32_t ScriptDepthOffset = 16384;
inline constexpr int32_t MaxScriptDepth = 2130690044;

struct DisplayObject {
    int32_t depth = 0;
    uint16_t characterId = 0;
    const Character* character = nullptr;  // null for the root
    Matrix matrix;                          // in the parent's space
    ColorTransform cxform;                  // in the parent's colours
    uint16_t ratio = 0;                     // morph shapes; video objects: the stream's frame
    uint16_t clipDepth = 0;                 // > 0: a mask for depths (depth, clipDepth] of the same parent
    std::string name;
    bool visible = true;
    // A script set its position, scale, rotation or colour: from then on the
    // timeline's moves leave its matrix and colour transform alone.
    bool transformedByScript = false;
    // The scale (1 is 100 %) and rotation (degrees) a script set, kept as it
    // gave them: a negative scale reads back negative, which the matrix alone
    // cannot tell from a turn. `skew` is the angle between the axes it keeps.
    struct ScriptScale {
        double xScale = 1, yScale = 1, rotation = 0, skew = 0;
    };
    std::unique_ptr<ScriptScale> scriptScale;  // kept apart: most objects never have one
    std::shared_ptr<TextFieldState> field;  // edit texts: the text and format scripts and the renderer see
    std::shared_ptr<const Character> madeCharacter;  // what `character` points to for a field a script made
    std::shared_ptr<ClipDrawing> drawing;   // what scripts drew into a clip, under its children
    std::shared_ptr<TVideoPlayback> video;  // video objects: the pictures of the stream's frames
    std::shared_ptr<const TAttachedBitmap> attachedBitmap;  // a bitmap a script attached (no character then)
    // setMask: the object whose shapes this one shows through, and the object
    // this one is the mask of (a mask is not drawn itself). The stage keeps
    // both sides and clears them when either object leaves the stage.
    DisplayObject* scriptMask = nullptr;
    DisplayObject* scriptMaskee = nullptr;
    bool clipLayerEnded = false;  // taken into a script's mask: its clip depth is dropped for good
    std::optional<Rgba> opaqueBackground;  // filled over the object's bounds behind it
    // scrollRect: the part of the object's own space (twips) it shows, its
    // corner moved to the object's origin; nothing: all of it.
    std::optional<Rect> scrollRect;
    // Drawn into a layer of its own, filtered, and composited with the mode
    // onto what is below, when either is set.
    BlendMode blendMode = BlendMode::Normal;
    std::vector<Filter> filters;
    bool cacheAsBitmap = false;  // as a script set it; drawn the same either way
    // A movie (or picture) loaded into this clip or level: the characters of
    // the objects under it come from its dictionary.
    std::shared_ptr<const Movie> loadedMovie;
    std::map<int32_t, std::unique_ptr<DisplayObject>> children;  // by depth, painting order
};

}  // namespace show::swf
