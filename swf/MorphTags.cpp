// DefineMorphShape and DefineMorphShape2: paired start and end styles, the
// start edges with their styles, and the end edges that pair with them by index.
#include "swf/Tags.h"

namespace show::swf {
namespace {

void ReadMorphGradient(BitReader& reader, bool focal, Gradient& start, Gradient& end)
{
    // The count byte's high bits carry spread and interpolation as in shapes.
    const uint8_t header = reader.U8();
    const uint32_t spread = header >> 6, interpolation = (header >> 4) & 3;
    const SpreadMode spreadMode = spread == 1 ? SpreadMode::Reflect : spread == 2 ? SpreadMode::Repeat : SpreadMode::Pad;
    const InterpolationMode mode = interpolation == 1 ? InterpolationMode::LinearRgb : InterpolationMode::Normal;
    start.spread = end.spread = spreadMode;
    start.interpolation = end.interpolation = mode;
    const uint32_t count = header & 0x0F;
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        GradientStop a, b;
        a.ratio = reader.U8();
        a.color = reader.ReadRgba();
        b.ratio = reader.U8();
        b.color = reader.ReadRgba();
        start.stops.push_back(a);
        end.stops.push_back(b);
    }
    if (focal) {
        start.focalPoint = reader.Fixed8();
        end.focalPoint = reader.Fixed8();
    }
}

MorphFill ReadMorphFill(BitReader& reader)
{
    MorphFill fill;
    const uint8_t type = reader.U8();
    if (type == 0x00) {
        fill.start.color = reader.ReadRgba();
        fill.end.color = reader.ReadRgba();
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
        const FillKind kind = type == 0x10   ? FillKind::LinearGradient
                              : type == 0x12 ? FillKind::RadialGradient
                                             : FillKind::FocalGradient;
        fill.start.kind = fill.end.kind = kind;
        fill.start.matrix = reader.ReadMatrix();
        fill.end.matrix = reader.ReadMatrix();
        ReadMorphGradient(reader, type == 0x13, fill.start.gradient, fill.end.gradient);
    } else if (type >= 0x40 && type <= 0x43) {
        fill.start.kind = fill.end.kind = FillKind::Bitmap;
        fill.start.bitmapId = fill.end.bitmapId = reader.U16();
        fill.start.matrix = reader.ReadMatrix();
        fill.end.matrix = reader.ReadMatrix();
        fill.start.bitmapRepeat = fill.end.bitmapRepeat = type == 0x40 || type == 0x42;
        fill.start.bitmapSmoothed = fill.end.bitmapSmoothed = type == 0x40 || type == 0x41;
    } else {
        reader.Fail();
    }
    return fill;
}

MorphLine ReadMorphLine(BitReader& reader, bool second)
{
    MorphLine line;
    line.start.width = reader.U16();
    line.end.width = reader.U16();
    if (!second) {
        line.start.color = reader.ReadRgba();
        line.end.color = reader.ReadRgba();
        return line;
    }
    auto cap = [](uint32_t v) { return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round; };
    const CapStyle startCap = cap(reader.UB(2));
    const uint32_t joinBits = reader.UB(2);
    const JoinStyle join = joinBits == 1 ? JoinStyle::Bevel : joinBits == 2 ? JoinStyle::Miter : JoinStyle::Round;
    const bool hasFill = reader.UB(1);
    const bool noHScale = reader.UB(1), noVScale = reader.UB(1), pixelHinting = reader.UB(1);
    reader.UB(5);
    const bool noClose = reader.UB(1);
    const CapStyle endCap = cap(reader.UB(2));
    for (LineStyle* style : {&line.start, &line.end}) {
        style->startCap = startCap;
        style->endCap = endCap;
        style->join = join;
        style->noHScale = noHScale;
        style->noVScale = noVScale;
        style->pixelHinting = pixelHinting;
        style->noClose = noClose;
    }
    if (join == JoinStyle::Miter) line.start.miterLimit = line.end.miterLimit = reader.U16() / 256.0;
    if (hasFill) {
        MorphFill fill = ReadMorphFill(reader);
        if (fill.start.kind == FillKind::Solid) {
            line.start.color = fill.start.color;
            line.end.color = fill.end.color;
        }
        line.start.fill = fill.start;
        line.end.fill = fill.end;
    } else {
        line.start.color = reader.ReadRgba();
        line.end.color = reader.ReadRgba();
    }
    return line;
}

uint32_t ReadCount(BitReader& reader)
{
    uint32_t count = reader.U8();
    if (count == 0xFF) count = reader.U16();
    return count;
}

}  // namespace

void ParseDefineMorphShape(TagContext& tag)
{
    const bool second = tag.code == TagDefineMorphShape2;
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    MorphShape morph;
    morph.startBounds = reader.ReadRect();
    morph.endBounds = reader.ReadRect();
    if (second) {
        reader.ReadRect();
        reader.ReadRect();
        reader.U8();  // stroke scaling flags
    }
    const uint32_t endEdgesOffset = reader.U32();
    const size_t endEdgesStart = reader.Position() + endEdgesOffset;

    const uint32_t fillCount = ReadCount(reader);
    for (uint32_t i = 0; i < fillCount && !reader.Failed(); ++i) {
        MorphFill fill = ReadMorphFill(reader);
        if (!reader.Failed()) morph.fills.push_back(std::move(fill));
    }
    const uint32_t lineCount = ReadCount(reader);
    for (uint32_t i = 0; i < lineCount && !reader.Failed(); ++i) {
        MorphLine line = ReadMorphLine(reader, second);
        if (!reader.Failed()) morph.lines.push_back(std::move(line));
    }
    if (reader.Failed()) {
        tag.state.Note(std::string("damaged ") + TagName(tag.code) + " skipped");
        return;
    }

    ShapeReadOptions options;
    options.shapeVersion = second ? 4 : 3;
    options.withStyles = false;
    options.maxRecords = tag.state.options.limits.maxShapeRecords;
    Shape start;
    start.fills.resize(morph.fills.size());
    start.lines.resize(morph.lines.size());
    ReadShapeRecords(reader, options, start);
    // The end edges start where the offset says when it points inside the
    // tag, else right after the start edges.
    if (endEdgesOffset != 0 && endEdgesStart < reader.Size()) reader.Seek(endEdgesStart);
    Shape end;
    ReadShapeRecords(reader, options, end);
    if (reader.Failed()) tag.state.Note(std::string("damaged ") + TagName(tag.code) + ": the edges read are kept");
    morph.startEdges = std::move(start.edges);
    morph.endEdges = std::move(end.edges);
    tag.state.Define(id, std::move(morph));
}

}  // namespace show::swf
