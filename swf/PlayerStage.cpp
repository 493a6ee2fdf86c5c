// The player's clips (made and dropped with the objects they run) and the
// queue of the frame's scripts: init actions and initialize events first,
// then construct events, then frame actions and clip events in the order
// their tags and events came; clips taken off the stage stay until their
// unload handlers have run.
#include "swf/PlayerStage.h"

#include "swf/PlayerScriptHost.h"
#include "swf/video/VideoPlayback.h"

#include <algorithm>
#include <functional>

namespace show::swf {

bool Clip::HasClipEvent(uint32_t events) const
{
    if (!clipActions) return false;
    for (const auto& action : *clipActions)
        if (action.events & events) return true;
    return false;
}

Stage::Stage(std::shared_ptr<const Movie> movie, TraceLines trace, TPlayerOptions options)
    : MoviePtr(std::move(movie)), TheMovie(*MoviePtr), TraceSink(std::move(trace)), Options(std::move(options))
{
    Background = TheMovie.background.value_or(Rgba{255, 255, 255, 255});
    auto root = std::make_unique<Clip>();
    root->kind = ClipKind::Root;
    root->object = &Root;
    root->timeline = &TheMovie.timeline;
    RootId = NextId;
    Register(std::move(root));
    ApplyFrameTags(RootClip(), 0, true);
    RunScripts();
    RunTimers();
    RunLoads();
}

Clip* Stage::Lookup(uint64_t id) const
{
    RecentClip& recent = RecentlyFound[id % RecentlyFound.size()];
    if (recent.id == id && id != 0) return recent.clip;
    const auto it = Clips.find(id);
    if (it == Clips.end()) return nullptr;
    recent = {id, it->second.get()};
    return recent.clip;
}

Clip* Stage::ClipOf(const DisplayObject& object)
{
    const auto it = ClipByObject.find(&object);
    return it == ClipByObject.end() ? nullptr : Find(it->second);
}

const Clip* Stage::ClipOf(const DisplayObject& object) const
{
    const auto it = ClipByObject.find(&object);
    return it == ClipByObject.end() ? nullptr : Find(it->second);
}

void Stage::Register(std::unique_ptr<Clip> clip)
{
    clip->id = NextId++;
    clip->variables = Heap.Make();
    const Builtins& classes = ClassesFor(MovieOf(*clip).header.version);
    clip->variables->prototype = clip->kind == ClipKind::Button  ? classes.ButtonPrototype
                                 : clip->kind == ClipKind::Text  ? classes.TextFieldPrototype
                                 : clip->kind == ClipKind::Video ? classes.VideoPrototype
                                                                 : classes.MovieClipPrototype;
    ClipByObject[clip->object] = clip->id;
    Places.Placed(clip->id, clip->parent, clip->object->name);
    if (clip->kind == ClipKind::Text) ++TextFieldClips;
    Clips[clip->id] = std::move(clip);
    ++ClipMovieChanges;
}

void Stage::CollectObjects()
{
    Heap.Collect([this](ObjectHeap::Marker& marker) {
        marker.Mark(Globals);
        Classes.MarkAll(marker);
        if (OtherRealm) {
            marker.Mark(OtherRealm->globals);
            OtherRealm->classes.MarkAll(marker);
        }
        for (const auto& [id, clip] : Clips) marker.Mark(clip->variables);
        for (const auto& [id, pending] : Timers) {
            marker.Mark(pending.timer.function);
            marker.Mark(pending.timer.thisValue);
            for (const Value& argument : pending.timer.arguments) marker.Mark(argument);
        }
        for (const auto& [character, constructor] : RegisteredClasses) marker.Mark(constructor);
        for (const auto& pending : PendingLoads) marker.Mark(pending.receiver);
        for (ScriptObject* sound : SoundObjectsHeld(Sounds)) marker.Mark(sound);
    });
}

void Stage::Unregister(DisplayObject& object)
{
    for (auto& [depth, child] : object.children) Unregister(*child);
    EndMaskPairs(object);
    if (&object != &Root && ObjectCount > 0) --ObjectCount;
    const auto it = ClipByObject.find(&object);
    if (it == ClipByObject.end()) return;
    Places.Removed(it->second);
    if (const Clip* clip = Find(it->second); clip && clip->kind == ClipKind::Text) --TextFieldClips;
    if (RecentClip& recent = RecentlyFound[it->second % RecentlyFound.size()]; recent.id == it->second) recent = {};
    Clips.erase(it->second);
    ++ClipMovieChanges;
    ClipByObject.erase(it);
}

DisplayObject* Stage::CreateChild(Clip& parent, const Placement& placement)
{
    return PlaceCharacter(parent, placement.depth, placement, MovieOf(parent).Find(placement.characterId));
}

DisplayObject* Stage::PlaceCharacter(Clip& parent, int32_t depth, const Placement& placement,
                                     const Character* character)
{
    if (!character || parent.nesting >= MaxClipNesting || ObjectCount >= MaxObjects) return nullptr;
    auto made = std::make_unique<DisplayObject>();
    made->depth = depth;
    CopyPlacement(*made, placement);
    // A clip, button or text field placed without a name gets the next
    // "instanceN", as scripts see it; shapes and static text stay unnamed.
    const bool scriptable = std::holds_alternative<Sprite>(*character) || std::holds_alternative<Button>(*character) ||
                            std::holds_alternative<EditText>(*character);
    if (made->name.empty() && scriptable) made->name = "instance" + std::to_string(++InstancesNamed);
    made->character = character;
    ResetTextField(*made);
    DisplayObject* object = made.get();
    auto& slot = parent.object->children[depth];
    if (slot) Retire(std::move(slot));
    slot = std::move(made);
    ChildNames.Changed();
    ++ObjectCount;
    if (std::holds_alternative<EditText>(*character)) {
        BindTextField(parent, *object);
        RegisterTextField(parent, *object);
    }
    const uint64_t parentId = parent.id;
    const uint32_t nesting = parent.nesting + 1;

    if (const auto* sprite = std::get_if<Sprite>(character)) {
        auto clip = std::make_unique<Clip>();
        clip->kind = ClipKind::Sprite;
        clip->object = object;
        clip->parent = parentId;
        clip->nesting = nesting;
        clip->timeline = &sprite->timeline;
        clip->movie = parent.movie;
        clip->createdInPass = Pass;
        clip->clipActions = placement.clipActions;
        Clip* madeClip = clip.get();
        Register(std::move(clip));
        ApplyRegisteredClass(*madeClip);
        // Initialize runs before the children's, construct after every
        // initialize; the load event comes before the first frame's scripts.
        if (madeClip->clipActions) {
            for (const auto& action : *madeClip->clipActions) {
                if (action.events & ClipInitialize) InitQueue.push_back({madeClip->id, action.code});
                if (action.events & ClipConstruct) ConstructQueue.push_back({madeClip->id, action.code});
            }
        }
        QueueClipEvent(*madeClip, ClipLoad);
        ApplyFrameTags(*madeClip, 0, true);
    } else if (const auto* button = std::get_if<Button>(character)) {
        auto clip = std::make_unique<Clip>();
        clip->kind = ClipKind::Button;
        clip->object = object;
        clip->parent = parentId;
        clip->nesting = nesting;
        clip->button = button;
        clip->movie = parent.movie;
        clip->createdInPass = Pass;
        Clip* madeClip = clip.get();
        Register(std::move(clip));
        ShowButtonState(*madeClip);
    } else if (std::holds_alternative<VideoStream>(*character)) {
        // A video object scripts reach by its name; it has no timeline of its
        // own: its placement's ratio picks the stream's frame.
        MatchVideoPlayback(*object);
        auto clip = std::make_unique<Clip>();
        clip->kind = ClipKind::Video;
        clip->object = object;
        clip->parent = parentId;
        clip->nesting = nesting;
        clip->createdInPass = Pass;
        Register(std::move(clip));
    }
    return object;
}

void Stage::PlaceAgain(DisplayObject& object, const Placement& placement)
{
    if (object.name != placement.name) ChildNames.Changed();
    CopyPlacement(object, placement);
    // A clip a script's mask took is no clip-depth mask again, whatever the timeline says.
    if (object.clipLayerEnded) object.clipDepth = 0;
}

void Stage::DestroyChild(Clip& parent, int32_t depth)
{
    const auto it = parent.object->children.find(depth);
    if (it == parent.object->children.end()) return;
    std::unique_ptr<DisplayObject> object = std::move(it->second);
    parent.object->children.erase(it);
    ChildNames.Changed();
    Retire(std::move(object));
}

void Stage::Retire(std::unique_ptr<DisplayObject> object)
{
    if (!object) return;
    EndMaskPairsBelow(*object);
    // Without unload handlers the clips go at once: scripts no longer reach them.
    if (QueueUnloads(*object, 0) || RemovalsHeld > 0) Retired.push_back(std::move(object));
    else Unregister(*object);
}

namespace {

bool HasUnloadFunction(const ScriptObject* variables)
{
    const ScriptObject* at = variables;
    for (int hop = 0; at != nullptr && hop < MaxPrototypeHops; ++hop, at = at->prototype)
        if (at->members.count("onUnload") || at->accessors.count("onUnload")) return true;
    return false;
}

}  // namespace

bool Stage::QueueUnloads(DisplayObject& object, uint32_t nesting)
{
    if (nesting > MaxClipNesting) return false;
    bool queued = false;
    for (auto& [depth, child] : object.children) queued = QueueUnloads(*child, nesting + 1) || queued;
    Clip* clip = ClipOf(object);
    if (!clip || clip->removed) return queued;
    clip->removed = true;
    if (clip->kind != ClipKind::Sprite) return queued;
    if (clip->clipActions) {
        for (const auto& action : *clip->clipActions) {
            if (!(action.events & ClipUnload)) continue;
            FrameQueue.push_back({clip->id, action.code, nullptr, true});
            queued = true;
        }
    }
    if (HasUnloadFunction(clip->variables)) {
        FrameQueue.push_back({clip->id, {}, "onUnload", true});
        queued = true;
    }
    return queued;
}

void Stage::DropRetired()
{
    for (auto& object : Retired) Unregister(*object);
    Retired.clear();
}

std::vector<uint64_t> Stage::ExecutionOrder() const
{
    std::vector<uint64_t> order;
    for (const auto& [id, clip] : Clips)
        if (!clip->removed && (clip->kind == ClipKind::Sprite || clip->kind == ClipKind::Root)) order.push_back(id);
    std::sort(order.begin(), order.end(), std::greater<>());
    return order;
}

std::vector<uint64_t> Stage::ChildClips(const Clip& clip) const
{
    std::vector<uint64_t> ids;
    for (const auto& [depth, child] : clip.object->children)
        if (const Clip* childClip = ClipOf(*child)) ids.push_back(childClip->id);
    return ids;
}

// ---- Scripts ------------------------------------------------------------------

void Stage::QueueInitScript(uint64_t clip, std::span<const uint8_t> code)
{
    if (!code.empty()) InitQueue.push_back({clip, code});
}

void Stage::QueueScript(uint64_t clip, std::span<const uint8_t> code)
{
    if (!code.empty()) FrameQueue.push_back({clip, code});
}

void Stage::QueueFrameScripts(const Clip& clip, uint32_t frame)
{
    if (!clip.timeline || frame >= clip.timeline->frames.size()) return;
    for (const auto& tag : clip.timeline->frames[frame].tags)
        if (const auto* action = std::get_if<DoAction>(&tag)) QueueScript(clip.id, action->code);
    PlayFrameSounds(*this, clip, frame);
}

namespace {

// The function a clip may hold for an event, called after the event's clip actions.
struct EventHandlerName {
    uint32_t event;
    const char* name;
};

constexpr EventHandlerName EventHandlerNames[] = {
    {ClipLoad, "onLoad"},           {ClipEnterFrame, "onEnterFrame"}, {ClipUnload, "onUnload"},
    {ClipMouseDown, "onMouseDown"}, {ClipMouseUp, "onMouseUp"},       {ClipMouseMove, "onMouseMove"},
    {ClipData, "onData"},  // onKeyDown and onKeyUp go to the focused clip alone (KeyInput.cpp)
    // What a clip with button handlers hears of the mouse (buttons hear the same).
    {ClipPress, "onPress"},         {ClipRelease, "onRelease"},       {ClipReleaseOutside, "onReleaseOutside"},
    {ClipRollOver, "onRollOver"},   {ClipRollOut, "onRollOut"},       {ClipDragOver, "onDragOver"},
    {ClipDragOut, "onDragOut"},
};

}  // namespace

void Stage::QueueClipEvent(const Clip& clip, uint32_t event)
{
    if (clip.clipActions) {
        for (const auto& action : *clip.clipActions)
            if (action.events & event) QueueScript(clip.id, action.code);
    }
    // Buttons hear only of the mouse over and on them.
    constexpr uint32_t ButtonEvents =
        ClipPress | ClipRelease | ClipReleaseOutside | ClipRollOver | ClipRollOut | ClipDragOver | ClipDragOut;
    const bool button = clip.kind == ClipKind::Button;
    if (!button && clip.kind != ClipKind::Sprite && clip.kind != ClipKind::Root) return;
    if (button && !(event & ButtonEvents)) return;
    // Each event has one handler name.
    for (const auto& handler : EventHandlerNames)
        if (handler.event == event) {
            FrameQueue.push_back({clip.id, {}, handler.name});
            break;
        }
}



void Stage::RunScripts()
{
    PlayerScriptHost host(*this);
    ActionInterpreter interpreter(host, Budget);
    while (true) {
        if (Budget.Spent()) {
            InitQueue.clear();
            FrameQueue.clear();
            break;
        }
        auto& queue = !InitQueue.empty() ? InitQueue : !ConstructQueue.empty() ? ConstructQueue : FrameQueue;
        if (queue.empty()) break;
        const QueuedScript script = queue.front();
        queue.pop_front();
        const Clip* clip = Find(script.clip);
        if (!clip || (clip->removed && !script.runsWhenRemoved)) continue;
        RunningClip = script.clip;
        if (script.constructor || script.classPending) RunConstructor(interpreter, script);
        else if (script.handler) RunHandler(interpreter, script);
        else interpreter.Run(script.code, ClipRef{script.clip});
    }
    RunningClip = 0;
    DropRetired();
    SyncTextFields();
}

void Stage::RunHandler(ActionInterpreter& interpreter, const QueuedScript& script)
{
    const Value clip(ClipRef{script.clip});
    const Value handler = interpreter.MemberOf(clip, script.handler);
    if (handler.Kind() == ValueKind::Object && handler.AsObject()->IsFunction())
        interpreter.CallValue(handler, clip, {}, 0);
}

void Stage::BroadcastClipEvent(uint32_t event)
{
    // The main movie's clips, then those of each level above it.
    std::vector<uint64_t> roots{RootId};
    for (const DisplayObject* level : LevelObjects())
        if (const Clip* clip = ClipOf(*level)) roots.push_back(clip->id);
    for (const uint64_t root : roots) {
        std::vector<uint64_t> order{root};
        for (size_t i = 0; i < order.size(); ++i) {
            const Clip* clip = Find(order[i]);
            if (!clip) continue;
            QueueClipEvent(*clip, event);
            const auto children = ChildClips(*clip);
            order.insert(order.end(), children.begin(), children.end());
        }
    }
}

}  // namespace show::swf
