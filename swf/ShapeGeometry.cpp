// Shape geometry: turns a shape's styled edges into paint steps (each fill
// style's closed contours, then each line style's polylines, group by group)
// and interpolates morph shapes. Pure functions over the movie's values.
#include "swf/ShapeGeometry.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <map>
#include <optional>
#include <unordered_map>

namespace show::swf {
namespace {

// An edge as it runs along a contour: drawn forwards, or backwards when the
// style lies on its other side.
struct DirectedEdge {
    Point from, control, to;
    bool curved = false;
};

DirectedEdge Forwards(const Edge& e) { return {e.from, e.control, e.to, e.curved}; }
DirectedEdge Backwards(const Edge& e) { return {e.to, e.control, e.from, e.curved}; }

// Points compare exactly (twips, or the same interpolation of equal twips);
// -0 and +0 must land in the same bucket.
struct PointHash {
    size_t operator()(const Point& p) const
    {
        const auto bits = [](double v) { return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v); };
        const uint64_t h = bits(p.x) * 0x9E3779B97F4A7C15ull ^ (bits(p.y) + 0x632BE59BD9B4E019ull + (bits(p.x) << 6));
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

void AppendEdge(Path& path, const DirectedEdge& e)
{
    if (e.curved) path.push_back({PathCommand::QuadTo, e.to, e.control});
    else path.push_back({PathCommand::LineTo, e.to, {}});
}

// Joins a style's edges into contours: from each unused edge, follow the edge
// that starts where the current one ends until none is left; a contour that
// does not come back to its start is closed by the fill itself.
Path JoinContours(const std::vector<DirectedEdge>& edges)
{
    std::unordered_map<Point, std::vector<size_t>, PointHash> startingAt;
    startingAt.reserve(edges.size());
    // Stored in reverse so that popping from the back takes edges in drawing order.
    for (size_t i = edges.size(); i-- > 0;) startingAt[edges[i].from].push_back(i);

    std::vector<bool> used(edges.size(), false);
    auto takeFrom = [&](const Point& at) -> std::optional<size_t> {
        const auto it = startingAt.find(at);
        if (it == startingAt.end()) return std::nullopt;
        auto& candidates = it->second;
        while (!candidates.empty()) {
            const size_t index = candidates.back();
            candidates.pop_back();
            if (!used[index]) return index;
        }
        return std::nullopt;
    };

    Path path;
    path.reserve(edges.size() + edges.size() / 4 + 1);
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        const Point contourStart = edges[first].from;
        path.push_back({PathCommand::MoveTo, contourStart, {}});
        AppendEdge(path, edges[first]);
        Point at = edges[first].to;
        while (!(at == contourStart)) {
            const auto next = takeFrom(at);
            if (!next) break;
            used[*next] = true;
            AppendEdge(path, edges[*next]);
            at = edges[*next].to;
        }
    }
    return path;
}

// A line style's edges in drawing order, a new polyline wherever an edge does
// not start where the previous one ended.
Path JoinPolylines(const std::vector<DirectedEdge>& edges)
{
    Path path;
    path.reserve(edges.size() + 1);
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i == 0 || !(edges[i].from == edges[i - 1].to)) path.push_back({PathCommand::MoveTo, edges[i].from, {}});
        AppendEdge(path, edges[i]);
    }
    return path;
}

struct GroupEdges {
    std::map<uint32_t, std::vector<DirectedEdge>> fills;  // by 1-based style, painting order
    std::map<uint32_t, std::vector<DirectedEdge>> lines;
};

double Mix(double from, double to, double t) { return from + (to - from) * t; }

uint8_t MixByte(uint8_t from, uint8_t to, double t)
{
    const double v = Mix(from, to, t) + 0.5;
    return static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : v);
}

Point MixPoint(Point from, Point to, double t) { return {Mix(from.x, to.x, t), Mix(from.y, to.y, t)}; }

Rgba MixColor(Rgba from, Rgba to, double t)
{
    return {MixByte(from.r, to.r, t), MixByte(from.g, to.g, t), MixByte(from.b, to.b, t), MixByte(from.a, to.a, t)};
}

Rect MixRect(const Rect& from, const Rect& to, double t)
{
    auto mixTwips = [t](int32_t a, int32_t b) { return static_cast<int32_t>(Mix(a, b, t) + (Mix(a, b, t) < 0 ? -0.5 : 0.5)); };
    return {mixTwips(from.xMin, to.xMin), mixTwips(from.xMax, to.xMax), mixTwips(from.yMin, to.yMin),
            mixTwips(from.yMax, to.yMax)};
}

Matrix MixMatrix(const Matrix& from, const Matrix& to, double t)
{
    return {Mix(from.a, to.a, t), Mix(from.b, to.b, t), Mix(from.c, to.c, t),
            Mix(from.d, to.d, t), Mix(from.tx, to.tx, t), Mix(from.ty, to.ty, t)};
}

FillStyle MixFill(const FillStyle& from, const FillStyle& to, double t)
{
    FillStyle out = from;
    out.color = MixColor(from.color, to.color, t);
    out.matrix = MixMatrix(from.matrix, to.matrix, t);
    out.gradient.focalPoint = Mix(from.gradient.focalPoint, to.gradient.focalPoint, t);
    const size_t stops = std::min(from.gradient.stops.size(), to.gradient.stops.size());
    out.gradient.stops.resize(stops);
    for (size_t i = 0; i < stops; ++i) {
        const auto& a = from.gradient.stops[i];
        const auto& b = to.gradient.stops[i];
        out.gradient.stops[i] = {MixByte(a.ratio, b.ratio, t), MixColor(a.color, b.color, t)};
    }
    return out;
}

LineStyle MixLine(const LineStyle& from, const LineStyle& to, double t)
{
    LineStyle out = from;
    const double width = Mix(from.width, to.width, t) + 0.5;
    out.width = static_cast<uint16_t>(width <= 0 ? 0 : width >= 65535 ? 65535 : width);
    out.color = MixColor(from.color, to.color, t);
    if (from.fill && to.fill) out.fill = MixFill(*from.fill, *to.fill, t);
    return out;
}

// A straight edge stands for the curve whose control point is its midpoint,
// so a straight edge morphs smoothly into a curved one.
Point ControlOf(const Edge& e) { return e.curved ? e.control : MixPoint(e.from, e.to, 0.5); }

}  // namespace

ShapeGeometry BuildShapeGeometry(const Shape& shape)
{
    ShapeGeometry geometry;
    geometry.nonZeroWinding = shape.nonZeroWinding;

    std::map<uint32_t, GroupEdges> groups;
    const size_t fillCount = shape.fills.size();
    const size_t lineCount = shape.lines.size();
    for (const auto& styled : shape.edges) {
        const bool hasFill0 = styled.fill0 != 0 && styled.fill0 <= fillCount;
        const bool hasFill1 = styled.fill1 != 0 && styled.fill1 <= fillCount;
        const bool hasLine = styled.line != 0 && styled.line <= lineCount;
        if (!hasFill0 && !hasFill1 && !hasLine) continue;
        auto& group = groups[styled.group];
        // An edge with the same style on both sides bounds nothing.
        const bool bounds = !(hasFill0 && hasFill1 && styled.fill0 == styled.fill1);
        if (bounds && hasFill1) group.fills[styled.fill1].push_back(Forwards(styled.edge));
        if (bounds && hasFill0) group.fills[styled.fill0].push_back(Backwards(styled.edge));
        if (hasLine) group.lines[styled.line].push_back(Forwards(styled.edge));
    }

    for (const auto& [groupNumber, group] : groups) {
        for (const auto& [style, edges] : group.fills) {
            Path path = JoinContours(edges);
            if (!path.empty()) geometry.steps.push_back({PaintStep::Fill, style - 1, std::move(path)});
        }
        for (const auto& [style, edges] : group.lines) {
            Path path = JoinPolylines(edges);
            if (!path.empty()) geometry.steps.push_back({PaintStep::Stroke, style - 1, std::move(path)});
        }
    }
    return geometry;
}

Shape MorphAt(const MorphShape& morph, uint16_t ratio)
{
    const double t = ratio / 65535.0;
    Shape shape;
    shape.bounds = MixRect(morph.startBounds, morph.endBounds, t);
    shape.fills.reserve(morph.fills.size());
    for (const auto& fill : morph.fills) shape.fills.push_back(MixFill(fill.start, fill.end, t));
    shape.lines.reserve(morph.lines.size());
    for (const auto& line : morph.lines) shape.lines.push_back(MixLine(line.start, line.end, t));

    const size_t pairs = std::min(morph.startEdges.size(), morph.endEdges.size());
    shape.edges.reserve(pairs);
    for (size_t i = 0; i < pairs; ++i) {
        const auto& start = morph.startEdges[i];
        const Edge& a = start.edge;
        const Edge& b = morph.endEdges[i].edge;
        ShapeEdge mixed = start;
        mixed.edge.from = MixPoint(a.from, b.from, t);
        mixed.edge.to = MixPoint(a.to, b.to, t);
        mixed.edge.curved = a.curved || b.curved;
        mixed.edge.control = mixed.edge.curved ? MixPoint(ControlOf(a), ControlOf(b), t) : Point{};
        shape.edges.push_back(mixed);
    }
    return shape;
}

}  // namespace show::swf
