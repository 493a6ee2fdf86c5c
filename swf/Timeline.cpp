// Timelines: a frame's display-list tags applied to a clip, the frame period
// moving every playing timeline (newest clips first, new sprites showing
// their first frame at once), wrapping and going back by rebuilding from
// frame 0, and going forward through the tags of the frames between.
#include "swf/PlayerStage.h"
#include "swf/video/VideoPlayback.h"

namespace show::swf {

void Stage::ApplyTag(Clip& clip, const FrameTag& tag)
{
    auto& children = clip.object->children;
    if (const auto* place = std::get_if<PlaceObject>(&tag)) {
        const auto it = children.find(place->depth);
        switch (ClassifyPlace(it != children.end(), *place, MovieOf(clip))) {
        case PlaceKind::Create: CreateChild(clip, NewPlacement(*place)); break;
        case PlaceKind::Modify: {
            DisplayObject& object = *it->second;
            Placement placement = PlacementOf(object);
            if (place->characterId && *place->characterId != object.characterId &&
                CanReplaceCharacter(object.character, MovieOf(clip).Find(*place->characterId))) {
                placement.characterId = *place->characterId;
                object.character = MovieOf(clip).Find(*place->characterId);
                ResetTextField(object);
                MatchVideoPlayback(object);
            }
            ApplyPlaceProperties(placement, *place);
            KeepScriptTransform(object, placement);
            PlaceAgain(object, placement);
            break;
        }
        case PlaceKind::Ignore: break;
        }
    } else if (const auto* remove = std::get_if<RemoveObject>(&tag)) {
        DestroyChild(clip, remove->depth);
    } else if (const auto* init = std::get_if<InitAction>(&tag)) {
        if (InitDone.insert(init).second) QueueInitScript(clip.id, init->code);
    }
}

void Stage::ApplyFrameTags(Clip& clip, uint32_t frame, bool runActions)
{
    if (!clip.timeline || frame >= clip.timeline->frames.size()) return;
    const Frame& shown = clip.timeline->frames[frame];
    const uint64_t id = clip.id;
    // A played frame's removals (their unload events) come first; then its
    // scripts and the clips it places in the order of their tags, a placed
    // sprite's first frame scripts queued where it is placed.
    if (runActions) {
        for (const auto& tag : shown.tags) {
            if (!std::holds_alternative<RemoveObject>(tag)) continue;
            Clip* current = Find(id);
            if (!current) return;
            ApplyTag(*current, tag);
        }
    }
    for (const auto& tag : shown.tags) {
        if (const auto* action = std::get_if<DoAction>(&tag)) {
            if (runActions) QueueScript(id, action->code);
            continue;
        }
        if (runActions && std::holds_alternative<RemoveObject>(tag)) continue;
        Clip* current = Find(id);
        if (!current) return;
        ApplyTag(*current, tag);
    }
    if (runActions)
        if (const Clip* current = Find(id)) PlayFrameSounds(*this, *current, frame);
}

void Stage::RebuildTo(Clip& clip, uint32_t frame)
{
    if (!clip.timeline) return;
    const PlacementList wanted = PlacementsAt(*clip.timeline, frame, MovieOf(clip));
    std::vector<int32_t> depths;
    // Clips at scripts' depths are the scripts' to keep or remove.
    for (const auto& [depth, child] : clip.object->children)
        if (depth < ScriptDepthOffset) depths.push_back(depth);
    for (const int32_t depth : depths) {
        const auto it = wanted.find(depth);
        DisplayObject& object = *clip.object->children.at(depth);
        if (it == wanted.end() || it->second.characterId != object.characterId) {
            DestroyChild(clip, depth);
            continue;
        }
        Placement placement = it->second;
        KeepScriptTransform(object, placement);
        PlaceAgain(object, placement);
    }
    for (const auto& [depth, placement] : wanted)
        if (!clip.object->children.contains(depth)) CreateChild(clip, placement);
    // Init actions of the frames passed run once, as when playing.
    for (uint32_t f = 0; f <= frame && f < clip.timeline->frames.size(); ++f)
        for (const auto& tag : clip.timeline->frames[f].tags)
            if (const auto* init = std::get_if<InitAction>(&tag))
                if (InitDone.insert(init).second) QueueInitScript(clip.id, init->code);
}

void Stage::AdvanceClip(Clip& clip)
{
    if (!clip.timeline || !clip.playing || clip.FrameCount() <= 1) return;
    const uint32_t next = clip.frame + 1;
    if (next >= clip.FrameCount()) {
        if (!clip.timeline->wraps) return;
        clip.frame = 0;
        QueueFrameScripts(clip, 0);
        RebuildTo(clip, 0);
    } else {
        clip.frame = next;
        ApplyFrameTags(clip, next, true);
    }
}

void Stage::AdvanceAll()
{
    ++Pass;
    Budget = ActionBudget{};
    const std::vector<uint64_t> order = ExecutionOrder();
    for (const uint64_t id : order)
        if (const Clip* clip = Find(id)) QueueClipEvent(*clip, ClipEnterFrame);
    for (const uint64_t id : order) {
        Clip* clip = Find(id);
        if (clip && !clip->removed && clip->createdInPass != Pass) AdvanceClip(*clip);
    }
    RunScripts();
    // Objects may have moved under a mouse that stands still.
    if (Mouse.inside) {
        RefreshHover();
        RunScripts();
    }
    RunTimers();
    RunLoads();
    // Between frames no script runs: every object a script can reach is
    // reached from the stage.
    if (Heap.CollectionDue()) CollectObjects();
}

void Stage::Goto(Clip& clip, uint32_t frame, bool play)
{
    if (!clip.timeline || clip.timeline->frames.empty()) return;
    // A frame past the end shows the last one without running its scripts.
    const bool pastEnd = frame >= clip.FrameCount();
    const uint32_t target = pastEnd ? clip.FrameCount() - 1 : frame;
    clip.playing = play;
    if (target == clip.frame) return;
    const uint64_t id = clip.id;
    if (target > clip.frame) {
        for (uint32_t f = clip.frame + 1; f < target; ++f) {
            Clip* current = Find(id);
            if (!current) return;
            ApplyFrameTags(*current, f, false);
        }
        Clip* current = Find(id);
        if (!current) return;
        current->frame = target;
        // The target frame's scripts and those of the clips it places, in tag order.
        ApplyFrameTags(*current, target, !pastEnd);
        return;
    }
    clip.frame = target;
    if (!pastEnd) QueueFrameScripts(clip, target);
    RebuildTo(clip, target);
}

}  // namespace show::swf
