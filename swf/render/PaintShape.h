// A shape made ready to paint: its geometry as QPainterPaths (built once per
// character and kept), and the painting of its fills and strokes with a
// transform and a colour transform.
#pragma once

#include "swf/Movie.h"
#include "swf/ShapeGeometry.h"
#include "swf/render/PaintContext.h"

#include <QBrush>
#include <QPainterPath>
#include <QTransform>
#include <optional>
#include <vector>

namespace show::swf {

struct ShapePaths {
    struct Step {
        PaintStep::Kind kind = PaintStep::Fill;
        uint32_t style = 0;  // 0-based into the shape's fills or lines
        QPainterPath path;
    };
    std::vector<Step> steps;
    // Brushes of the fills with no colour transform, made on first use.
    std::vector<QBrush> plainBrushes;
    bool plainBrushesMade = false;
    // Everything the fills cover (for masks), made on first use.
    std::optional<QPainterPath> fillArea;
};

QPainterPath ToQPainterPath(const Path& path, Qt::FillRule rule);
ShapePaths MakeShapePaths(const Shape& shape);

// The area the shape's fills cover, in its own twips.
const QPainterPath& ShapeFillArea(ShapePaths& paths);

// Paints the steps in order; `toDevice` maps the shape's twips to device pixels.
void PaintShape(PaintContext& context, const Shape& shape, ShapePaths& paths, const QTransform& toDevice,
                const ColorTransform& cxform);

}  // namespace show::swf
