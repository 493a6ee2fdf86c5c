// The player's running state: the display tree the renderer reads, the
// clips (main timeline, sprite and button instances) with their timeline,
// variables and mouse state, the queue of scripts of the current frame and
// the mouse. Its operations live in files by concern: clips and scripts
// (PlayerStage.cpp), timelines (Timeline.cpp), buttons and the mouse
// (ButtonInput.cpp).
#pragma once

#include "swf/ActionInterpreter.h"
#include "swf/ChildNameIndex.h"
#include "swf/ButtonStates.h"
#include "swf/ClipPlaces.h"
#include "swf/DisplayList.h"
#include "swf/DisplayObject.h"
#include "swf/Movie.h"
#include "swf/MovieLoads.h"
#include "swf/Player.h"
#include "swf/PlayerInput.h"
#include "swf/StageSound.h"
#include "swf/Value.h"
#include "swf/script/Builtins.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <unordered_map>

namespace show::swf {

enum class ClipKind : uint8_t { Root, Sprite, Button, Text, Video };

// Bounds no movie pushes the display tree past (a sprite placing itself).
inline constexpr uint32_t MaxClipNesting = 32;
inline constexpr size_t MaxObjects = 100000;

struct Clip {
    uint64_t id = 0;
    ClipKind kind = ClipKind::Sprite;
    DisplayObject* object = nullptr;
    uint64_t parent = 0;  // 0 for the main timeline
    uint32_t nesting = 0;
    ScriptObject* variables = nullptr;  // made in the stage's heap when the clip is registered

    // Timelines (main and sprites).
    const Timeline* timeline = nullptr;
    uint32_t frame = 0;
    bool playing = true;
    uint64_t createdInPass = 0;
    // Taken off the stage; kept until the queued scripts have run so its
    // unload handlers still find it.
    bool removed = false;
    const std::vector<ClipAction>* clipActions = nullptr;

    // Loading (StageLoads.cpp): the movie whose dictionary the clip's timeline
    // places from (null: the stage's own), the level of a level's root clip,
    // how many loaded movies it sits in, and the bytes of what was loaded into it.
    const Movie* movie = nullptr;
    uint32_t level = 0;
    uint32_t loadNesting = 0;
    std::optional<TLoadedBytes> loadedBytes;

    uint64_t mask = 0;  // the clip a script made this one's mask (setMask); 0: none
    std::optional<bool> focusRect;  // the clip's own _focusrect (none: the movie's)

    // Buttons.
    const Button* button = nullptr;
    ButtonMouseState mouse = ButtonMouseState::Idle;

    uint32_t FrameCount() const { return timeline ? static_cast<uint32_t>(timeline->frames.size()) : 1; }
    bool HasClipEvent(uint32_t events) const;
};

struct QueuedScript {
    uint64_t clip = 0;
    std::span<const uint8_t> code;
    const char* handler = nullptr;  // instead of code: the clip's own function of this name (onEnterFrame, ...)
    bool runsWhenRemoved = false;   // unload handlers: they run on a clip already taken off the stage
    ScriptObject* constructor = nullptr;  // instead of code: the registered class that constructs the clip
    bool classPending = false;  // the same with the class registered for the clip's sprite when it runs, if any
};

// A timer a script set, with the time on the stage's timer clock it falls due.
struct PendingTimer {
    ScriptTimer timer;
    double dueMs = 0;
};

struct MouseTracking {
    Point position;
    bool inside = false;
    bool down = false;
    uint64_t hot = 0;      // the interactive clip under the mouse
    uint64_t pressed = 0;  // the clip the mouse went down on, while down
};

class Stage {
public:
    explicit Stage(std::shared_ptr<const Movie> movie, TraceLines trace = {}, TPlayerOptions options = {});

    // ---- Clips (PlayerStage.cpp)
    Clip* Find(uint64_t id) { return Lookup(id); }
    const Clip* Find(uint64_t id) const { return Lookup(id); }
    Clip* ClipOf(const DisplayObject& object);
    const Clip* ClipOf(const DisplayObject& object) const;
    Clip& RootClip() { return *Find(RootId); }
    // Makes a placed object under `parent` (a timeline or button clip) with its
    // clip state; a sprite shows its frame 0 at once, a button its Up state.
    DisplayObject* CreateChild(Clip& parent, const Placement& placement);
    // The same with a character of the caller's at a depth of any range (scripts').
    DisplayObject* PlaceCharacter(Clip& parent, int32_t depth, const Placement& placement, const Character* character);
    void DestroyChild(Clip& parent, int32_t depth);
    // Gives a placed object the placement the timeline has for it now.
    void PlaceAgain(DisplayObject& object, const Placement& placement);
    // The clips under `clip`, in painting order (buttons' record sprites too).
    std::vector<uint64_t> ChildClips(const Clip& clip) const;

    // ---- Clips scripts make, move and remove (StageScriptClips.cpp). Depths
    // are in the timeline's numbering (a script's depth plus ScriptDepthOffset);
    // each replaces what was at its depth.
    Clip* CreateEmptyClip(Clip& parent, const std::string& name, int32_t depth);
    Clip* AttachClip(Clip& parent, const Character& character, const std::string& name, int32_t depth);
    // A copy of `source` beside it: its character, placement, clip events and drawing, from its first frame.
    Clip* DuplicateClip(Clip& source, const std::string& name, int32_t depth);
    void RemoveClip(Clip& clip);
    // Moves `clip` to `depth` of its parent; what was there takes the clip's old depth.
    void MoveToDepth(Clip& clip, int32_t depth);
    // A bitmap shown at `depth` of `parent` (StageBitmaps.cpp); false when it cannot be placed.
    bool AttachBitmap(Clip& parent, int32_t depth, TAttachedBitmap bitmap);

    // ---- Masks scripts set (StageMasks.cpp): `mask` null removes the mask.
    void SetScriptMask(DisplayObject& maskee, DisplayObject* mask);
    // Ends the mask pairs `object` is in (as mask or maskee); Below: its whole subtree too.
    void EndMaskPairs(DisplayObject& object);
    void EndMaskPairsBelow(DisplayObject& object, uint32_t nesting = 0);
    // Whether a stage point (in the space the mouse search starts in) is on what `mask` covers.
    bool InsideScriptMask(const DisplayObject& mask, Point stage) const;

    // ---- Scripts (PlayerStage.cpp)
    void QueueInitScript(uint64_t clip, std::span<const uint8_t> code);
    void QueueScript(uint64_t clip, std::span<const uint8_t> code);
    void QueueClipEvent(const Clip& clip, uint32_t event);
    // Runs queued scripts until none are left or the budget is spent; then
    // drops the clips taken off the stage.
    void RunScripts();
    void BroadcastClipEvent(uint32_t event);
    // ---- Text fields (PlayerTextFields.cpp)
    // Text fields bound to a variable show its value.
    void BindTextField(Clip& parent, DisplayObject& field);
    void SyncTextFields();
    // Gives an edit text object the field state its character defines.
    void ResetTextField(DisplayObject& object);
    // A field a script makes (createTextField): named, at `depth` of `parent`,
    // with `bounds` in twips; it replaces what was at that depth.
    DisplayObject* CreateTextField(Clip& parent, const std::string& name, int32_t depth, const Rect& bounds);
    // A field made by a script (or a copy of one) as it starts: the default
    // format, no text, no box, its bounds at its origin.
    void StartScriptField(DisplayObject& object);
    // A field's size follows its text where it sizes itself (autoSize).
    void FitTextField(DisplayObject& object);

    // ---- Timelines (Timeline.cpp)
    // Applies a frame's display-list tags; with `runActions` its frame
    // scripts are queued too, in tag order with those of the clips it places.
    void ApplyFrameTags(Clip& clip, uint32_t frame, bool runActions);
    // One frame period: enter-frame events, then every playing timeline
    // moves (newest clips first, the main timeline last), then the queued scripts run.
    void AdvanceAll();
    void Goto(Clip& clip, uint32_t frame, bool play);
    void RebuildTo(Clip& clip, uint32_t frame);

    // ---- Timers scripts set (StageTimers.cpp). The timers' clock moves one
    // frame period after each frame's scripts; the timers due by then are
    // called in the order they fall due, each followed by the scripts it queued.
    uint32_t AddTimer(ScriptTimer timer);
    bool ClearTimer(uint32_t id);
    void RunTimers();

    // ---- Classes scripts register for exported sprites (StageClasses.cpp):
    // a clip of the sprite takes the constructor's prototype when placed and
    // is constructed before its first frame's scripts run.
    void RegisterClass(const Character* character, ScriptObject* constructor);
    // The constructions queued from `first` on (those of a clip a script just
    // attached) run now.
    size_t QueuedConstructions() const { return ConstructQueue.size(); }
    void ConstructFrom(size_t first);

    // ---- Loading from the movie's folder, and levels (StageLoads.cpp). A
    // request waits until the frame's scripts and timers have run; false when
    // it is refused at once.
    bool RequestLoad(TLoadRequest request);
    // Carries out the requests waiting, their events and the first frames of
    // what they loaded (which then move with the next frame period).
    void RunLoads();
    const Movie& MovieOf(const Clip& clip) const { return clip.movie ? *clip.movie : TheMovie; }
    // The root clip of _levelN (level 0: the main movie's); made when `make`.
    Clip* LevelClip(uint32_t level, bool make = false);
    // The clip a script's _root names: the level it is on, or the nearest
    // loaded movie's clip that set _lockroot.
    const Clip* RootFor(const Clip& clip) const;
    std::vector<const DisplayObject*> LevelObjects() const;

    // ---- Buttons and the mouse (ButtonInput.cpp)
    void ShowButtonState(Clip& button);
    void MouseMoved(Point stage);
    void MousePressed();
    void MouseReleased();
    void MouseLeft();
    void RefreshHover();
    bool OverInteractive() const;
    // Whether a clip takes the mouse as a button does (a button, or a clip
    // with button events or handlers).
    static bool ActsAsButton(const Clip& clip);

    // ---- Keys, typed text and the window's focus (KeyInput.cpp)
    void KeyPressed(uint8_t keyCode);
    void KeyReleased(uint8_t keyCode);
    void TextTyped(char32_t codepoint);
    void TextEdited(TextCommand command);
    void TextComposed(const std::string& text);
    void WindowFocusChanged(bool focused);
    void WheelTurned(int lines);
    void OtherMouseButton(uint8_t keyCode, bool down);
    // Before version 9 the mouse moving or a button of it ends the focus rectangle.
    void MouseEndsFocusRectangle();
    // Moves the focus to the next (or, with Shift, the previous) holder in tab order.
    void TabToNextFocus(bool backwards);
    // The mouse moved or the focus moved on: a button the keyboard
    // highlighted leaves its over state.
    void EndKeyboardHighlight();
    // A script's focus move rolls the old holder out and the new one over (0: none).
    void RollFocus(uint64_t from, uint64_t to);
    // A mouse press moves the focus (FocusOnClick.cpp).
    void FocusOnPress();
    uint64_t TextFieldAt(Point stage) const;  // the topmost text field under a stage point, 0: none
    // Dragging (Dragging.cpp).
    void StartDrag(ClipRef clip, bool lockCenter, std::optional<Rect> bounds);
    void StopDrag();
    void FollowDrag();
    void UpdateDropTarget();
    uint64_t DeepestClipAt(Point stage, uint64_t excluded = 0) const;
    std::optional<Point> MouseInParentOf(const Clip& clip);
    // Mouse's listeners hear of the mouse (onMouseDown, ...).
    void TellMouseListeners(const char* method, std::span<const Value> arguments = {});
    // Key or Mouse of the main movie's scripts, and of the other generation's
    // loaded movies when there are any.
    std::vector<ScriptObject*> InputBroadcasters(ScriptObject* Builtins::*object) const;
    // Calls `call` with an interpreter of its own, outside the queue of scripts.
    void CallScripts(const std::function<void(ActionInterpreter&)>& call);
    // Queues the key-press actions of buttons and clips for one press code.
    bool QueueKeyPress(uint8_t pressCode);
    bool ButtonTakesKeyPress(uint8_t pressCode) const;
    void CallFocusedHandler(ActionInterpreter& interpreter, const char* handlerName);
    void PressFocusedButton();
    // The focused text field, if any; and what follows an edit of its text.
    Clip* FocusedInputField();
    void FieldEdited(Clip& fieldClip);

    std::shared_ptr<const Movie> MoviePtr;
    const Movie& TheMovie;
    DisplayObject Root;
    uint64_t RootId = 0;
    ChildNameIndex ChildNames;  // told of every change to children, depths and names
    ClipPlaces Places;  // where each clip was placed, kept past its removal (references reach them by it)
    // The movie's first SetBackgroundColor: later ones do not change the stage.
    Rgba Background{255, 255, 255, 255};
    uint64_t Pass = 0;  // frame periods run
    ActionBudget Budget;
    ObjectHeap Heap{TheMovie.header.version < 7};  // before everything that holds its objects
    ScriptObject* Globals = Heap.Make();
    Builtins Classes = InstallBuiltins(Heap, *Globals);
    // Movies before version 7 and movies of version 7 on see globals and
    // built-in classes of their own: the main movie's are those above, the
    // others' are made when a loaded movie of the other kind first needs them
    // (StageRealms.cpp).
    struct TScriptRealm {
        ScriptObject* globals = nullptr;
        Builtins classes;
    };
    std::unique_ptr<TScriptRealm> OtherRealm;
    ScriptObject* GlobalsFor(int version);
    const Builtins& ClassesFor(int version);
    // Frees the objects no script can reach any more (only while none runs).
    void CollectObjects();
    std::minstd_rand RandomSource{20061};
    TraceLines TraceSink;  // where scripts' trace lines go; none: dropped
    MouseTracking Mouse;
    TPlayerOptions Options;
    TInputState Input;  // keys, focus, drag (InputState.h)
    ScriptStageState StageState;  // what scripts set on the Stage object
    uint64_t RunningClip = 0;  // the clip whose script runs now (its movie's version and _root); 0: none
    // Counts the changes of which clips are registered and which movie each is of (what a
    // version kept for a clip is checked against).
    uint64_t ClipMovieChanges = 0;
    TStageSound Sounds;  // the movie's voices and streams (StageSound.h)

private:
    Clip* Lookup(uint64_t id) const;
    void Register(std::unique_ptr<Clip> clip);
    void Unregister(DisplayObject& object);
    // Takes an object off the stage: its clips' unload events are queued,
    // children first, and the object is kept until the scripts have run.
    void Retire(std::unique_ptr<DisplayObject> object);
    bool QueueUnloads(DisplayObject& object, uint32_t nesting);  // whether any was queued
    void DropRetired();
    void QueueFrameScripts(const Clip& clip, uint32_t frame);
    // Timeline clips, newest first: the order frames advance in.
    std::vector<uint64_t> ExecutionOrder() const;
    void RunHandler(ActionInterpreter& interpreter, const QueuedScript& script);
    // A clip a script made, with its load event queued.
    Clip* Loaded(DisplayObject* object);
    void SyncTextFieldsOf(Clip& clip, ActionInterpreter& interpreter);
    void RegisterTextField(Clip& parent, DisplayObject& object);
    void ApplyTag(Clip& clip, const FrameTag& tag);
    void AdvanceClip(Clip& clip);
    void Transition(uint64_t clipId, MouseInput input);
    uint64_t InteractiveAt(Point stage) const;

    std::unordered_map<uint64_t, std::unique_ptr<Clip>> Clips;
    // Clips found lately, by id (scripts find the same few clips again and
    // again); a clip's entry goes when it is unregistered.
    struct RecentClip {
        uint64_t id = 0;
        Clip* clip = nullptr;
    };
    mutable std::array<RecentClip, 64> RecentlyFound{};
    std::unordered_map<const DisplayObject*, uint64_t> ClipByObject;
    uint64_t NextId = 1;
    size_t ObjectCount = 0;
    size_t TextFieldClips = 0;    // registered clips that are text fields: none, no field to bring up to date
    uint64_t InstancesNamed = 0;  // the number of the last default instance name
    // Init actions and initialize events first, then construct events, then
    // frame scripts and the other clip events.
    std::deque<QueuedScript> InitQueue, ConstructQueue, FrameQueue;
    std::set<const InitAction*> InitDone;
    std::vector<std::unique_ptr<DisplayObject>> Retired;
    // Above 0 while a script runs in the middle of placing a character (a
    // field's variable read through a getter): what it removes is retired,
    // not freed, as the placing still holds it.
    uint32_t RemovalsHeld = 0;
    std::map<uint32_t, PendingTimer> Timers;
    uint32_t NextTimerId = 1;
    double TimerClockMs = 0;
    std::map<const Character*, ScriptObject*> RegisteredClasses;
    // Loading (StageLoads.cpp): requests waiting for the next frame period,
    // the levels above the main movie, and files parsed once for loads of the same file.
    std::deque<TLoadRequest> PendingLoads;
    std::map<uint32_t, std::unique_ptr<DisplayObject>> Levels;
    struct TParsedFile {
        std::shared_ptr<const Movie> movie;  // null: the file is neither a movie nor a picture
        size_t bytes = 0;
        size_t hash = 0;  // of the bytes: a file changed on disk is parsed again
        bool picture = false;
    };
    std::map<std::string, TParsedFile> ParsedFiles;  // by the file's path
    std::vector<std::shared_ptr<const Movie>> ReplacedMovies;  // kept as ParsedFiles keeps movies
    // The movie the file at `path` makes, parsed once; nothing when no more may be kept.
    std::optional<TParsedFile> ParsedFile(const std::string& path, const std::vector<uint8_t>& bytes);
    void LoadContent(const TLoadRequest& request, bool cancelled,
                     std::vector<std::pair<uint64_t, ScriptObject*>>& initialized);
    void LoadVariables(const TLoadRequest& request);
    void LoadText(const TLoadRequest& request);
    void UnloadContent(const TLoadRequest& request);
    Clip* LoadTarget(const TLoadRequest& request, bool make);
    void FreshVariables(Clip& clip, int version);
    size_t LoadedClips() const;
    void ReplaceContent(Clip& clip, std::shared_ptr<const Movie> movie, TLoadedBytes bytes);
    void CallListeners(ScriptObject* loader, const std::string& event, std::vector<Value> arguments);
    uint32_t ConstructionsNested = 0;
    // Gives a clip of a registered class its prototype and queues its construction.
    void ApplyRegisteredClass(Clip& clip);
    ScriptObject* RegisteredClassOf(const Clip& clip) const;
    void RunConstructor(ActionInterpreter& interpreter, const QueuedScript& script);
};

}  // namespace show::swf
