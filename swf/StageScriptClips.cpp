// Clips that scripts make, copy, move and remove (createEmptyMovieClip,
// attachMovie, duplicateMovieClip, removeMovieClip, swapDepths): new sprite
// instances placed at any depth of a parent, which then live like the
// timeline's own, and the depth moves that keep the parent's list in order.
#include "swf/PlayerStage.h"

namespace show::swf {

namespace {

// The character every empty clip shows: a sprite without frames, shared by
// every movie and never changed.
const Character* EmptySprite()
{
    static const Character empty{Sprite{}};
    return &empty;
}

}  // namespace

// A clip a script made has its load event and first frame's scripts queued
// when it was placed, behind the scripts already queued.
Clip* Stage::Loaded(DisplayObject* object) { return object ? ClipOf(*object) : nullptr; }

Clip* Stage::CreateEmptyClip(Clip& parent, const std::string& name, int32_t depth)
{
    Placement placement;
    placement.name = name;
    return Loaded(PlaceCharacter(parent, depth, placement, EmptySprite()));
}

Clip* Stage::AttachClip(Clip& parent, const Character& character, const std::string& name, int32_t depth)
{
    if (!std::holds_alternative<Sprite>(character)) return nullptr;
    Placement placement;
    placement.name = name;
    return Loaded(PlaceCharacter(parent, depth, placement, &character));
}

Clip* Stage::DuplicateClip(Clip& source, const std::string& name, int32_t depth)
{
    Clip* parent = Find(source.parent);
    const bool field = source.kind == ClipKind::Text;
    if (!parent || (source.kind != ClipKind::Sprite && !field) || !source.object->character) return nullptr;
    Placement placement = PlacementOf(*source.object);
    placement.name = name;
    placement.clipDepth = 0;
    placement.clipActions = source.clipActions;
    if (field) placement.filters.clear();  // a field's copy starts without the original's filters
    const DisplayObject& original = *source.object;
    const auto drawing = original.drawing;
    DisplayObject* object = PlaceCharacter(*parent, depth, placement, original.character);
    if (!object) return nullptr;
    if (drawing) object->drawing = std::make_shared<ClipDrawing>(*drawing);
    // A field's copy starts as its character defines it, where it is placed;
    // a field a script made shares the character made for it.
    if (field) {
        object->madeCharacter = original.madeCharacter;
        if (original.madeCharacter) StartScriptField(*object);
        return ClipOf(*object);
    }
    return Loaded(object);
}

void Stage::RemoveClip(Clip& clip)
{
    Clip* parent = Find(clip.parent);
    if (parent) DestroyChild(*parent, clip.object->depth);
}

void Stage::MoveToDepth(Clip& clip, int32_t depth)
{
    Clip* parent = Find(clip.parent);
    if (!parent) return;
    auto& children = parent->object->children;
    const int32_t from = clip.object->depth;
    if (from == depth) return;
    const auto at = children.find(from);
    if (at == children.end()) return;
    std::unique_ptr<DisplayObject> moving = std::move(at->second);
    children.erase(at);
    if (const auto other = children.find(depth); other != children.end()) {
        std::unique_ptr<DisplayObject> displaced = std::move(other->second);
        children.erase(other);
        displaced->depth = from;
        children[from] = std::move(displaced);
    }
    moving->depth = depth;
    children[depth] = std::move(moving);
    ChildNames.Changed();
}

}  // namespace show::swf
