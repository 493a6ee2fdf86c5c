// Display-list rules of timelines.
#include "swf/DisplayList.h"

#include <algorithm>

namespace show::swf {

namespace {

bool Replaceable(const Character& character)
{
    return !std::holds_alternative<Sprite>(character) && !std::holds_alternative<Button>(character);
}

}  // namespace

PlaceKind ClassifyPlace(bool depthOccupied, const PlaceObject& place, const Movie& movie)
{
    if (!depthOccupied) {
        if (place.characterId && movie.Find(*place.characterId)) return PlaceKind::Create;
        return PlaceKind::Ignore;
    }
    return place.move ? PlaceKind::Modify : PlaceKind::Ignore;
}

bool CanReplaceCharacter(const Character* from, const Character* to)
{
    return from && to && Replaceable(*from) && Replaceable(*to);
}

void ApplyPlaceProperties(Placement& placement, const PlaceObject& place)
{
    if (place.matrix) placement.matrix = *place.matrix;
    if (place.cxform) placement.cxform = *place.cxform;
    if (place.ratio) placement.ratio = *place.ratio;
    if (place.name) placement.name = *place.name;
    if (place.clipDepth) placement.clipDepth = *place.clipDepth;
    if (place.visible) placement.visible = *place.visible;
    if (place.background) placement.background = *place.background;
    if (place.blendMode) placement.blendMode = *place.blendMode;
    if (place.filters) placement.filters = *place.filters;
}

Placement NewPlacement(const PlaceObject& place)
{
    Placement placement;
    placement.depth = place.depth;
    placement.characterId = place.characterId.value_or(0);
    ApplyPlaceProperties(placement, place);
    if (!place.clipActions.empty()) placement.clipActions = &place.clipActions;
    return placement;
}

void CopyPlacement(DisplayObject& object, const Placement& placement)
{
    object.characterId = placement.characterId;
    object.matrix = placement.matrix;
    object.cxform = placement.cxform;
    object.ratio = placement.ratio;
    object.clipDepth = placement.clipDepth;
    object.name = placement.name;
    object.visible = placement.visible;
    if (placement.background) object.opaqueBackground = placement.background;
    object.blendMode = placement.blendMode;
    // Most objects have no filters: nothing is copied then (a timeline moves them every frame).
    if (!placement.filters.empty() || !object.filters.empty()) object.filters = placement.filters;
}

void KeepScriptTransform(const DisplayObject& object, Placement& placement)
{
    if (!object.transformedByScript) return;
    placement.matrix = object.matrix;
    placement.cxform = object.cxform;
}

Placement PlacementOf(const DisplayObject& object)
{
    Placement placement;
    placement.depth = object.depth;
    placement.characterId = object.characterId;
    placement.matrix = object.matrix;
    placement.cxform = object.cxform;
    placement.ratio = object.ratio;
    placement.clipDepth = object.clipDepth;
    placement.name = object.name;
    placement.visible = object.visible;
    placement.blendMode = object.blendMode;
    if (!object.filters.empty()) placement.filters = object.filters;
    return placement;
}

PlacementList PlacementsAt(const Timeline& timeline, uint32_t frame, const Movie& movie)
{
    PlacementList list;
    const size_t last = std::min<size_t>(frame, timeline.frames.empty() ? 0 : timeline.frames.size() - 1);
    for (size_t f = 0; f <= last && f < timeline.frames.size(); ++f) {
        for (const auto& tag : timeline.frames[f].tags) {
            if (const auto* place = std::get_if<PlaceObject>(&tag)) {
                const auto it = list.find(place->depth);
                switch (ClassifyPlace(it != list.end(), *place, movie)) {
                case PlaceKind::Create: list[place->depth] = NewPlacement(*place); break;
                case PlaceKind::Modify:
                    if (place->characterId && *place->characterId != it->second.characterId &&
                        CanReplaceCharacter(movie.Find(it->second.characterId), movie.Find(*place->characterId)))
                        it->second.characterId = *place->characterId;
                    ApplyPlaceProperties(it->second, *place);
                    break;
                case PlaceKind::Ignore: break;
                }
            } else if (const auto* remove = std::get_if<RemoveObject>(&tag)) {
                list.erase(remove->depth);
            }
        }
    }
    return list;
}

}  // namespace show::swf
