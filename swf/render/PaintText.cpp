// Static text glyphs filled from their fonts' outlines, and edit texts laid
// out by the toolkit in a font of the same name (or a sans-serif).
#include "swf/render/PaintText.h"

#include "swf/ShapeGeometry.h"
#include "swf/render/PaintShape.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTextDocumentFragment>
#include <cmath>

namespace show::swf {
namespace {

// Edit texts keep their text this far (in pixels) from their bounds.
constexpr double EditTextGutter = 2;

QPainterPath MakeGlyphPath(const Glyph& glyph)
{
    // Glyphs are drawn with fill style 1 whether or not the font lists it.
    Shape shape = glyph.shape;
    if (shape.fills.empty()) shape.fills.push_back(FillStyle{});
    const ShapeGeometry geometry = BuildShapeGeometry(shape);
    const Qt::FillRule rule = geometry.nonZeroWinding ? Qt::WindingFill : Qt::OddEvenFill;
    QPainterPath path;
    path.setFillRule(rule);
    for (const auto& step : geometry.steps)
        if (step.kind == PaintStep::Fill) path.addPath(ToQPainterPath(step.path, rule));
    return path;
}

Qt::Alignment ToQAlignment(TextAlign align)
{
    switch (align) {
    case TextAlign::Left: return Qt::AlignLeft;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::Justify: return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

QString FontFamily(const Movie& movie, uint16_t fontId)
{
    const Character* character = fontId ? movie.Find(fontId) : nullptr;
    const auto* font = character ? std::get_if<Font>(character) : nullptr;
    if (!font) return {};
    QString name = QString::fromUtf8(font->name.c_str());  // stops at a terminating zero
    return name.trimmed();
}

QString DisplayedText(const EditText& edit, const DisplayObject& object)
{
    QString text = QString::fromUtf8(object.text.empty() ? edit.initialText : object.text);
    if (edit.html) text = QTextDocumentFragment::fromHtml(text).toPlainText();
    if (edit.password) text.fill(QLatin1Char('*'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

const QPainterPath* GlyphPaths::Find(uint16_t fontId, uint32_t glyphIndex)
{
    const auto key = std::make_pair(fontId, glyphIndex);
    if (const auto it = Paths.find(key); it != Paths.end()) return &it->second;
    const Character* character = MovieData.Find(fontId);
    const auto* font = character ? std::get_if<Font>(character) : nullptr;
    if (!font || glyphIndex >= font->glyphs.size()) return nullptr;
    return &Paths.emplace(key, MakeGlyphPath(font->glyphs[glyphIndex])).first->second;
}

void PaintStaticText(PaintContext& context, const Text& text, GlyphPaths& glyphs, const QTransform& toDevice,
                     const ColorTransform& cxform)
{
    QPainter& painter = context.painter;
    const QTransform textToDevice = ToQTransform(text.matrix) * toDevice;
    const TextRecord* brushRecord = nullptr;
    QBrush brush;
    ForEachGlyph(text, glyphs, [&](const TextRecord& record, const QPainterPath& path, const QTransform& glyphToText) {
        if (&record != brushRecord) {
            brush = QBrush(ToQColor(record.color, cxform));
            brushRecord = &record;
        }
        painter.setWorldTransform(glyphToText * textToDevice);
        painter.fillPath(path, brush);
    });
}

QPainterPath StaticTextArea(const Text& text, GlyphPaths& glyphs)
{
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    const QTransform textMatrix = ToQTransform(text.matrix);
    ForEachGlyph(text, glyphs, [&](const TextRecord&, const QPainterPath& path, const QTransform& glyphToText) {
        area = area.united((glyphToText * textMatrix).map(path));
    });
    return area;
}

void PaintEditText(PaintContext& context, const Movie& movie, const EditText& edit, const DisplayObject& object,
                   const QTransform& toDevice, const ColorTransform& cxform)
{
    QPainter& painter = context.painter;
    // Laid out in pixels (twips / 20) so that the toolkit's font sizes apply.
    painter.setWorldTransform(QTransform::fromScale(20, 20) * toDevice);
    const QRectF bounds(edit.bounds.xMin / 20.0, edit.bounds.yMin / 20.0, edit.bounds.Width() / 20.0,
                        edit.bounds.Height() / 20.0);
    painter.save();
    if (edit.border) {
        painter.setPen(QPen(ToQColor(Rgba{0, 0, 0, 255}, cxform), 0));
        painter.setBrush(ToQColor(Rgba{255, 255, 255, 255}, cxform));
        painter.drawRect(bounds);
    }
    painter.setClipRect(bounds, Qt::IntersectClip);

    QFont font;
    const QString family = FontFamily(movie, edit.fontId);
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(family.isEmpty() ? QStringLiteral("sans-serif") : family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(edit.height / 20))));
    painter.setFont(font);
    painter.setPen(ToQColor(edit.color.value_or(Rgba{0, 0, 0, 255}), cxform));

    const QRectF textArea = bounds.adjusted(EditTextGutter + edit.leftMargin / 20, EditTextGutter,
                                            -EditTextGutter - edit.rightMargin / 20, -EditTextGutter);
    const int flags = static_cast<int>(ToQAlignment(edit.align) | Qt::AlignTop) | (edit.wordWrap ? Qt::TextWordWrap : 0);
    painter.drawText(textArea, flags, DisplayedText(edit, object));
    painter.restore();
}

}  // namespace show::swf
