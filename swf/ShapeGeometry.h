// Pure geometry: a shape's styled edges turned into paths ready to paint, in
// painting order, and a morph shape interpolated at a ratio.
#pragma once

#include "swf/Movie.h"

#include <vector>

namespace show::swf {

struct PathCommand {
    enum Kind : uint8_t { MoveTo, LineTo, QuadTo } kind = MoveTo;
    Point to;
    Point control;  // QuadTo only
};

using Path = std::vector<PathCommand>;

// One paint step: a filled area (closed contours, filled with the even-odd
// rule unless the shape asks for non-zero) or a stroke, with its style number
// (0-based, into the shape's fills or lines).
struct PaintStep {
    enum Kind : uint8_t { Fill, Stroke } kind = Fill;
    uint32_t style = 0;
    Path path;
};

struct ShapeGeometry {
    std::vector<PaintStep> steps;  // in painting order
    bool nonZeroWinding = false;
};

// The format's fill rule: each fill style's area is bounded by the edges that
// have it on their left (fill0, reversed) or right (fill1), joined into closed
// contours; lines follow their edges, joined where one edge ends where the next
// begins.
ShapeGeometry BuildShapeGeometry(const Shape& shape);

// The shape a morph shows at `ratio` (0 = start, 65535 = end): edges, fills and
// lines interpolated pair by pair.
Shape MorphAt(const MorphShape& morph, uint16_t ratio);

}  // namespace show::swf
