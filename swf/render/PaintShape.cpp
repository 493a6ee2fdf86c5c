// Shape painting: geometry to QPainterPaths, fills with their brushes
// (clipped bitmap fills pad their edge pixels outward) and strokes with pens
// whose width follows the transform down to one device pixel (such thin
// strokes sit on pixel centres). Into an image without mask clips both go
// through the anti-aliased rasterizer; otherwise, or for what it does not
// paint, through the painter.
#include "swf/render/PaintShape.h"

#include <QPainter>
#include <QPen>
#include <array>
#include <cmath>

namespace show::swf {
namespace {

// A clipped bitmap fill's area reaching this far (in bitmap pixels) beyond the
// bitmap is drawn with the edge pixels stretched outward.
constexpr double ClampSlack = 0.5;

Qt::PenCapStyle ToQCap(CapStyle cap)
{
    static constexpr std::array<Qt::PenCapStyle, 3> Table = {Qt::RoundCap, Qt::FlatCap, Qt::SquareCap};
    const auto index = static_cast<size_t>(cap);
    return index < Table.size() ? Table[index] : Qt::RoundCap;
}

Qt::PenJoinStyle ToQJoin(JoinStyle join)
{
    static constexpr std::array<Qt::PenJoinStyle, 3> Table = {Qt::RoundJoin, Qt::BevelJoin, Qt::MiterJoin};
    const auto index = static_cast<size_t>(join);
    return index < Table.size() ? Table[index] : Qt::RoundJoin;
}

double UniformScale(const QTransform& t) { return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21())); }

// A clipped bitmap: the image itself inside the fill, its edge rows and
// columns stretched over whatever of the fill lies beyond it.
void PaintClampedBitmap(QPainter& painter, const QPainterPath& path, const QImage& image, const FillStyle& fill,
                        const QTransform& toDevice)
{
    const QTransform imageToShape = ToQTransform(fill.matrix);
    bool invertible = false;
    const QTransform shapeToImage = imageToShape.inverted(&invertible);
    if (!invertible) return;
    const QRectF reach = shapeToImage.mapRect(path.boundingRect());
    const double w = image.width(), h = image.height();
    QBrush texture(image);
    texture.setTransform(imageToShape);
    if (reach.left() >= -ClampSlack && reach.top() >= -ClampSlack && reach.right() <= w + ClampSlack &&
        reach.bottom() <= h + ClampSlack) {
        painter.fillPath(path, texture);
        return;
    }

    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setWorldTransform(imageToShape * toDevice);
    const double left = std::min(reach.left(), 0.0), top = std::min(reach.top(), 0.0);
    const double right = std::max(reach.right(), w), bottom = std::max(reach.bottom(), h);
    // Columns: before the image, the image, after it; rows likewise. Each cell
    // draws the part of the image (or its edge row/column/corner) it faces.
    const std::array<std::array<double, 4>, 3> columns = {{{left, 0 - left, 0, 1}, {0, w, 0, w}, {w, right - w, w - 1, 1}}};
    const std::array<std::array<double, 4>, 3> rows = {{{top, 0 - top, 0, 1}, {0, h, 0, h}, {h, bottom - h, h - 1, 1}}};
    for (const auto& row : rows) {
        if (row[1] <= 0) continue;
        for (const auto& column : columns) {
            if (column[1] <= 0) continue;
            painter.drawImage(QRectF(column[0], row[0], column[1], row[1]), image,
                              QRectF(column[2], row[2], column[3], row[3]));
        }
    }
    painter.restore();
}

void PaintFill(PaintContext& context, const QPainterPath& path, const FillStyle& fill, const QBrush& brush,
               const ColorTransform& cxform, const QTransform& toDevice)
{
    if (brush.style() == Qt::NoBrush) return;
    // Bitmap fills stay with the painter: its vectorised sampling beats the
    // rasterizer's on large pictures.
    if (context.Direct() && fill.kind != FillKind::Bitmap && context.raster.Fill(path, path.fillRule(), brush, toDevice))
        return;
    QPainter& painter = context.painter;
    if (fill.kind != FillKind::Bitmap) {
        painter.fillPath(path, brush);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fill.bitmapSmoothed);
    if (fill.bitmapRepeat) {
        painter.fillPath(path, brush);
        return;
    }
    if (const QImage* image = context.bitmaps.FindFill(fill, cxform))
        PaintClampedBitmap(painter, path, *image, fill, toDevice);
}

// Strokes this thin draw one device pixel wide, on pixel centres.
bool IsThinStroke(const LineStyle& line, double deviceWidth) { return line.width == 0 || deviceWidth <= 1; }

double DeviceWidth(PaintContext& context, const LineStyle& line, const QTransform& toDevice)
{
    const bool unscaled = line.noHScale || line.noVScale;
    return line.width * (unscaled ? context.stageScale : UniformScale(toDevice));
}

// Moves a one-pixel stroke by under half a pixel so that its first point lies
// on a pixel centre: a line along a pixel edge then fills one crisp row of
// pixels instead of two half-covered ones.
QTransform SnapToPixelCentre(const QPainterPath& path, const QTransform& toDevice)
{
    if (path.isEmpty()) return toDevice;
    const QPointF first = toDevice.map(QPointF(path.elementAt(0).x, path.elementAt(0).y));
    const double dx = std::floor(first.x()) + 0.5 - first.x();
    const double dy = std::floor(first.y()) + 0.5 - first.y();
    return toDevice * QTransform::fromTranslate(dx, dy);
}

QPen MakePen(PaintContext& context, const LineStyle& line, const ColorTransform& cxform, const QTransform& toDevice)
{
    QPen pen;
    if (line.fill) pen.setBrush(MakeFillBrush(*line.fill, cxform, context.bitmaps));
    else pen.setColor(ToQColor(line.color, cxform));
    pen.setCapStyle(ToQCap(line.startCap));
    pen.setJoinStyle(ToQJoin(line.join));
    if (line.join == JoinStyle::Miter) pen.setMiterLimit(std::max(1.0, line.miterLimit));

    const bool unscaled = line.noHScale || line.noVScale;
    const double deviceWidth = DeviceWidth(context, line, toDevice);
    if (IsThinStroke(line, deviceWidth)) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
    } else if (unscaled) {
        pen.setCosmetic(true);
        pen.setWidthF(deviceWidth);
    } else {
        pen.setWidthF(line.width);
    }
    return pen;
}

}  // namespace

QPainterPath ToQPainterPath(const Path& path, Qt::FillRule rule)
{
    QPainterPath out;
    out.setFillRule(rule);
    for (const auto& command : path) {
        switch (command.kind) {
        case PathCommand::MoveTo: out.moveTo(command.to.x, command.to.y); break;
        case PathCommand::LineTo: out.lineTo(command.to.x, command.to.y); break;
        case PathCommand::QuadTo: out.quadTo(command.control.x, command.control.y, command.to.x, command.to.y); break;
        }
    }
    return out;
}

ShapePaths MakeShapePaths(const Shape& shape)
{
    const ShapeGeometry geometry = BuildShapeGeometry(shape);
    const Qt::FillRule rule = geometry.nonZeroWinding ? Qt::WindingFill : Qt::OddEvenFill;
    ShapePaths paths;
    paths.steps.reserve(geometry.steps.size());
    for (const auto& step : geometry.steps) paths.steps.push_back({step.kind, step.style, ToQPainterPath(step.path, rule)});
    return paths;
}

const QPainterPath& ShapeFillArea(ShapePaths& paths)
{
    if (!paths.fillArea) {
        QPainterPath area;
        bool first = true;
        for (const auto& step : paths.steps) {
            if (step.kind != PaintStep::Fill) continue;
            area = first ? step.path : area.united(step.path);
            first = false;
        }
        paths.fillArea = std::move(area);
    }
    return *paths.fillArea;
}

void PaintShape(PaintContext& context, const Shape& shape, ShapePaths& paths, const QTransform& toDevice,
                const ColorTransform& cxform)
{
    const bool plainColours = cxform.IsIdentity();
    if (plainColours && !paths.plainBrushesMade) {
        paths.plainBrushes.reserve(shape.fills.size());
        for (const auto& fill : shape.fills) paths.plainBrushes.push_back(MakeFillBrush(fill, cxform, context.bitmaps));
        paths.plainBrushesMade = true;
    }

    QPainter& painter = context.painter;
    painter.setWorldTransform(toDevice);
    for (const auto& step : paths.steps) {
        if (step.kind == PaintStep::Fill) {
            if (step.style >= shape.fills.size()) continue;
            const FillStyle& fill = shape.fills[step.style];
            const QBrush brush = plainColours ? paths.plainBrushes[step.style] : MakeFillBrush(fill, cxform, context.bitmaps);
            PaintFill(context, step.path, fill, brush, cxform, toDevice);
        } else {
            if (step.style >= shape.lines.size()) continue;
            const LineStyle& line = shape.lines[step.style];
            const QPen pen = MakePen(context, line, cxform, toDevice);
            const bool thin = IsThinStroke(line, DeviceWidth(context, line, toDevice));
            const QTransform strokeToDevice = thin ? SnapToPixelCentre(step.path, toDevice) : toDevice;
            if (context.Direct() && context.raster.Stroke(step.path, pen, strokeToDevice)) continue;
            painter.setWorldTransform(strokeToDevice);
            painter.strokePath(step.path, pen);
            painter.setWorldTransform(toDevice);
        }
    }
}

}  // namespace show::swf
