// DefineShape 1-4: fill and line style arrays, and the shape records turned
// into edges with absolute coordinates and the styles in force. Style numbers
// of a later new-styles record are offset past the earlier tables, and each
// such record starts a new paint group.
#include "swf/Tags.h"

namespace show::swf {
namespace {

enum FillType : uint8_t {
    FillSolid = 0x00, FillLinear = 0x10, FillRadial = 0x12, FillFocal = 0x13,
    FillBitmapRepeat = 0x40, FillBitmapClip = 0x41, FillBitmapRepeatHard = 0x42, FillBitmapClipHard = 0x43,
};

// Alpha is stored only from version 3 on. Passing the wrong version would shift each later field
// by one byte per colour.
Rgba ReadColor(BitReader& reader, int shapeVersion)
{
    return shapeVersion >= 3 ? reader.ReadRgba() : reader.ReadRgb();
}

// One byte holds spread, interpolation and stop count, so there are at most 15 stops: 0x42 means
// Reflect, Normal and 2 stops. Other spread or interpolation values fall back to Pad and Normal.
// The focal point is stored after the stops, so it has to be read last.
void ReadGradient(BitReader& reader, int shapeVersion, bool focal, Gradient& gradient)
{
    const uint32_t spread = reader.UB(2);
    const uint32_t interpolation = reader.UB(2);
    const uint32_t count = reader.UB(4);
    gradient.spread = spread == 1 ? SpreadMode::Reflect : spread == 2 ? SpreadMode::Repeat : SpreadMode::Pad;
    gradient.interpolation = interpolation == 1 ? InterpolationMode::LinearRgb : InterpolationMode::Normal;
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        GradientStop stop;
        stop.ratio = reader.U8();
        stop.color = ReadColor(reader, shapeVersion);
        gradient.stops.push_back(stop);
    }
    if (focal) gradient.focalPoint = reader.Fixed8();
}

// From version 2 on, a count byte of 255 announces a 16-bit count; in version 1 it simply means
// 255 styles.
uint32_t ReadStyleCount(BitReader& reader, int shapeVersion)
{
    uint32_t count = reader.U8();
    if (count == 0xFF && shapeVersion >= 2) count = reader.U16();
    return count;
}

}  // namespace

// On failure the returned fill is only partly set, so callers check the reader before keeping it.
FillStyle ReadFillStyle(BitReader& reader, int shapeVersion)
{
    FillStyle fill;
    const uint8_t type = reader.U8();
    switch (type) {
    case FillSolid:
        fill.kind = FillKind::Solid;
        fill.color = ReadColor(reader, shapeVersion);
        break;
    case FillLinear:
    case FillRadial:
    case FillFocal:
        fill.kind = type == FillLinear   ? FillKind::LinearGradient
                    : type == FillRadial ? FillKind::RadialGradient
                                         : FillKind::FocalGradient;
        fill.matrix = reader.ReadMatrix();
        ReadGradient(reader, shapeVersion, type == FillFocal, fill.gradient);
        break;
    case FillBitmapRepeat:
    case FillBitmapClip:
    case FillBitmapRepeatHard:
    case FillBitmapClipHard:
        fill.kind = FillKind::Bitmap;
        fill.bitmapId = reader.U16();
        fill.matrix = reader.ReadMatrix();
        // The four bitmap codes combine two independent choices: 0x41 is smoothed without
        // repeating, 0x42 repeats without smoothing.
        fill.bitmapRepeat = type == FillBitmapRepeat || type == FillBitmapRepeatHard;
        fill.bitmapSmoothed = type == FillBitmapRepeat || type == FillBitmapClip;
        break;
    default:
        reader.Fail();  // an unknown fill type: nothing after it can be read
        break;
    }
    return fill;
}

// Before version 4 a line is just a width and a colour. Version 4 puts caps, join and flags in
// between, and either a whole fill style or an RGBA colour at the end.
LineStyle ReadLineStyle(BitReader& reader, int shapeVersion)
{
    LineStyle line;
    line.width = reader.U16();
    if (shapeVersion < 4) {
        line.color = ReadColor(reader, shapeVersion);
        return line;
    }
    auto cap = [](uint32_t v) { return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round; };
    line.startCap = cap(reader.UB(2));
    const uint32_t join = reader.UB(2);
    line.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
    const bool hasFill = reader.UB(1);
    line.noHScale = reader.UB(1);
    line.noVScale = reader.UB(1);
    line.pixelHinting = reader.UB(1);
    // These bits are unused here but must be consumed, or noClose and endCap would be read from
    // the wrong place.
    reader.UB(5);
    line.noClose = reader.UB(1);
    line.endCap = cap(reader.UB(2));
    // The limit is present only for miter joins, as 8.8 fixed point: 768 gives 3.0.
    if (line.join == JoinStyle::Miter) line.miterLimit = reader.U16() / 256.0;
    if (hasFill) {
        line.fill = ReadFillStyle(reader, shapeVersion);
        if (line.fill->kind == FillKind::Solid) line.color = line.fill->color;
    } else {
        line.color = reader.ReadRgba();
    }
    return line;
}

// Appends and never clears, so a later table lands behind the earlier ones and their style numbers
// stay valid. A style cut short is dropped, which can leave fewer entries than the count stated.
void ReadFillStyles(BitReader& reader, int shapeVersion, std::vector<FillStyle>& fills)
{
    const uint32_t count = ReadStyleCount(reader, shapeVersion);
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        FillStyle fill = ReadFillStyle(reader, shapeVersion);
        if (!reader.Failed()) fills.push_back(std::move(fill));
    }
}

void ReadLineStyles(BitReader& reader, int shapeVersion, std::vector<LineStyle>& lines)
{
    const uint32_t count = ReadStyleCount(reader, shapeVersion);
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        LineStyle line = ReadLineStyle(reader, shapeVersion);
        if (!reader.Failed()) lines.push_back(std::move(line));
    }
}

// Walks the records with a pen position and the styles in force, both carried from record to
// record. Stops at the end record, at maxRecords or when the reader fails. Without withStyles,
// numbers resolve against whatever tables the shape already holds.
void ReadShapeRecords(BitReader& reader, const ShapeReadOptions& options, Shape& shape)
{
    // The current group's style tables are shape.fills/lines[offset, end).
    size_t fillOffset = 0, lineOffset = 0;
    if (options.withStyles) {
        ReadFillStyles(reader, options.shapeVersion, shape.fills);
        ReadLineStyles(reader, options.shapeVersion, shape.lines);
    }
    unsigned fillBits = reader.UB(4);
    unsigned lineBits = reader.UB(4);

    // Turns a number local to the current tables into a 1-based number for the whole shape,
    // keeping 0 for none. With offset 3 and 5 styles in total, raw 2 becomes 5 and raw 3 becomes
    // 0.
    auto styleNumber = [](uint32_t raw, size_t offset, size_t total) -> uint32_t {
        if (raw == 0 || offset + raw > total) return 0;  // none, or a style the tables do not hold
        return static_cast<uint32_t>(offset + raw);
    };

    ShapeEdge current;
    Point pen;
    for (uint32_t records = 0; records < options.maxRecords && !reader.Failed(); ++records) {
        const bool isEdge = reader.UB(1);
        if (!isEdge) {
            const uint32_t flags = reader.UB(5);
            if (flags == 0) return;  // end of shape
            const bool newStyles = flags & 0x10, hasLine = flags & 0x08, hasFill1 = flags & 0x04,
                       hasFill0 = flags & 0x02, hasMove = flags & 0x01;
            if (hasMove) {
                const unsigned bits = reader.UB(5);
                // A move is absolute, unlike the edge deltas below, which add to the pen.
                pen.x = reader.SB(bits);
                pen.y = reader.SB(bits);
            }
            // The raw numbers are stored ahead of any new tables yet refer to those tables, so
            // they are held here and resolved only after the offsets have moved.
            const uint32_t fill0 = hasFill0 ? reader.UB(fillBits) : 0;
            const uint32_t fill1 = hasFill1 ? reader.UB(fillBits) : 0;
            const uint32_t line = hasLine ? reader.UB(lineBits) : 0;
            if (newStyles && options.withStyles) {
                fillOffset = shape.fills.size();
                lineOffset = shape.lines.size();
                ReadFillStyles(reader, options.shapeVersion, shape.fills);
                ReadLineStyles(reader, options.shapeVersion, shape.lines);
                fillBits = reader.UB(4);
                lineBits = reader.UB(4);
                ++current.group;
                // Styles from the old tables must not carry into the new group; those this record
                // sets are filled in just below.
                current.fill0 = current.fill1 = current.line = 0;
            }
            if (hasFill0) current.fill0 = styleNumber(fill0, fillOffset, shape.fills.size());
            if (hasFill1) current.fill1 = styleNumber(fill1, fillOffset, shape.fills.size());
            if (hasLine) current.line = styleNumber(line, lineOffset, shape.lines.size());
            continue;
        }
        const bool straight = reader.UB(1);
        // The stored width is two less than the real one, giving 2 to 17 bits.
        const unsigned bits = reader.UB(4) + 2;
        // Takes over styles and group; current.edge is never written, so curved starts out false.
        ShapeEdge edge = current;
        edge.edge.from = pen;
        if (straight) {
            const bool general = reader.UB(1);
            double dx = 0, dy = 0;
            if (general) {
                dx = reader.SB(bits);
                dy = reader.SB(bits);
            } else if (reader.UB(1)) {
                dy = reader.SB(bits);
            } else {
                dx = reader.SB(bits);
            }
            pen = {pen.x + dx, pen.y + dy};
            edge.edge.control = {(edge.edge.from.x + pen.x) / 2, (edge.edge.from.y + pen.y) / 2};
        } else {
            // The control point is relative to the pen and the end point to the control point.
            // From (100, 100), deltas (20, 0) and (20, 40) give control (120, 100) and end (140,
            // 140). Separate statements fix the order of the reads.
            const double cx = pen.x + reader.SB(bits);
            const double cy = pen.y + reader.SB(bits);
            const double ax = cx + reader.SB(bits);
            const double ay = cy + reader.SB(bits);
            edge.edge.control = {cx, cy};
            pen = {ax, ay};
            edge.edge.curved = true;
        }
        edge.edge.to = pen;
        // An edge whose bits ran out has meaningless coordinates, so only fully read edges are
        // kept.
        if (!reader.Failed()) shape.edges.push_back(edge);
    }
}

// Damage before the records drops the shape; damage within them still defines it with the edges
// read so far.
void ParseDefineShape(TagContext& tag)
{
    const int version = tag.code == TagDefineShape    ? 1
                        : tag.code == TagDefineShape2 ? 2
                        : tag.code == TagDefineShape3 ? 3
                                                      : 4;
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    Shape shape;
    shape.bounds = reader.ReadRect();
    if (version == 4) {
        reader.ReadRect();  // edge bounds
        const uint8_t flags = reader.U8();
        shape.nonZeroWinding = flags & 0x04;
    }
    if (reader.Failed()) {
        tag.state.Note(std::string("damaged ") + TagName(tag.code) + " skipped");
        return;
    }
    ShapeReadOptions options;
    options.shapeVersion = version;
    // The limit counts style changes as well as edges.
    options.maxRecords = tag.state.options.limits.maxShapeRecords;
    ReadShapeRecords(reader, options, shape);
    if (reader.Failed()) tag.state.Note(std::string("damaged ") + TagName(tag.code) + ": the edges read are kept");
    tag.state.Define(id, std::move(shape));
}

}  // namespace show::swf
