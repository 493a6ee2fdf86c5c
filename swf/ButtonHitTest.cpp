// Point-in-area tests for the mouse.
#include "swf/ButtonHitTest.h"

#include <cmath>
#include <map>

namespace show::swf {

namespace {

constexpr int MaxNesting = 16;
constexpr int CurveSteps = 8;

bool InRect(const Rect& r, Point p) { return p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax; }

// Whether the segment a-b crosses the ray from p towards +x.
bool Crosses(Point a, Point b, Point p)
{
    if ((a.y > p.y) == (b.y > p.y)) return false;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return x > p.x;
}

int CrossingsOf(const Edge& edge, Point p)
{
    if (!edge.curved) return Crosses(edge.from, edge.to, p) ? 1 : 0;
    int count = 0;
    Point previous = edge.from;
    for (int i = 1; i <= CurveSteps; ++i) {
        const double t = static_cast<double>(i) / CurveSteps, u = 1 - t;
        const Point next{u * u * edge.from.x + 2 * u * t * edge.control.x + t * t * edge.to.x,
                         u * u * edge.from.y + 2 * u * t * edge.control.y + t * t * edge.to.y};
        if (Crosses(previous, next, p)) ++count;
        previous = next;
    }
    return count;
}

bool ButtonContains(const Movie& movie, const Button& button, Point local, int nesting)
{
    for (const auto& record : button.records) {
        if (!(record.states & ButtonHit)) continue;
        const Character* character = movie.Find(record.characterId);
        const auto inverse = Invert(record.matrix);
        if (character && inverse && CharacterContains(movie, *character, inverse->Apply(local), nesting + 1)) return true;
    }
    return false;
}

bool SpriteFirstFrameContains(const Movie& movie, const Sprite& sprite, Point local, int nesting)
{
    if (sprite.timeline.frames.empty()) return false;
    for (const auto& tag : sprite.timeline.frames.front().tags) {
        const auto* place = std::get_if<PlaceObject>(&tag);
        if (!place || !place->characterId || place->clipDepth) continue;
        const Character* character = movie.Find(*place->characterId);
        const auto inverse = Invert(place->matrix.value_or(Matrix{}));
        if (character && inverse && CharacterContains(movie, *character, inverse->Apply(local), nesting + 1)) return true;
    }
    return false;
}

}  // namespace

std::optional<Matrix> Invert(const Matrix& m)
{
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    Matrix inverse{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    inverse.tx = -(inverse.a * m.tx + inverse.c * m.ty);
    inverse.ty = -(inverse.b * m.tx + inverse.d * m.ty);
    return inverse;
}

bool ShapeContains(const Shape& shape, Point local)
{
    if (!InRect(shape.bounds, local)) return false;
    bool anyFill = false;
    std::map<uint32_t, int> crossings;  // per fill style
    for (const auto& edge : shape.edges) {
        if (edge.fill0 == edge.fill1) {
            anyFill = anyFill || edge.fill0 != 0;
            continue;  // the same style on both sides bounds nothing
        }
        const int count = CrossingsOf(edge.edge, local);
        if (edge.fill0) crossings[edge.fill0] += count, anyFill = true;
        if (edge.fill1) crossings[edge.fill1] += count, anyFill = true;
    }
    if (!anyFill) return true;  // lines only: their bounds
    for (const auto& [style, count] : crossings)
        if (count % 2 == 1) return true;
    return false;
}

bool CharacterContains(const Movie& movie, const Character& character, Point local, int nesting)
{
    if (nesting > MaxNesting) return false;
    if (const auto* shape = std::get_if<Shape>(&character)) return ShapeContains(*shape, local);
    if (const auto* morph = std::get_if<MorphShape>(&character)) return InRect(morph->startBounds, local);
    if (const auto* text = std::get_if<Text>(&character)) {
        const auto inverse = Invert(text->matrix);
        return inverse && InRect(text->bounds, inverse->Apply(local));
    }
    if (const auto* edit = std::get_if<EditText>(&character)) return InRect(edit->bounds, local);
    if (const auto* bitmap = std::get_if<Bitmap>(&character))
        return local.x >= 0 && local.y >= 0 && local.x < bitmap->image.width * 20.0 && local.y < bitmap->image.height * 20.0;
    if (const auto* button = std::get_if<Button>(&character)) return ButtonContains(movie, *button, local, nesting);
    if (const auto* sprite = std::get_if<Sprite>(&character)) return SpriteFirstFrameContains(movie, *sprite, local, nesting);
    return false;
}

namespace {

// What the object draws (its character, drawing and children), whatever its own visibility and clip depth.
bool ShapesContain(const Movie& movie, const DisplayObject& object, Point parentSpace, int nesting)
{
    const auto inverse = Invert(object.matrix);
    if (!inverse) return false;
    const Point local = inverse->Apply(parentSpace);
    // An attached bitmap catches the mouse over its whole rectangle.
    if (const TBitmapPixels* bitmap = object.attachedBitmap ? object.attachedBitmap->pixels.get() : nullptr)
        return local.x >= 0 && local.y >= 0 && local.x < bitmap->image.width * 20.0 && local.y < bitmap->image.height * 20.0;
    if (!object.character || std::holds_alternative<Sprite>(*object.character)) {
        if (object.drawing && !object.drawing->Empty() && ShapeContains(object.drawing->GetShape(), local)) return true;
        for (const auto& [depth, child] : object.children)
            if (ObjectContains(movie, *child, local, nesting + 1)) return true;
        return false;
    }
    return object.character && CharacterContains(movie, *object.character, local, nesting);
}

}  // namespace

bool ObjectContains(const Movie& movie, const DisplayObject& object, Point parentSpace, int nesting)
{
    if (nesting > MaxNesting || !object.visible || object.clipDepth) return false;
    return ShapesContain(movie, object, parentSpace, nesting);
}

bool MaskContains(const Movie& movie, const DisplayObject& mask, Point parentSpace)
{
    return ShapesContain(movie, mask, parentSpace, 0);
}

}  // namespace show::swf
