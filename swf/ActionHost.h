// What the bytecode interpreter asks of the player: the clip tree (parents,
// children by name, target paths), each clip's variables and properties, and
// the clips' timelines. The interpreter owns values, names and scopes; the
// player owns clips.
#pragma once

#include "swf/TextFieldModel.h"
#include "swf/BitmapPainter.h"
#include "swf/BitmapPixels.h"
#include "swf/ClipDrawing.h"
#include "swf/DisplayEffects.h"
#include "swf/InputState.h"
#include "swf/MovieLoads.h"
#include "swf/Value.h"
#include "swf/script/ObjectHeap.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace show::swf {

// Where the lines scripts trace go (swfrender --trace prints them).
using TraceLines = std::function<void(const std::string& line)>;

struct Builtins;
class TScriptSounds;  // ScriptSounds.h
class TVideoPlayback;

// A timer a script set: `function` called on `thisValue` with `arguments`,
// first `intervalMs` after it was set and then, when it repeats, every
// `intervalMs` again.
struct ScriptTimer {
    Value function;
    Value thisValue;
    std::vector<Value> arguments;
    double intervalMs = 0;
    bool repeats = true;
};

// What scripts set on the Stage object; the player records it and fits the
// movie its own way.
struct ScriptStageState {
    std::string scaleMode = "showAll";
    std::string align;  // of the letters L, T, R, B, in that order
    bool fullScreen = false;
    bool showMenu = true;
    // Set for good once a script of version 8 or later (or any script under a
    // first movie of version 8 or later) asked for the extent of a clip with
    // nothing in it in another clip's space: from then on such an extent reads
    // 6710886.4 there (6710886.35 before, and in its own space).
    bool emptyBoundsRounded = false;
};

class ActionHost {
public:
    virtual ~ActionHost() = default;

    virtual int Version() const = 0;
    virtual ClipRef Root() const = 0;
    // Whether a reference reaches a clip (a gone clip's reaches the one placed
    // at its path since, if any; a gone clip still running its unload handlers
    // is reached too), and whether that clip is on the stage.
    virtual bool Exists(ClipRef clip) const = 0;
    virtual bool OnStage(ClipRef clip) const { return Exists(clip); }
    virtual std::optional<ClipRef> Parent(ClipRef clip) const = 0;
    virtual std::optional<ClipRef> ChildByName(ClipRef clip, const std::string& name) const = 0;
    // Whether the clip is a movie clip (a sprite or the main timeline); a
    // button or text field is an object of its own kind (typeof "object").
    virtual bool IsMovieClip(ClipRef clip) const
    {
        (void)clip;
        return true;
    }
    // The names of the clip's children that have one, deepest first (for-in lists them).
    virtual std::vector<std::string> ChildNames(ClipRef clip) const
    {
        (void)clip;
        return {};
    }
    // "/a/b" (slash form) or "_level0.a.b" (dot form).
    virtual std::string TargetPath(ClipRef clip, bool dotted) const = 0;

    // The clip's own variables; null for a clip that is gone.
    virtual ScriptObject* Variables(ClipRef clip) = 0;
    virtual ScriptObject* Globals() = 0;
    // Where the movie's objects are made, and the built-in classes' prototypes.
    virtual ObjectHeap& Heap() = 0;
    virtual const Builtins& Classes() = 0;

    // Properties by their index (_x 0, _y 1, ...).
    virtual Value GetProperty(ClipRef clip, int index) = 0;
    virtual void SetProperty(ClipRef clip, int index, const Value& value) = 0;

    // Timelines: frames are 0-based here; the player clamps them.
    virtual uint32_t CurrentFrame(ClipRef clip) const = 0;
    virtual void GotoFrame(ClipRef clip, uint32_t frame, bool play) = 0;
    virtual bool GotoLabel(ClipRef clip, const std::string& label, bool play) = 0;
    // The frame a label (any case) names on the clip's timeline.
    virtual std::optional<uint32_t> LabelFrame(ClipRef clip, const std::string& label) const = 0;
    // The action blocks of one frame of the clip's timeline (the Call action
    // runs them); none for a frame it does not have.
    virtual std::vector<std::span<const uint8_t>> FrameActions(ClipRef clip, uint32_t frame) const = 0;
    virtual void SetPlaying(ClipRef clip, bool playing) = 0;

    // How deep script calls may nest before the script running is ended.
    virtual int RecursionLimit() const { return 256; }

    virtual double TimeMs() const = 0;
    // A steady clock in milliseconds that bounds how long a frame's scripts
    // run (ActionBudget); it need not start at 0. NaN: no clock, only the
    // count of actions bounds them (runs that must come out the same each time).
    virtual double ScriptClockMs() const { return std::nan(""); }

    // Timers scripts set (setInterval, setTimeout): the player calls them as
    // their time comes, between frames. Ids count from 1; 0: not set.
    virtual uint32_t AddTimer(ScriptTimer timer) = 0;
    virtual bool ClearTimer(uint32_t id) = 0;
    // Object.registerClass: clips of the sprite exported as `exportName` get
    // `constructor`'s prototype and run it when placed; null unregisters.
    virtual bool RegisterClass(const std::string& exportName, ScriptObject* constructor) = 0;
    virtual uint32_t Random(uint32_t below) = 0;  // 0 when below is 0

    // ---- The movie-clip runtime (MovieClip's methods). Depths are scripts'
    // (the timeline's depth 1 is -16383); a clip made replaces what was at
    // its depth; nothing when it cannot be made.
    virtual std::optional<ClipRef> CreateEmptyClip(ClipRef parent, const std::string& name, double depth) = 0;
    // A bitmap's pixels shown at `depth` of `parent` (attachBitmap); false when they cannot be.
    virtual bool AttachBitmap(ClipRef parent, double depth, TAttachedBitmap bitmap)
    {
        (void)parent, (void)depth, (void)bitmap;
        return false;
    }
    // BitmapData.draw: a clip or text field (what it draws itself and its
    // children, without its own transform), or else `bitmap`, drawn into
    // `target`; and applyFilter's filtering and generateFilterRect's
    // rectangle. False or nothing when the player has no bitmap painter.
    virtual bool DrawIntoBitmap(TBitmapPixels& target, std::optional<ClipRef> clip,
                                const std::shared_ptr<TBitmapPixels>& bitmap, const TBitmapDraw& draw)
    {
        (void)target, (void)clip, (void)bitmap, (void)draw;
        return false;
    }
    virtual bool FilterBitmap(Image& pixels, const Filter& filter)
    {
        (void)pixels, (void)filter;
        return false;
    }
    virtual std::optional<TPixelRect> FilteredRect(const TPixelRect& area, const Filter& filter)
    {
        (void)area, (void)filter;
        return std::nullopt;
    }
    // A copy of the bitmap the running script's movie exports under `exportName` (BitmapData.loadBitmap).
    virtual std::optional<Image> ExportedBitmap(const std::string& exportName)
    {
        (void)exportName;
        return std::nullopt;
    }
    // A sprite the movie exports under `exportName`.
    virtual std::optional<ClipRef> AttachClip(ClipRef parent, const std::string& exportName, const std::string& name,
                                              double depth) = 0;
    virtual std::optional<ClipRef> DuplicateClip(ClipRef clip, const std::string& name, double depth) = 0;
    // Only clips at scripts' depths go; false for the others.
    virtual bool RemoveClip(ClipRef clip) = 0;
    virtual std::optional<double> Depth(ClipRef clip) = 0;
    virtual std::optional<ClipRef> ClipAtDepth(ClipRef parent, double depth) = 0;
    virtual double NextHighestDepth(ClipRef parent) = 0;
    virtual void SwapDepths(ClipRef clip, double depth) = 0;
    virtual int ClipVersion(ClipRef clip) = 0;
    // From the clip's space to the stage's, in twips.
    virtual Matrix ClipToStage(ClipRef clip) = 0;
    // The clip's extent in its own space, in twips; nothing for a clip with nothing drawn.
    virtual std::optional<Rect> ClipBounds(ClipRef clip) = 0;
    // Whether a stage point (twips) is on the clip: within its bounds, or on
    // what it draws when `shapeFlag`.
    virtual bool HitTest(ClipRef clip, Point stage, bool shapeFlag) = 0;
    // Makes `mask` (none: removes the mask) the area `clip` shows through.
    virtual void SetMask(ClipRef clip, std::optional<ClipRef> mask) = 0;
    // The clip's colour transform (Color); setting it takes the clip's
    // transform from the timeline, as setting its position does.
    virtual std::optional<ColorTransform> ClipColor(ClipRef clip) = 0;
    virtual void SetClipColor(ClipRef clip, const ColorTransform& color) = 0;
    // The clip's matrix in its parent's space (translation in twips), for
    // transform.matrix; setting it takes the clip's transform from the
    // timeline too. Nothing for a clip that is gone.
    virtual std::optional<Matrix> ClipMatrix(ClipRef clip) { (void)clip; return std::nullopt; }
    virtual void SetClipMatrix(ClipRef clip, const Matrix& matrix) { (void)clip, (void)matrix; }
    // The clip's drawing, made on first use; null for a clip that cannot draw.
    virtual ClipDrawing* Drawing(ClipRef clip) = 0;
    // The colour filled over the clip's bounds behind it (opaqueBackground); nothing: none.
    virtual std::optional<Rgba> OpaqueBackground(ClipRef clip) = 0;
    virtual void SetOpaqueBackground(ClipRef clip, std::optional<Rgba> colour) = 0;
    // The part of the clip's own space (twips) it shows, moved to its origin (scrollRect); nothing: all of it.
    virtual std::optional<Rect> ScrollRect(ClipRef clip) = 0;
    virtual void SetScrollRect(ClipRef clip, std::optional<Rect> area) = 0;
    // The mode the clip is composited with and the filters drawn on it (blendMode, filters).
    virtual BlendMode ClipBlendMode(ClipRef clip) = 0;
    virtual void SetClipBlendMode(ClipRef clip, BlendMode mode) = 0;
    virtual std::vector<Filter> ClipFilters(ClipRef clip) = 0;
    virtual void SetClipFilters(ClipRef clip, std::vector<Filter> filters) = 0;
    // Whether a script asked for the clip to be kept as a bitmap (cacheAsBitmap); it draws the same.
    virtual bool ClipCacheAsBitmap(ClipRef clip) { (void)clip; return false; }
    virtual void SetClipCacheAsBitmap(ClipRef clip, bool cached) { (void)clip, (void)cached; }

    // The Stage object's state, and the stage's extent (twips) as the movie gives it.
    virtual ScriptStageState& StageState() = 0;
    virtual Rect StageBounds() = 0;
    // The area the movie is shown in (twips, from 0,0); the stage's extent unless the player says.
    virtual Rect ViewportBounds() { return StageBounds(); }

    // ---- Input: the keys, the focus and the drag that Key, Mouse and
    // Selection read and change (null: a host without input), and what kind
    // of focus holder a clip is.
    virtual TInputState* Input() { return nullptr; }
    virtual FocusTargetKind FocusKindOf(ClipRef clip) { (void)clip; return FocusTargetKind::None; }
    // The mouse on the stage, twips.
    virtual Point MouseOnStage() { return {}; }
    // The clip that follows the mouse (startDrag), its origin on the mouse
    // when `lockCenter`, kept in `bounds` (the parent's space, twips); one at a time.
    virtual void StartDrag(ClipRef clip, bool lockCenter, std::optional<Rect> bounds)
    {
        (void)clip, (void)lockCenter, (void)bounds;
    }
    virtual void StopDrag() {}
    // A script moved the focus from `from` to `to` (maybe the same again): a
    // clip or button acting as a button rolls out, the new one rolls over.
    virtual void RollFocus(std::optional<ClipRef> from, std::optional<ClipRef> to) { (void)from, (void)to; }
    // ---- Loading from the movie's folder (MovieLoads.h). A request is carried
    // out between frames; false when it is refused at once.
    virtual bool RequestLoad(const TLoadRequest& request) { (void)request; return false; }
    // The bytes of what was loaded into the clip (a level's main movie's too);
    // nothing for a clip nothing was loaded into.
    virtual std::optional<TLoadedBytes> LoadedBytes(ClipRef clip) { (void)clip; return std::nullopt; }
    // The clip `_root` names for a script of `clip`: the root of the level it
    // is on, or of the loaded movie in it that locked its root (_lockroot).
    virtual ClipRef RootOf(ClipRef clip) const { (void)clip; return Root(); }
    // A script of `clip` runs from now on (a function of its): its movie's
    // version, globals and classes are those scripts see. Gives the clip
    // whose script ran before, to enter again after.
    virtual ClipRef EnterScriptClip(ClipRef clip) { return clip; }
    // The root clip of _levelN, when there is one (level 0: the main movie's).
    virtual std::optional<ClipRef> Level(uint32_t level) const
    {
        return level == 0 ? std::optional<ClipRef>(Root()) : std::nullopt;
    }

    // A line a script traces; a host nobody reads drops it.
    virtual void Trace(const std::string& line) { (void)line; }
    // The movie's sound (the Sound class, stopAllSounds); null: none.
    virtual TScriptSounds* Sounds() { return nullptr; }

    // The pictures of a video object, which Video's methods change, and the
    // stream frame its placement shows now; no playback for any other clip.
    struct TVideoObject {
        TVideoPlayback* playback = nullptr;
        uint16_t ratio = 0;
    };
    virtual TVideoObject Video(ClipRef clip) { (void)clip; return {}; }

    // ---- Text fields: their state (read and changed by TextField's methods),
    // their measures, and the fields scripts make.
    // The field of a text field clip; null for any other clip.
    virtual TextFieldState* TextField(ClipRef clip) { (void)clip; return nullptr; }
    // After a script changed a field: a field that sizes itself to its text refits.
    virtual void TextFieldChanged(ClipRef clip) { (void)clip; }
    virtual TextExtent MeasureField(ClipRef clip) { (void)clip; return {}; }
    virtual TextExtent MeasureText(const std::u16string& text, const TextFormat& format, std::optional<double> wrapWidth)
    {
        (void)text, (void)format, (void)wrapWidth;
        return {};
    }
    // A new field `name` at `depth` (a script's) of `parent`, bounds in twips;
    // nothing when it cannot be made. Fields go as clips do (RemoveClip).
    virtual std::optional<ClipRef> CreateTextField(ClipRef parent, const std::string& name, double depth,
                                                   const Rect& bounds)
    {
        (void)parent, (void)name, (void)depth, (void)bounds;
        return std::nullopt;
    }
    // The static text a clip shows itself (not its children's), one entry per
    // line, in depth order: what a TextSnapshot of the clip reads.
    virtual std::vector<std::u16string> StaticTextLines(ClipRef clip) { (void)clip; return {}; }
};

}  // namespace show::swf
