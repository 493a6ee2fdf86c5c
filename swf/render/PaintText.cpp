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
    if (!object.field) {
        QString text = QString::fromUtf8(edit.initialText);
        if (edit.html) text = QTextDocumentFragment::fromHtml(text).toPlainText();
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }
    const TextFieldState& field = *object.field;
    QString text = QString::fromUtf16(field.text.data(), static_cast<qsizetype>(field.text.size()));
    if (field.password) text.fill(QLatin1Char('*'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

Rgba ColorFromRgb(uint32_t rgb) { return Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255}; }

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
    const TextFieldState* field = object.field.get();
    const Rect& area = field ? field->bounds : edit.bounds;
    const QRectF bounds(area.xMin / 20.0, area.yMin / 20.0, area.Width() / 20.0, area.Height() / 20.0);
    painter.save();
    const bool border = field ? field->border : edit.border;
    const bool background = field ? field->background : edit.border;
    if (border || background) {
        painter.setPen(border ? QPen(ToQColor(ColorFromRgb(field ? field->borderColor : 0), cxform), 0) : QPen(Qt::NoPen));
        painter.setBrush(background ? QBrush(ToQColor(ColorFromRgb(field ? field->backgroundColor : 0xFFFFFF), cxform))
                                    : QBrush(Qt::NoBrush));
        painter.drawRect(bounds);
    }
    painter.setClipRect(bounds, Qt::IntersectClip);

    const TextFormat format = field ? field->FormatAt(0) : TextFormat{};
    QFont font;
    QString family = FontFamily(movie, edit.fontId);
    if (format.font) family = QString::fromUtf8(format.font->c_str()).trimmed();
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(family.isEmpty() ? QStringLiteral("sans-serif") : family);
    const double size = format.size.value_or(edit.height / 20);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::clamp(size, 1.0, 1000.0)))));
    font.setBold(format.bold.value_or(false));
    font.setItalic(format.italic.value_or(false));
    font.setUnderline(format.underline.value_or(false));
    painter.setFont(font);
    const Rgba color = format.color ? ColorFromRgb(*format.color) : edit.color.value_or(Rgba{0, 0, 0, 255});
    painter.setPen(ToQColor(color, cxform));

    const double leftMargin = format.leftMargin.value_or(edit.leftMargin / 20);
    const double rightMargin = format.rightMargin.value_or(edit.rightMargin / 20);
    const QRectF textArea = bounds.adjusted(EditTextGutter + leftMargin, EditTextGutter,
                                            -EditTextGutter - rightMargin, -EditTextGutter);
    const bool wordWrap = field ? field->wordWrap : edit.wordWrap;
    const int flags = static_cast<int>(ToQAlignment(format.align.value_or(edit.align)) | Qt::AlignTop) |
                      (wordWrap ? Qt::TextWordWrap : 0);
    painter.drawText(textArea, flags, DisplayedText(edit, object));
    painter.restore();
}

}  // namespace show::swf
