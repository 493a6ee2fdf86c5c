// The player's side of scripts: clips found by id, their names, paths,
// variables, properties and timelines, over the stage.
#pragma once

#include "swf/ActionHost.h"
#include "swf/ScriptSounds.h"

#include <cstdint>
#include <memory>

namespace show::swf {

class Stage;
struct Clip;

class PlayerScriptHost final : public ActionHost {
public:
    explicit PlayerScriptHost(Stage& stage) : TheStage(stage) {}

    int Version() const override;
    ClipRef Root() const override;
    std::optional<ClipRef> Level(uint32_t level) const override;
    ClipRef RootOf(ClipRef clip) const override;
    ClipRef EnterScriptClip(ClipRef clip) override;
    bool RequestLoad(const TLoadRequest& request) override;
    TScriptSounds* Sounds() override;
    std::optional<TLoadedBytes> LoadedBytes(ClipRef clip) override;
    bool Exists(ClipRef clip) const override;
    std::optional<ClipRef> Parent(ClipRef clip) const override;
    std::optional<ClipRef> ChildByName(ClipRef clip, const std::string& name) const override;
    std::vector<std::string> ChildNames(ClipRef clip) const override;
    bool IsMovieClip(ClipRef clip) const override;
    std::string TargetPath(ClipRef clip, bool dotted) const override;
    ScriptObject* Variables(ClipRef clip) override;
    ScriptObject* Globals() override;
    ObjectHeap& Heap() override;
    const Builtins& Classes() override;
    Value GetProperty(ClipRef clip, int index) override;
    void SetProperty(ClipRef clip, int index, const Value& value) override;
    uint32_t CurrentFrame(ClipRef clip) const override;
    void GotoFrame(ClipRef clip, uint32_t frame, bool play) override;
    bool GotoLabel(ClipRef clip, const std::string& label, bool play) override;
    std::optional<uint32_t> LabelFrame(ClipRef clip, const std::string& label) const override;
    std::vector<std::span<const uint8_t>> FrameActions(ClipRef clip, uint32_t frame) const override;
    void SetPlaying(ClipRef clip, bool playing) override;
    int RecursionLimit() const override;
    double TimeMs() const override;
    double ScriptClockMs() const override;
    uint32_t AddTimer(ScriptTimer timer) override;
    bool ClearTimer(uint32_t id) override;
    bool RegisterClass(const std::string& exportName, ScriptObject* constructor) override;
    uint32_t Random(uint32_t below) override;
    void Trace(const std::string& line) override;
    // The movie-clip runtime (PlayerScriptClips.cpp).
    std::optional<ClipRef> CreateEmptyClip(ClipRef parent, const std::string& name, double depth) override;
    std::optional<ClipRef> AttachClip(ClipRef parent, const std::string& exportName, const std::string& name,
                                      double depth) override;
    std::optional<ClipRef> DuplicateClip(ClipRef clip, const std::string& name, double depth) override;
    bool AttachBitmap(ClipRef parent, double depth, TAttachedBitmap bitmap) override;  // StageBitmaps.cpp
    std::optional<Image> ExportedBitmap(const std::string& exportName) override;
    bool DrawIntoBitmap(TBitmapPixels& target, std::optional<ClipRef> clip, const std::shared_ptr<TBitmapPixels>& bitmap,
                        const TBitmapDraw& draw) override;
    bool FilterBitmap(Image& pixels, const Filter& filter) override;
    std::optional<TPixelRect> FilteredRect(const TPixelRect& area, const Filter& filter) override;
    bool RemoveClip(ClipRef clip) override;
    std::optional<double> Depth(ClipRef clip) override;
    std::optional<ClipRef> ClipAtDepth(ClipRef parent, double depth) override;
    double NextHighestDepth(ClipRef parent) override;
    void SwapDepths(ClipRef clip, double depth) override;
    int ClipVersion(ClipRef clip) override;
    Matrix ClipToStage(ClipRef clip) override;
    std::optional<Rect> ClipBounds(ClipRef clip) override;
    bool HitTest(ClipRef clip, Point stage, bool shapeFlag) override;
    void SetMask(ClipRef clip, std::optional<ClipRef> mask) override;
    std::optional<ColorTransform> ClipColor(ClipRef clip) override;
    void SetClipColor(ClipRef clip, const ColorTransform& color) override;
    std::optional<Matrix> ClipMatrix(ClipRef clip) override;  // PlayerScriptTransform.cpp
    void SetClipMatrix(ClipRef clip, const Matrix& matrix) override;
    ClipDrawing* Drawing(ClipRef clip) override;
    std::optional<Rgba> OpaqueBackground(ClipRef clip) override;
    void SetOpaqueBackground(ClipRef clip, std::optional<Rgba> colour) override;
    std::optional<Rect> ScrollRect(ClipRef clip) override;
    void SetScrollRect(ClipRef clip, std::optional<Rect> area) override;
    BlendMode ClipBlendMode(ClipRef clip) override;
    void SetClipBlendMode(ClipRef clip, BlendMode mode) override;
    std::vector<Filter> ClipFilters(ClipRef clip) override;
    void SetClipFilters(ClipRef clip, std::vector<Filter> filters) override;
    bool ClipCacheAsBitmap(ClipRef clip) override;
    void SetClipCacheAsBitmap(ClipRef clip, bool cached) override;
    ScriptStageState& StageState() override;
    bool OnStage(ClipRef clip) const override;
    Rect StageBounds() override;
    Rect ViewportBounds() override;

    TVideoObject Video(ClipRef clip) override;  // PlayerScriptVideo.cpp

    // Text fields (PlayerTextFields.cpp's host side, PlayerScriptText.cpp).
    TextFieldState* TextField(ClipRef clip) override;
    void TextFieldChanged(ClipRef clip) override;
    TextExtent MeasureField(ClipRef clip) override;
    TextExtent MeasureText(const std::u16string& text, const TextFormat& format, std::optional<double> wrapWidth) override;
    std::vector<std::u16string> StaticTextLines(ClipRef clip) override;
    std::optional<ClipRef> CreateTextField(ClipRef parent, const std::string& name, double depth,
                                           const Rect& bounds) override;

    // Input: keys, focus and drag (PlayerScriptInput.cpp).
    TInputState* Input() override;
    FocusTargetKind FocusKindOf(ClipRef clip) override;
    Point MouseOnStage() override;
    void StartDrag(ClipRef clip, bool lockCenter, std::optional<Rect> bounds) override;
    void StopDrag() override;
    void RollFocus(std::optional<ClipRef> from, std::optional<ClipRef> to) override;

    // The clip a reference names: the clip itself while it is on the stage;
    // once it went, the clip now placed at the path it was placed at, else the
    // gone clip while the stage still keeps it (its unload handlers run).
    Clip* Resolve(ClipRef clip) const;
    // Resolve for a clip gone or removed (`found`, or null): the one now at its path, if any.
    Clip* ResolveGone(ClipRef clip, Clip* found) const;

    // The running script's version looked up anew (Version() keeps it).
    int FindVersion() const;

private:
    Stage& TheStage;
    std::unique_ptr<TScriptSounds> SoundAccess;  // made when a script first asks (Sounds())
    // The running script's version, asked for on nearly every action: kept
    // for the clip it was found for while the stage's clips keep their movies.
    struct TRunningVersion {
        uint64_t clip = 0;
        uint64_t movieChanges = UINT64_MAX;  // none kept yet
        int version = 0;
    };
    mutable TRunningVersion KnownVersion;
};

}  // namespace show::swf
