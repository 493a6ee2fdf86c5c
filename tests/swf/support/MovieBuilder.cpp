// Movies built by hand for player tests.
#include "tests/swf/support/MovieBuilder.h"

#include <cctype>

namespace show::swf::test {

::show::swf::Shape RectShape(Rect bounds, Rgba color)
{
    ::show::swf::Shape shape;
    shape.bounds = bounds;
    FillStyle fill;
    fill.color = color;
    shape.fills.push_back(fill);
    const double x0 = bounds.xMin, x1 = bounds.xMax, y0 = bounds.yMin, y1 = bounds.yMax;
    const Point corners[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i) {
        ShapeEdge edge;
        edge.edge.from = corners[i];
        edge.edge.to = corners[i + 1];
        edge.fill1 = 1;
        shape.edges.push_back(edge);
    }
    return shape;
}

Matrix Translate(double x, double y) { return Matrix{1, 0, 0, 1, x, y}; }

Frame& TimelineBuilder::At(uint32_t frame)
{
    Frames(frame + 1);
    return Target.frames[frame];
}

TimelineBuilder& TimelineBuilder::Frames(uint32_t count)
{
    if (Target.frames.size() < count) Target.frames.resize(count);
    return *this;
}

TimelineBuilder& TimelineBuilder::PlaceTag(uint32_t frame, PlaceObject place)
{
    At(frame).tags.emplace_back(std::in_place_type<PlaceObject>, std::move(place));
    return *this;
}

TimelineBuilder& TimelineBuilder::Place(uint32_t frame, uint16_t depth, uint16_t id, Matrix matrix, std::string name)
{
    PlaceObject place;
    place.depth = depth;
    place.characterId = id;
    place.matrix = matrix;
    if (!name.empty()) place.name = std::move(name);
    return PlaceTag(frame, std::move(place));
}

TimelineBuilder& TimelineBuilder::Move(uint32_t frame, uint16_t depth, Matrix matrix)
{
    PlaceObject place;
    place.depth = depth;
    place.move = true;
    place.matrix = matrix;
    return PlaceTag(frame, std::move(place));
}

TimelineBuilder& TimelineBuilder::Replace(uint32_t frame, uint16_t depth, uint16_t id)
{
    PlaceObject place;
    place.depth = depth;
    place.move = true;
    place.characterId = id;
    return PlaceTag(frame, std::move(place));
}

TimelineBuilder& TimelineBuilder::Remove(uint32_t frame, uint16_t depth)
{
    At(frame).tags.emplace_back(std::in_place_type<RemoveObject>, RemoveObject{depth, std::nullopt});
    return *this;
}

TimelineBuilder& TimelineBuilder::Action(uint32_t frame, std::vector<uint8_t> code)
{
    At(frame).tags.emplace_back(std::in_place_type<DoAction>, DoAction{std::move(code)});
    return *this;
}

TimelineBuilder& TimelineBuilder::InitAction(uint32_t frame, uint16_t spriteId, std::vector<uint8_t> code)
{
    At(frame).tags.emplace_back(std::in_place_type<::show::swf::InitAction>, ::show::swf::InitAction{spriteId, std::move(code)});
    return *this;
}

TimelineBuilder& TimelineBuilder::Label(uint32_t frame, const std::string& label)
{
    At(frame).label = label;
    std::string lower = label;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Target.labels[lower] = frame;
    return *this;
}

TimelineBuilder& TimelineBuilder::Background(uint32_t frame, Rgba color)
{
    At(frame).background = color;
    return *this;
}

MovieBuilder::MovieBuilder() : Made(std::make_shared<Movie>())
{
    Made->header.version = 6;
    Made->header.frameRate = 12;
    Made->header.stage = {0, 11000, 0, 8000};
}

MovieBuilder& MovieBuilder::Version(uint8_t version)
{
    Made->header.version = version;
    return *this;
}

MovieBuilder& MovieBuilder::Define(uint16_t id, Character character)
{
    Made->dictionary[id] = std::make_shared<const Character>(std::move(character));
    return *this;
}

MovieBuilder& MovieBuilder::Shape(uint16_t id, Rect bounds, Rgba color) { return Define(id, RectShape(bounds, color)); }

TimelineBuilder MovieBuilder::SpriteTimeline(uint16_t id)
{
    PendingSprites.push_back(std::make_unique<Sprite>());
    SpriteIds.push_back(id);
    return TimelineBuilder(PendingSprites.back()->timeline);
}

TimelineBuilder MovieBuilder::Main() { return TimelineBuilder(Made->timeline); }

std::shared_ptr<const Movie> MovieBuilder::Build()
{
    for (size_t i = 0; i < PendingSprites.size(); ++i) Define(SpriteIds[i], std::move(*PendingSprites[i]));
    PendingSprites.clear();
    SpriteIds.clear();
    Made->header.frameCount = static_cast<uint16_t>(Made->timeline.frames.size());
    return Made;
}

const DisplayObject* At(const DisplayObject& root, std::initializer_list<uint16_t> depths)
{
    const DisplayObject* at = &root;
    for (const uint16_t depth : depths) {
        const auto it = at->children.find(depth);
        if (it == at->children.end()) return nullptr;
        at = it->second.get();
    }
    return at;
}

std::vector<std::pair<uint16_t, uint16_t>> Listing(const DisplayObject& parent)
{
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (const auto& [depth, child] : parent.children) out.emplace_back(depth, child->characterId);
    return out;
}

}  // namespace show::swf::test
