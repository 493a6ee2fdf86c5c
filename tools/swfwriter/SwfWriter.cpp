// The test SWF writer: bit fields, shape records, tags and the container.
#include "tools/swfwriter/SwfWriter.h"

#include <lzma.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace show::swf::writer {

// ---- BitWriter ----------------------------------------------------------------

BitWriter& BitWriter::U8(uint32_t value)
{
    // Byte-sized fields start on a byte boundary, so bits still pending from UB are padded and
    // flushed first. U16, U32, String and Append all pass through such an Align, so none of them
    // can be used in the middle of a packed bit record.
    Align();
    bytes_.push_back(static_cast<uint8_t>(value));
    return *this;
}

// Low byte first: 0x1234 goes out as 34 12. Bits above the sixteenth are dropped, which callers
// rely on when they pass a wider value.
BitWriter& BitWriter::U16(uint32_t value) { return U8(value & 0xFF).U8((value >> 8) & 0xFF); }

BitWriter& BitWriter::U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }

BitWriter& BitWriter::Append(std::span<const uint8_t> bytes)
{
    Align();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// The terminating zero is the only length mark, so a text with a zero inside would end there for a
// reader.
BitWriter& BitWriter::String(const std::string& text)
{
    Append({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return U8(0);
}

// Appends the low `bits` bits of the value, highest first, filling each byte from its top. UB(5,
// 3) on an empty writer leaves 101 pending in partial_ and 3 in used_; nothing reaches bytes_
// until the eighth bit or an Align. A width of 0 writes nothing, which the shape code uses for
// empty style tables. The width must not pass 32, the size of the value being shifted.
BitWriter& BitWriter::UB(uint32_t value, unsigned bits)
{
    for (unsigned i = bits; i-- > 0;) {
        partial_ = static_cast<uint8_t>(partial_ << 1 | ((value >> i) & 1u));
        if (++used_ == 8) {
            bytes_.push_back(partial_);
            partial_ = 0;
            used_ = 0;
        }
    }
    return *this;
}

// The cast keeps the two's complement pattern and UB cuts it to the width, so -3 in 3 bits becomes
// 101. The width must come from SignedBits or be larger, or the sign is lost.
BitWriter& BitWriter::SB(int32_t value, unsigned bits) { return UB(static_cast<uint32_t>(value), bits); }

// 16.16 fixed point: 0.5 becomes 32768, which needs 17 bits once the sign is counted. Measure the
// same rounded value when choosing the width, as WriteMatrix does.
BitWriter& BitWriter::FB(double value, unsigned bits) { return SB(static_cast<int32_t>(std::lround(value * 65536)), bits); }

BitWriter& BitWriter::Align()
{
    // On a byte boundary this does nothing, so repeated calls add no bytes. Otherwise the pending
    // bits move to the top of the byte and zeros fill the rest: 101 is stored as 10100000.
    if (used_ > 0) {
        bytes_.push_back(static_cast<uint8_t>(partial_ << (8 - used_)));
        partial_ = 0;
        used_ = 0;
    }
    return *this;
}

// Finds the smallest two's complement width that holds the value by widening until it lies in the
// range of that width: 1 takes 2 bits, -1 takes 1, and 256 takes 10. Zero reports 0 bits, so a
// record whose values are all zero can store them in no space.
unsigned BitWriter::SignedBits(int64_t value)
{
    unsigned bits = 1;
    while (bits < 64 && (value < -(int64_t{1} << (bits - 1)) || value >= (int64_t{1} << (bits - 1)))) ++bits;
    return value == 0 ? 0 : bits;
}

// Counts the bits up to the highest one set: 5 takes 3 and 0 takes 0. The limit of 64 is tested
// first because shifting a 64-bit value by 64 is undefined.
unsigned BitWriter::UnsignedBits(uint64_t value)
{
    unsigned bits = 0;
    while (bits < 64 && (value >> bits) != 0) ++bits;
    return bits;
}

BitWriter& BitWriter::WriteRect(const Rect& rect)
{
    Align();
    unsigned bits = 0;
    // All four sides share one width, the widest any of them needs. With sides 0, 11000, 0 and
    // 8000 that is 15 bits, so the record is 5 + 4 * 15 = 65 bits, padded to 9 bytes. The order is
    // both x values, then both y values.
    for (int32_t v : {rect.xMin, rect.xMax, rect.yMin, rect.yMax}) bits = std::max(bits, SignedBits(v));
    UB(bits, 5).SB(rect.xMin, bits).SB(rect.xMax, bits).SB(rect.yMin, bits).SB(rect.yMax, bits);
    return Align();
}

BitWriter& BitWriter::WriteMatrix(const Matrix& m)
{
    Align();
    // Widths are measured on the rounded fixed-point values that FB will write, not on the
    // doubles. A scale of 1.0 is 65536 and takes 18 bits.
    auto fixed = [](double v) { return static_cast<int64_t>(std::lround(v * 65536)); };
    // Scale and rotation are each left out behind a zero flag bit when they have their identity
    // values, while the translation is stored in every case. Both members of a pair are written if
    // either differs, because one flag covers the two.
    const bool hasScale = m.a != 1 || m.d != 1;
    UB(hasScale, 1);
    if (hasScale) {
        const unsigned bits = std::max(SignedBits(fixed(m.a)), SignedBits(fixed(m.d)));
        UB(bits, 5).FB(m.a, bits).FB(m.d, bits);
    }
    const bool hasRotate = m.b != 0 || m.c != 0;
    UB(hasRotate, 1);
    if (hasRotate) {
        const unsigned bits = std::max(SignedBits(fixed(m.b)), SignedBits(fixed(m.c)));
        UB(bits, 5).FB(m.b, bits).FB(m.c, bits);
    }
    const auto tx = static_cast<int32_t>(std::lround(m.tx)), ty = static_cast<int32_t>(std::lround(m.ty));
    const unsigned bits = std::max(SignedBits(tx), SignedBits(ty));
    UB(bits, 5).SB(tx, bits).SB(ty, bits);
    return Align();
}

BitWriter& BitWriter::WriteCxform(const ColorTransform& cx, bool withAlpha)
{
    Align();
    auto mul = [](double v) { return static_cast<int32_t>(std::lround(v * 256)); };
    auto add = [](double v) { return static_cast<int32_t>(std::lround(v)); };
    // Without withAlpha the alpha terms are neither tested nor written, so a transform that
    // changes only alpha comes out as one with no terms.
    const bool hasMul = cx.mulR != 1 || cx.mulG != 1 || cx.mulB != 1 || (withAlpha && cx.mulA != 1);
    const bool hasAdd = cx.addR != 0 || cx.addG != 0 || cx.addB != 0 || (withAlpha && cx.addA != 0);
    std::vector<int32_t> muls{mul(cx.mulR), mul(cx.mulG), mul(cx.mulB)};
    std::vector<int32_t> adds{add(cx.addR), add(cx.addG), add(cx.addB)};
    if (withAlpha) {
        muls.push_back(mul(cx.mulA));
        adds.push_back(add(cx.addA));
    }
    // One width serves both groups, but a group that isn't written doesn't widen it. Multipliers
    // are in 1/256 steps, so 1.0 is 256 and takes 10 bits. The width field has 4 bits, which
    // limits each term to 15.
    unsigned bits = 1;
    if (hasMul) for (int32_t v : muls) bits = std::max(bits, SignedBits(v));
    if (hasAdd) for (int32_t v : adds) bits = std::max(bits, SignedBits(v));
    // The add flag goes before the multiply flag, yet the multiply terms go before the add terms
    // below; the format has them in these opposite orders.
    UB(hasAdd, 1).UB(hasMul, 1).UB(bits, 4);
    if (hasMul) for (int32_t v : muls) SB(v, bits);
    if (hasAdd) for (int32_t v : adds) SB(v, bits);
    return Align();
}

BitWriter& BitWriter::Rgb(Rgba c) { return U8(c.r).U8(c.g).U8(c.b); }

BitWriter& BitWriter::RgbaColor(Rgba c) { return Rgb(c).U8(c.a); }

const Bytes& BitWriter::Data()
{
    Align();
    return bytes_;
}

// ---- Styles and shapes --------------------------------------------------------

namespace {

void WriteColor(BitWriter& out, Rgba color, int shapeVersion)
{
    // Shape versions 1 and 2 have no alpha in their colours, so the alpha value is dropped there.
    if (shapeVersion >= 3) out.RgbaColor(color);
    else out.Rgb(color);
}

uint8_t FillTypeCode(const FillStyle& fill)
{
    switch (fill.kind) {
    case FillKind::Solid: return 0x00;
    case FillKind::LinearGradient: return 0x10;
    case FillKind::RadialGradient: return 0x12;
    case FillKind::FocalGradient: return 0x13;
    // The two low bits are set for the negative of each option: a repeating, smoothed bitmap is
    // 0x40, a clipped one 0x41, and a clipped one without smoothing 0x43.
    case FillKind::Bitmap: return static_cast<uint8_t>(0x40 | (fill.bitmapRepeat ? 0 : 1) | (fill.bitmapSmoothed ? 0 : 2));
    }
    return 0;
}

void WriteStyleCount(BitWriter& out, size_t count, int shapeVersion)
{
    // From version 2 on, 0xFF marks that a 16-bit count follows. A count of exactly 255 therefore
    // needs the long form too: FF FF 00.
    if (count >= 0xFF && shapeVersion >= 2) out.U8(0xFF).U16(static_cast<uint32_t>(count));
    else out.U8(static_cast<uint32_t>(count));
}

}  // namespace

void WriteFillStyle(BitWriter& out, const FillStyle& fill, int shapeVersion)
{
    out.U8(FillTypeCode(fill));
    switch (fill.kind) {
    case FillKind::Solid:
        WriteColor(out, fill.color, shapeVersion);
        break;
    case FillKind::LinearGradient:
    case FillKind::RadialGradient:
    case FillKind::FocalGradient:
        out.WriteMatrix(fill.matrix);
        // Spread, interpolation and stop count share one byte, 2 + 2 + 4 bits, so the stops after
        // it start on a boundary. The 4-bit count allows at most 15 stops.
        out.UB(static_cast<uint32_t>(fill.gradient.spread), 2)
            .UB(static_cast<uint32_t>(fill.gradient.interpolation), 2)
            .UB(static_cast<uint32_t>(fill.gradient.stops.size()), 4);
        for (const GradientStop& stop : fill.gradient.stops) {
            out.U8(stop.ratio);
            WriteColor(out, stop.color, shapeVersion);
        }
        // The focal point comes after all the stops and only for this kind; the other gradients
        // end with their last stop.
        if (fill.kind == FillKind::FocalGradient) out.Fixed8(fill.gradient.focalPoint);
        break;
    case FillKind::Bitmap:
        out.U16(fill.bitmapId).WriteMatrix(fill.matrix);
        break;
    }
}

void WriteLineStyle(BitWriter& out, const LineStyle& line, int shapeVersion)
{
    out.U16(line.width);
    // Before version 4 a line is just a width and a colour, so caps, joins, fills and the other
    // options are ignored.
    if (shapeVersion < 4) {
        WriteColor(out, line.color, shapeVersion);
        return;
    }
    // These fields make up two full bytes: 2 + 2 + 1 + 1 + 1 + 1, then 5 unused bits, 1 and 2.
    // Changing any width would shift all that follows.
    out.UB(static_cast<uint32_t>(line.startCap), 2)
        .UB(static_cast<uint32_t>(line.join), 2)
        .UB(line.fill.has_value(), 1)
        .UB(line.noHScale, 1)
        .UB(line.noVScale, 1)
        .UB(line.pixelHinting, 1)
        .UB(0, 5)
        .UB(line.noClose, 1)
        .UB(static_cast<uint32_t>(line.endCap), 2);
    // A reader learns from the flags above what comes next: a miter limit only for a miter join,
    // then a whole fill style in place of the colour if the fill flag is set.
    if (line.join == JoinStyle::Miter) out.Fixed8(line.miterLimit);
    if (line.fill) WriteFillStyle(out, *line.fill, shapeVersion);
    else out.RgbaColor(line.color);
}

// Returns the last record if it's a style change, so that Style, MoveTo and a preceding NewStyles
// with no edge between them join into one record. Setting the same thing twice before an edge
// keeps only the second. The reference is valid only until records_ next grows. A default Record
// has to be a style change, since neither this method nor NewStyles sets the kind.
ShapeBuilder::Record& ShapeBuilder::OpenStyleChange()
{
    if (records_.empty() || records_.back().kind != Record::StyleChange) records_.emplace_back();
    return records_.back();
}

uint32_t ShapeBuilder::AddFill(const FillStyle& fill)
{
    // The search runs backwards to the latest NewStyles, so that a fill joins the table in force
    // at this point. The index returned starts at 1, because 0 selects no fill, and starts again
    // at 1 after each NewStyles: indices from an earlier table then mean something else.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->newStyles) {
            it->fills.push_back(fill);
            return static_cast<uint32_t>(it->fills.size());
        }
    fills_.push_back(fill);
    return static_cast<uint32_t>(fills_.size());
}

// Works as AddFill does, with a separate count: the first line after NewStyles is 1 however many
// fills were added.
uint32_t ShapeBuilder::AddLine(const LineStyle& line)
{
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->newStyles) {
            it->lines.push_back(line);
            return static_cast<uint32_t>(it->lines.size());
        }
    lines_.push_back(line);
    return static_cast<uint32_t>(lines_.size());
}

ShapeBuilder& ShapeBuilder::NewStyles()
{
    // Opens a record of its own even right after another style change, so selections made before
    // it stay with the old tables.
    records_.emplace_back().newStyles = true;
    return *this;
}

ShapeBuilder& ShapeBuilder::Style(uint32_t fill0, uint32_t fill1, uint32_t line)
{
    // All three selections are stored, also the zeros, so each call replaces the whole selection
    // instead of leaving earlier parts in force.
    Record& record = OpenStyleChange();
    record.fill0 = fill0;
    record.fill1 = fill1;
    record.line = line;
    return *this;
}

ShapeBuilder& ShapeBuilder::MoveTo(int32_t x, int32_t y)
{
    // The move is kept as an absolute position, while edges are stored relative to the pen. x_ and
    // y_ have to follow here, or the next edge would be measured from the old place.
    OpenStyleChange().moveTo = std::pair{x, y};
    x_ = x;
    y_ = y;
    return *this;
}

ShapeBuilder& ShapeBuilder::LineTo(int32_t x, int32_t y)
{
    Record& record = records_.emplace_back();
    record.kind = Record::Straight;
    record.dx = x - x_;
    record.dy = y - y_;
    x_ = x;
    y_ = y;
    return *this;
}

ShapeBuilder& ShapeBuilder::CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    Record& record = records_.emplace_back();
    record.kind = Record::Curve;
    // The control point is relative to the pen, and the end point relative to the control point,
    // not to the pen. From (0, 0), CurveTo(10, 0, 10, 10) stores 10, 0 and then 0, 10.
    record.cdx = cx - x_;
    record.cdy = cy - y_;
    record.dx = x - cx;
    record.dy = y - cy;
    x_ = x;
    y_ = y;
    return *this;
}

ShapeBuilder& ShapeBuilder::Rectangle(const Rect& r, uint32_t fill1, uint32_t line)
{
    // The corners run right, down, left and up with y growing downwards, which keeps the inside on
    // the right of each edge; that is the side fill1 paints. The last edge back to the start is
    // drawn explicitly so that the outline has its fourth line.
    Style(0, fill1, line).MoveTo(r.xMin, r.yMin);
    return LineTo(r.xMax, r.yMin).LineTo(r.xMax, r.yMax).LineTo(r.xMin, r.yMax).LineTo(r.xMin, r.yMin);
}

Bytes ShapeBuilder::EncodeWithStyles(int shapeVersion) const
{
    return Encode(shapeVersion, true, fills_.size(), lines_.size());
}

// A glyph has no style tables. It is coded as if there were one fill and no line, so a fill
// selection takes 1 bit and a line selection none.
Bytes ShapeBuilder::EncodeGlyph() const { return Encode(1, false, 1, 0); }

Bytes ShapeBuilder::EncodeEdges(size_t fillCount, size_t lineCount) const
{
    return Encode(3, false, fillCount, lineCount);
}

Bytes ShapeBuilder::Encode(int shapeVersion, bool withStyles, size_t fillCount, size_t lineCount) const
{
    BitWriter out;
    // The index widths follow from the table sizes: 3 fills take 2 bits, 4 take 3, and an empty
    // table takes 0. They are variables because a record with new styles changes them for
    // everything after it.
    unsigned fillBits = BitWriter::UnsignedBits(fillCount);
    unsigned lineBits = BitWriter::UnsignedBits(lineCount);
    if (withStyles) {
        WriteStyleCount(out, fills_.size(), shapeVersion);
        for (const FillStyle& fill : fills_) WriteFillStyle(out, fill, shapeVersion);
        WriteStyleCount(out, lines_.size(), shapeVersion);
        for (const LineStyle& line : lines_) WriteLineStyle(out, line, shapeVersion);
    }
    out.UB(fillBits, 4).UB(lineBits, 4);
    for (const Record& r : records_) {
        if (r.kind == Record::StyleChange) {
            // Without tables in the output a NewStyles record can't be expressed, so only its
            // selection and move are written, with the widths already in force.
            const bool newStyles = r.newStyles && withStyles;
            const unsigned newFillBits = newStyles ? BitWriter::UnsignedBits(r.fills.size()) : fillBits;
            const unsigned newLineBits = newStyles ? BitWriter::UnsignedBits(r.lines.size()) : lineBits;
            // Selections come before the new tables, so they are written with
            // the old widths; when they do not fit, a record of their own follows.
            auto fits = [](const std::optional<uint32_t>& v, unsigned bits) {
                return !v || BitWriter::UnsignedBits(*v) <= bits;
            };
            // Example: the old table has 1 fill, so indices take 1 bit, and the record brings a
            // table of 3 and selects fill 3, which needs 2. The record is then split: first the
            // new tables alone, which raise fillBits to 2, then the selection and the move.
            const bool together = !newStyles || (fits(r.fill0, fillBits) && fits(r.fill1, fillBits) &&
                                                 fits(r.line, lineBits));
            auto writeRecord = [&](bool withNewStyles, bool withSelection, bool withMove) {
                const bool move = withMove && r.moveTo.has_value();
                const uint32_t flags = (withNewStyles ? 0x10u : 0) | (withSelection && r.line ? 0x08u : 0) |
                                       (withSelection && r.fill1 ? 0x04u : 0) | (withSelection && r.fill0 ? 0x02u : 0) |
                                       (move ? 0x01u : 0);
                // A record without any flag would be six zero bits, which is the mark that ends a
                // shape, so everything after it would be lost to a reader.
                if (flags == 0) return;
                out.UB(0, 1).UB(flags, 5);
                if (move) {
                    // At least one bit is used, so a move to (0, 0) still writes a sign bit for
                    // each coordinate.
                    const unsigned bits = std::max({1u, BitWriter::SignedBits(r.moveTo->first),
                                                    BitWriter::SignedBits(r.moveTo->second)});
                    out.UB(bits, 5).SB(r.moveTo->first, bits).SB(r.moveTo->second, bits);
                }
                // Fields follow in a fixed order that differs from the flag bits: move, fill0,
                // fill1, line, new tables. fillBits and lineBits still have their old values here
                // when the tables come in the same record.
                if (withSelection && r.fill0) out.UB(*r.fill0, fillBits);
                if (withSelection && r.fill1) out.UB(*r.fill1, fillBits);
                if (withSelection && r.line) out.UB(*r.line, lineBits);
                if (withNewStyles) {
                    WriteStyleCount(out, r.fills.size(), shapeVersion);
                    for (const FillStyle& fill : r.fills) WriteFillStyle(out, fill, shapeVersion);
                    WriteStyleCount(out, r.lines.size(), shapeVersion);
                    for (const LineStyle& line : r.lines) WriteLineStyle(out, line, shapeVersion);
                    // The new widths take effect only now, after this record's selections. The 8
                    // bits that announce them directly follow the tables, as they do at the start
                    // of the shape.
                    fillBits = newFillBits;
                    lineBits = newLineBits;
                    out.UB(fillBits, 4).UB(lineBits, 4);
                }
            };
            if (together) {
                writeRecord(newStyles, true, true);
            } else {
                writeRecord(true, false, false);
                writeRecord(false, true, true);
            }
            continue;
        }
        if (r.kind == Record::Straight) {
            // The width is stored less 2 in 4 bits, so it runs from 2 to 17 and a delta must lie
            // between -65536 and 65535. A longer edge has to be divided by the caller.
            const unsigned bits = std::max({2u, BitWriter::SignedBits(r.dx), BitWriter::SignedBits(r.dy)});
            out.UB(1, 1).UB(1, 1).UB(bits - 2, 4);
            // An edge along an axis leaves out the delta that is zero. LineTo 100 to the right
            // takes 8 bits for the delta, stored as width 6, and 16 bits for the whole record. An
            // edge of no length goes out as a vertical one with delta 0.
            if (r.dx != 0 && r.dy != 0) out.UB(1, 1).SB(r.dx, bits).SB(r.dy, bits);
            else if (r.dx == 0) out.UB(0, 1).UB(1, 1).SB(r.dy, bits);
            else out.UB(0, 1).UB(0, 1).SB(r.dx, bits);
            continue;
        }
        const unsigned bits = std::max({2u, BitWriter::SignedBits(r.cdx), BitWriter::SignedBits(r.cdy),
                                        BitWriter::SignedBits(r.dx), BitWriter::SignedBits(r.dy)});
        out.UB(1, 1).UB(0, 1).UB(bits - 2, 4).SB(r.cdx, bits).SB(r.cdy, bits).SB(r.dx, bits).SB(r.dy, bits);
    }
    // Six zero bits end the shape. Data then pads to a whole byte, so the result can be appended
    // to other byte data.
    out.UB(0, 6);
    return out.Data();
}

// ---- Tags -------------------------------------------------------------------

TagWriter& TagWriter::Tag(uint16_t code, std::span<const uint8_t> body, bool longHeader)
{
    BitWriter header;
    // The header packs the code above a 6-bit length, whose value 63 means that a 32-bit length
    // follows. A body of 3 bytes under code 9 gives 0x0243, written 43 02; a body of 63 bytes
    // already needs the long form. longHeader forces that form for a shorter body as well.
    if (body.size() < 0x3F && !longHeader) {
        header.U16(static_cast<uint32_t>(code << 6 | body.size()));
    } else {
        header.U16(static_cast<uint32_t>(code << 6 | 0x3F)).U32(static_cast<uint32_t>(body.size()));
    }
    const Bytes& h = header.Data();
    bytes_.insert(bytes_.end(), h.begin(), h.end());
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
}

TagWriter& TagWriter::ShowFrame()
{
    // The count goes into the header written by DefineSprite or SwfWriter::Finish, so frames have
    // to be made through this method and not with a bare Tag call.
    ++frames_;
    return Tag(1, {});
}

TagWriter& TagWriter::End() { return Tag(0, {}); }

// Data refers to a buffer inside the temporary BitWriter. That lives until the end of the full
// expression, and Tag has copied the body by then.
TagWriter& TagWriter::SetBackgroundColor(Rgba color) { return Tag(9, BitWriter().Rgb(color).Data()); }

TagWriter& TagWriter::FrameLabel(const std::string& name) { return Tag(43, BitWriter().String(name).Data()); }

// The code is stored unchanged, so it must already have its closing zero, which
// ActionBytes::Finish adds.
TagWriter& TagWriter::DoAction(const Bytes& code) { return Tag(12, code); }

TagWriter& TagWriter::DoInitAction(uint16_t spriteId, const Bytes& code)
{
    BitWriter body;
    body.U16(spriteId).Append(code);
    return Tag(59, body.Data());
}

TagWriter& TagWriter::ExportAssets(const std::vector<std::pair<uint16_t, std::string>>& exports)
{
    BitWriter body;
    body.U16(static_cast<uint32_t>(exports.size()));
    for (const auto& [id, name] : exports) body.U16(id).String(name);
    return Tag(56, body.Data());
}

uint8_t SoundFormatFlags(const sound::TSoundFormat& format)
{
    // Rates are rounded down to the nearest of the four steps: 32000 is stored as 2, and anything
    // below 11025 as 0. The codec's enum value goes straight into the top four bits, so it has to
    // equal the format's own code.
    const uint8_t rate = format.RateHz >= 44100 ? 3 : format.RateHz >= 22050 ? 2 : format.RateHz >= 11025 ? 1 : 0;
    return static_cast<uint8_t>(static_cast<uint8_t>(format.Codec) << 4 | rate << 2 | (format.Is16Bit ? 2 : 0) |
                                (format.Stereo ? 1 : 0));
}

void WriteSoundInfo(BitWriter& out, const SoundInfo& info)
{
    // A count of 1 is plain playback and needs no field. Any other count, also 0, is written.
    const bool loops = info.loops != 1;
    out.U8((info.syncStop ? 0x20 : 0) | (info.syncNoMultiple ? 0x10 : 0) | (info.envelope.empty() ? 0 : 0x08) |
           (loops ? 0x04 : 0) | (info.outPoint ? 0x02 : 0) | (info.inPoint ? 0x01 : 0));
    // The order is in point, out point, loops, envelope. A reader finds each field only by the
    // flags before it, so a field written without its flag, or out of turn, would shift the rest.
    if (info.inPoint) out.U32(*info.inPoint);
    if (info.outPoint) out.U32(*info.outPoint);
    if (loops) out.U16(info.loops);
    if (!info.envelope.empty()) {
        out.U8(static_cast<uint32_t>(info.envelope.size()));
        for (const SoundEnvelopePoint& point : info.envelope) out.U32(point.position44).U16(point.left).U16(point.right);
    }
}

TagWriter& TagWriter::DefineSound(uint16_t id, const sound::TSoundFormat& format, uint32_t sampleCount, const Bytes& data)
{
    BitWriter body;
    body.U16(id).U8(SoundFormatFlags(format)).U32(sampleCount).Append(data);
    return Tag(14, body.Data(), true);
}

TagWriter& TagWriter::StartSound(uint16_t id, const SoundInfo& info)
{
    BitWriter body;
    body.U16(id);
    WriteSoundInfo(body, info);
    return Tag(15, body.Data());
}

TagWriter& TagWriter::DefineButtonSound(uint16_t buttonId, const ButtonSounds& sounds)
{
    BitWriter body;
    body.U16(buttonId);
    // The position in the list tells which button event a sound belongs to. An event without sound
    // therefore still writes its zero id, but no sound info after it.
    for (const ButtonSound& sound : sounds) {
        body.U16(sound.soundId);
        if (sound.soundId != 0) WriteSoundInfo(body, sound.info);
    }
    return Tag(17, body.Data());
}

TagWriter& TagWriter::SoundStreamHead(const sound::TSoundFormat& format, uint16_t samplesPerBlock, bool second,
                                      int16_t latencySeek)
{
    BitWriter body;
    const uint8_t flags = SoundFormatFlags(format);
    // The first byte is the playback format, with the codec bits cleared; the second describes the
    // stream itself and keeps them. Only MP3 streams have the latency field.
    body.U8(flags & 0x0F).U8(flags).U16(samplesPerBlock);
    if (format.Codec == sound::TSoundCodec::Mp3) body.S16(latencySeek);
    return Tag(second ? 45 : 18, body.Data());
}

TagWriter& TagWriter::SoundStreamBlock(const Bytes& block) { return Tag(19, block, true); }

TagWriter& TagWriter::PlaceObject(uint16_t id, uint16_t depth, const Matrix& matrix)
{
    return Tag(4, BitWriter().U16(id).U16(depth).WriteMatrix(matrix).Data());
}

namespace {

// Up to version 5 the event flags are 16 bits wide, from version 6 on 32. The older form takes the
// upper half of the value, so events in the lower half vanish from older movies.
void WriteClipEvents(BitWriter& out, uint32_t events, uint8_t version)
{
    out.U8(events >> 24).U8((events >> 16) & 0xFF);
    if (version > 5) out.U8((events >> 8) & 0xFF).U8(events & 0xFF);
}

void WritePlaceBody(BitWriter& out, const swf::PlaceObject& p, uint8_t version, const Place3Extras* extras)
{
    const uint8_t flags = static_cast<uint8_t>((p.clipActions.empty() ? 0 : 0x80) | (p.clipDepth ? 0x40 : 0) |
                                               (p.name ? 0x20 : 0) | (p.ratio ? 0x10 : 0) | (p.cxform ? 0x08 : 0) |
                                               (p.matrix ? 0x04 : 0) | (p.characterId ? 0x02 : 0) | (p.move ? 0x01 : 0));
    out.U8(flags);
    if (extras) {
        out.U8(static_cast<uint32_t>((extras->background ? 0x40 : 0) | (p.visible ? 0x20 : 0) |
                                     (extras->className ? 0x08 : 0) | (extras->bitmapCache ? 0x04 : 0) |
                                     (extras->blendMode ? 0x02 : 0) | (extras->filterList ? 0x01 : 0)));
    }
    // From here on the fields must keep this order, and each optional one must agree with its flag
    // above. Without extras, p.visible is ignored, because PlaceObject2 has no place for it.
    out.U16(p.depth);
    if (extras && extras->className) out.String(*extras->className);
    if (p.characterId) out.U16(*p.characterId);
    if (p.matrix) out.WriteMatrix(*p.matrix);
    if (p.cxform) out.WriteCxform(*p.cxform, true);
    if (p.ratio) out.U16(*p.ratio);
    if (p.name) out.String(*p.name);
    if (p.clipDepth) out.U16(*p.clipDepth);
    if (extras) {
        if (extras->filterList) out.Append(*extras->filterList);
        if (extras->blendMode) out.U8(*extras->blendMode);
        if (extras->bitmapCache) out.U8(*extras->bitmapCache);
        if (p.visible) out.U8(*p.visible ? 1 : 0);
        if (extras->background) out.RgbaColor(*extras->background);
    }
    if (!p.clipActions.empty()) {
        // The list opens with the union of all handlers' events, so a reader knows up front which
        // events the clip handles at all.
        uint32_t all = 0;
        for (const ClipAction& a : p.clipActions) all |= a.events;
        out.U16(0);
        WriteClipEvents(out, all, version);
        for (const ClipAction& a : p.clipActions) {
            WriteClipEvents(out, a.events, version);
            // The key code counts as part of the handler's length, though it isn't code: 10 bytes
            // of code for a key press are stored with length 11.
            const bool key = a.events & ClipKeyPress;
            out.U32(static_cast<uint32_t>(a.code.size() + (key ? 1 : 0)));
            if (key) out.U8(a.keyCode);
            out.Append(a.code);
        }
        // An event set of zero ends the list. It has the same width as the others, 2 or 4 bytes by
        // version.
        WriteClipEvents(out, 0, version);
    }
}

}  // namespace

TagWriter& TagWriter::PlaceObject2(const swf::PlaceObject& place)
{
    BitWriter out;
    WritePlaceBody(out, place, version_, nullptr);
    return Tag(26, out.Data());
}

TagWriter& TagWriter::PlaceObject3(const swf::PlaceObject& place, const Place3Extras& extras)
{
    BitWriter out;
    WritePlaceBody(out, place, version_, &extras);
    return Tag(70, out.Data());
}

TagWriter& TagWriter::RemoveObject2(uint16_t depth) { return Tag(28, BitWriter().U16(depth).Data()); }

TagWriter& TagWriter::RemoveObject(uint16_t id, uint16_t depth) { return Tag(5, BitWriter().U16(id).U16(depth).Data()); }

TagWriter& TagWriter::DefineShape(uint16_t id, int shapeVersion, const ShapeBuilder& shape, const Rect& bounds)
{
    // Indexed by the shape version; the first entry only fills the place of 0, so that versions 1
    // to 4 need no subtraction.
    static constexpr uint16_t Codes[] = {2, 2, 22, 32, 83};
    BitWriter out;
    out.U16(id).WriteRect(bounds);
    // Version 4 has a second rectangle for the bounds without strokes, then a byte of flags. The
    // same bounds are given for both, so strokes aren't told apart.
    if (shapeVersion == 4) out.WriteRect(bounds).U8(0);
    out.Append(shape.EncodeWithStyles(shapeVersion));
    return Tag(Codes[std::clamp(shapeVersion, 1, 4)], out.Data(), true);
}

TagWriter& TagWriter::DefineBitsLossless(uint16_t id, const Image& image, LosslessKind kind, bool withAlpha)
{
    // Pixels hold alpha in the top byte, then red, green and blue. Colours are stored multiplied
    // by alpha, rounded to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    // Without alpha the factor is 255 and the channels stay as they are.
    auto premultiplied = [withAlpha](uint32_t p) {
        const uint32_t a = withAlpha ? p >> 24 : 255;
        auto channel = [a](uint32_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
        return std::array<uint8_t, 4>{static_cast<uint8_t>(a), channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF),
                                      channel(p & 0xFF)};
    };
    Bytes raw;
    std::vector<uint32_t> palette;
    if (kind == LosslessKind::ColorMapped) {
        for (uint32_t p : image.pixels)
            if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
        if (palette.size() > 256) throw std::invalid_argument("more than 256 colours for a colour-mapped bitmap");
        for (uint32_t p : palette) {
            const auto c = premultiplied(p);
            raw.insert(raw.end(), {c[1], c[2], c[3]});
            if (withAlpha) raw.push_back(c[0]);
        }
    }
    for (int y = 0; y < image.height; ++y) {
        // Padding is counted from the row's own start, not from the start of raw, since the
        // palette ahead of it may have any length. Indexed rows of 5 pixels get 3 zero bytes each.
        const size_t rowStart = raw.size();
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            if (kind == LosslessKind::ColorMapped) {
                raw.push_back(static_cast<uint8_t>(std::find(palette.begin(), palette.end(), p) - palette.begin()));
            } else if (kind == LosslessKind::Rgb15) {
                const uint32_t v = ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31);
                // Unlike the other 16-bit values in the file, a 15-bit pixel is stored high byte
                // first.
                raw.insert(raw.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
            } else {
                const auto c = premultiplied(p);
                raw.insert(raw.end(), {withAlpha ? c[0] : uint8_t{0}, c[1], c[2], c[3]});
            }
        }
        while ((raw.size() - rowStart) % 4) raw.push_back(0);
    }
    BitWriter out;
    out.U16(id).U8(static_cast<uint32_t>(kind)).U16(static_cast<uint32_t>(image.width)).U16(static_cast<uint32_t>(image.height));
    // The palette size is stored less one, so that 256 colours fit in a byte.
    if (kind == LosslessKind::ColorMapped) out.U8(static_cast<uint32_t>(palette.size() - 1));
    out.Append(Deflate(raw));
    return Tag(withAlpha ? 36 : 20, out.Data(), true);
}

TagWriter& TagWriter::JpegTables(const Bytes& tables) { return Tag(8, tables, true); }

TagWriter& TagWriter::DefineBits(uint16_t id, const Bytes& jpegData)
{
    return Tag(6, BitWriter().U16(id).Append(jpegData).Data(), true);
}

TagWriter& TagWriter::DefineBitsJpeg2(uint16_t id, const Bytes& imageData)
{
    return Tag(21, BitWriter().U16(id).Append(imageData).Data(), true);
}

TagWriter& TagWriter::DefineBitsJpeg3(uint16_t id, const Bytes& jpeg, const Bytes& alpha)
{
    // The JPEG's length comes first because the alpha data follows it directly. Alpha is passed in
    // raw and compressed here.
    return Tag(35, BitWriter().U16(id).U32(static_cast<uint32_t>(jpeg.size())).Append(jpeg).Append(Deflate(alpha)).Data(),
               true);
}

TagWriter& TagWriter::DefineFont(uint16_t id, const FontSpec& font, bool font3)
{
    std::vector<Bytes> shapes;
    for (const GlyphSpec& glyph : font.glyphs) shapes.push_back(glyph.shape.EncodeGlyph());
    const size_t count = shapes.size();
    size_t total = 0;
    for (const Bytes& s : shapes) total += s.size();
    // The largest offset is the one to the code table, behind all offsets and shapes. If it passes
    // 16 bits with the short table, all offsets become 32 bits wide.
    const bool wideOffsets = (count + 1) * 2 + total > 0xFFFF;
    const size_t offsetBytes = wideOffsets ? 4 : 2;

    BitWriter out;
    const uint8_t flags = static_cast<uint8_t>((font.layout ? 0x80 : 0) | (wideOffsets ? 0x08 : 0) |
                                               (font.wideCodes ? 0x04 : 0) | (font.italic ? 0x02 : 0) |
                                               (font.bold ? 0x01 : 0));
    out.U16(id).U8(flags).U8(0).U8(static_cast<uint32_t>(font.name.size()));
    out.Append({reinterpret_cast<const uint8_t*>(font.name.data()), font.name.size()});
    out.U16(static_cast<uint32_t>(count));
    // Offsets count from the start of the offset table, so the first glyph lies just behind it.
    // Two glyphs of 10 and 12 bytes with short offsets give 6, 16 and, for the code table, 28.
    size_t offset = (count + 1) * offsetBytes;
    auto writeOffset = [&](size_t v) {
        if (wideOffsets) out.U32(static_cast<uint32_t>(v));
        else out.U16(static_cast<uint32_t>(v));
    };
    for (const Bytes& s : shapes) {
        writeOffset(offset);
        offset += s.size();
    }
    writeOffset(offset);  // the code table's offset
    for (const Bytes& s : shapes) out.Append(s);
    for (const GlyphSpec& glyph : font.glyphs) {
        if (font.wideCodes) out.U16(glyph.code);
        else out.U8(glyph.code);
    }
    if (font.layout) {
        out.U16(static_cast<uint16_t>(font.ascent)).U16(static_cast<uint16_t>(font.descent)).S16(font.leading);
        for (const GlyphSpec& glyph : font.glyphs) out.S16(glyph.advance);
        // The layout has a rectangle for each glyph, so empty ones are written to keep the place
        // of the kerning count that follows.
        for (size_t i = 0; i < count; ++i) out.WriteRect({});
        out.U16(0);  // no kerning
    }
    return Tag(font3 ? 75 : 48, out.Data(), true);
}

TagWriter& TagWriter::DefineText(uint16_t id, const Rect& bounds, const Matrix& matrix,
                                 const std::vector<TextRecordSpec>& records, bool text2)
{
    // Both widths stand in the tag's header and hold for every record, so all glyphs are measured
    // before anything is written.
    unsigned glyphBits = 1, advanceBits = 1;
    for (const TextRecordSpec& r : records)
        for (const GlyphEntry& g : r.glyphs) {
            glyphBits = std::max(glyphBits, BitWriter::UnsignedBits(g.index));
            advanceBits = std::max(advanceBits, BitWriter::SignedBits(g.advance));
        }
    BitWriter out;
    out.U16(id).WriteRect(bounds).WriteMatrix(matrix).U8(glyphBits).U8(advanceBits);
    for (const TextRecordSpec& r : records) {
        // The top bit is set in every record, which keeps its first byte from being taken for the
        // zero that ends the list.
        out.U8(static_cast<uint32_t>(0x80 | (r.fontId ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) |
                                     (r.x ? 0x01 : 0)));
        if (r.fontId) out.U16(*r.fontId);
        if (r.color) {
            if (text2) out.RgbaColor(*r.color);
            else out.Rgb(*r.color);
        }
        // x goes before y although its flag is the lower bit, and the height comes after both,
        // only when a font is set.
        if (r.x) out.S16(*r.x);
        if (r.y) out.S16(*r.y);
        if (r.fontId) out.U16(r.height);
        out.U8(static_cast<uint32_t>(r.glyphs.size()));
        for (const GlyphEntry& g : r.glyphs) out.UB(g.index, glyphBits).SB(g.advance, advanceBits);
        out.Align();
    }
    out.U8(0);
    return Tag(text2 ? 33 : 11, out.Data(), true);
}

TagWriter& TagWriter::DefineMorphShape(uint16_t id, const Rect& startBounds, const Rect& endBounds,
                                       const std::vector<MorphFill>& fills, const std::vector<MorphLine>& lines,
                                       const ShapeBuilder& start, const ShapeBuilder& end)
{
    BitWriter styles;
    styles.U8(static_cast<uint32_t>(fills.size()));
    for (const MorphFill& fill : fills) {
        styles.U8(FillTypeCode(fill.start));
        switch (fill.start.kind) {
        case FillKind::Solid:
            styles.RgbaColor(fill.start.color).RgbaColor(fill.end.color);
            break;
        case FillKind::Bitmap:
            styles.U16(fill.start.bitmapId).WriteMatrix(fill.start.matrix).WriteMatrix(fill.end.matrix);
            break;
        default:
            styles.WriteMatrix(fill.start.matrix).WriteMatrix(fill.end.matrix);
            styles.U8(static_cast<uint32_t>(fill.start.gradient.stops.size()));
            for (size_t i = 0; i < fill.start.gradient.stops.size(); ++i) {
                const GradientStop& a = fill.start.gradient.stops[i];
                // Start and end stops are written in pairs, as many as the start has. If the end
                // has fewer, the start's stop is used twice and doesn't change; extra end stops
                // are left out.
                const GradientStop b = i < fill.end.gradient.stops.size() ? fill.end.gradient.stops[i] : a;
                styles.U8(a.ratio).RgbaColor(a.color).U8(b.ratio).RgbaColor(b.color);
            }
            break;
        }
    }
    styles.U8(static_cast<uint32_t>(lines.size()));
    for (const MorphLine& line : lines)
        styles.U16(line.start.width).U16(line.end.width).RgbaColor(line.start.color).RgbaColor(line.end.color);
    const Bytes& styleBytes = styles.Data();
    const Bytes startEdges = start.EncodeEdges(fills.size(), lines.size());
    BitWriter out;
    out.U16(id).WriteRect(startBounds).WriteRect(endBounds);
    // The styles and start edges are built first because their total size has to be known here.
    out.U32(static_cast<uint32_t>(styleBytes.size() + startEdges.size()));  // to the end edges, from after this field
    // The end edges carry no styles, so they're coded with index widths of 0 and any selection in
    // them takes no bits.
    out.Append(styleBytes).Append(startEdges).Append(end.EncodeEdges(0, 0));
    return Tag(46, out.Data(), true);
}

TagWriter& TagWriter::DefineSprite(uint16_t id, const TagWriter& inner)
{
    BitWriter out;
    out.U16(id).U16(inner.Frames()).Append(inner.Data());
    // The sprite's tags get their End here, as two zero bytes, so the inner timeline shouldn't be
    // closed with End itself.
    out.U16(0);  // End
    return Tag(39, out.Data(), true);
}

TagWriter& TagWriter::DefineButton2(uint16_t id, const std::vector<ButtonRecord>& records,
                                    const std::vector<ButtonAction>& actions, bool trackAsMenu)
{
    BitWriter recordBytes;
    for (const ButtonRecord& r : records) {
        // Only the four state bits are kept. A record without any state would write a zero, which
        // is the mark that ends the list.
        recordBytes.U8(r.states & 0x0F).U16(r.characterId).U16(r.depth).WriteMatrix(r.matrix).WriteCxform(r.cxform, true);
    }
    recordBytes.U8(0);
    const Bytes& recordData = recordBytes.Data();
    BitWriter out;
    // The offset to the actions counts from its own field, hence the 2 on top of the records and
    // their end byte. Zero means that there are none.
    out.U16(id).U8(trackAsMenu ? 1 : 0).U16(actions.empty() ? 0 : static_cast<uint32_t>(2 + recordData.size()));
    out.Append(recordData);
    for (size_t i = 0; i < actions.size(); ++i) {
        const bool last = i + 1 == actions.size();
        // Each size covers its own two bytes, the two of conditions and the code, and so leads to
        // the next entry: 10 bytes of code give 14. The last has 0 instead.
        out.U16(last ? 0 : static_cast<uint32_t>(4 + actions[i].code.size())).U16(actions[i].conditions);
        out.Append(actions[i].code);
    }
    return Tag(34, out.Data(), true);
}

Bytes SwfWriter::Finish(Signature signature, std::optional<uint16_t> frameCount) const
{
    BitWriter body;
    // The frame rate is 8.8 fixed point: 30 becomes 7680, written 00 1E.
    body.WriteRect(stage_).U16(static_cast<uint32_t>(std::lround(frameRate_ * 256)));
    body.U16(frameCount.value_or(Frames())).Append(Data()).U16(0);
    const Bytes& movie = body.Data();
    // The length is that of the uncompressed file, with its 8 header bytes, also when the rest is
    // compressed.
    const auto fileLength = static_cast<uint32_t>(movie.size() + 8);

    BitWriter out;
    // Indexed by the enum's value, so the names must stay in the order of Signature.
    const char* names[] = {"FWS", "CWS", "ZWS"};
    const char* name = names[static_cast<int>(signature)];
    out.U8(static_cast<uint8_t>(name[0])).U8('W').U8('S').U8(Version()).U32(fileLength);
    if (signature == Signature::Fws) {
        out.Append(movie);
    } else if (signature == Signature::Cws) {
        out.Append(Deflate(movie));
    } else {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_encoder(&stream, &options) != LZMA_OK) throw std::runtime_error("lzma encoder");
        // The encoder is called once with all input and LZMA_FINISH, so the buffer must hold the
        // entire result. If it were too small, the status would not be LZMA_STREAM_END and the
        // call would throw.
        Bytes packed(movie.size() + movie.size() / 2 + 1024);
        stream.next_in = movie.data();
        stream.avail_in = movie.size();
        stream.next_out = packed.data();
        stream.avail_out = packed.size();
        const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
        packed.resize(packed.size() - stream.avail_out);
        // The encoder's memory is released before the status is tested, so the throw below doesn't
        // leak it.
        lzma_end(&stream);
        if (status != LZMA_STREAM_END) throw std::runtime_error("lzma encoding failed");
        // The alone header is 5 bytes of properties and 8 of size; ZWS keeps the properties.
        out.U32(static_cast<uint32_t>(packed.size() - 13));
        out.Append(std::span(packed).subspan(0, 5));
        out.Append(std::span(packed).subspan(13));
    }
    return out.Data();
}

// ---- Codecs -----------------------------------------------------------------

Bytes Deflate(std::span<const uint8_t> bytes)
{
    // compressBound gives the worst case, so one call is enough. compress2 then sets size to the
    // length really used, and the buffer is cut to it.
    uLongf size = compressBound(bytes.size());
    Bytes out(size);
    if (compress2(out.data(), &size, bytes.data(), bytes.size(), 9) != Z_OK) throw std::runtime_error("deflate");
    out.resize(size);
    return out;
}

Bytes EncodeJpeg(const Image& image, int quality)
{
    // The deleter destroys the compressor on every way out, also when the encoding throws.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // With a null pointer and size 0 the library allocates the output itself, so it has to be
    // released with tjFree once copied. Pixels are read as BGRA bytes, which is how a 32-bit value
    // with alpha on top lies in little-endian memory.
    if (tjCompress2(handle.get(), reinterpret_cast<const unsigned char*>(image.pixels.data()), image.width,
                    image.width * 4, image.height, TJPF_BGRA, &jpeg, &size, TJSAMP_444, quality, 0) != 0)
        throw std::runtime_error("jpeg encoding failed");
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    return out;
}

SplitJpeg SplitJpegTables(const Bytes& jpeg)
{
    SplitJpeg split;
    // Both halves begin with their own start marker, so the loop starts behind the one in the
    // source.
    split.tables = {0xFF, 0xD8};
    split.image = {0xFF, 0xD8};
    size_t i = 2;
    while (i + 4 <= jpeg.size()) {
        const uint8_t marker = jpeg[i + 1];
        // Compressed image data follows the scan header without a length of its own, so everything
        // from here on, the end marker included, goes to the image.
        if (marker == 0xDA) {
            split.image.insert(split.image.end(), jpeg.begin() + static_cast<ptrdiff_t>(i), jpeg.end());
            break;
        }
        // The segment length is big-endian and counts its own two bytes but not the marker. A
        // segment at 2 with length 67 ends at 2 + 2 + 67 = 71.
        const size_t end = i + 2 + (static_cast<size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
        // Quantization and Huffman tables go to the tables, all other segments to the image.
        Bytes& to = (marker == 0xDB || marker == 0xC4) ? split.tables : split.image;
        to.insert(to.end(), jpeg.begin() + static_cast<ptrdiff_t>(i), jpeg.begin() + static_cast<ptrdiff_t>(end));
        i = end;
    }
    split.tables.insert(split.tables.end(), {0xFF, 0xD9});
    return split;
}

// ---- Actions ----------------------------------------------------------------

ActionBytes& ActionBytes::Op(uint8_t code)
{
    bytes_.push_back(code);
    return *this;
}

// Actions with a payload carry a 16-bit length, low byte first, so the payload can't exceed 65535
// bytes. GotoFrame(300) gives 81 02 00 2C 01.
ActionBytes& ActionBytes::Op(uint8_t code, const Bytes& payload)
{
    bytes_.insert(bytes_.end(), {code, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)});
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
}

ActionBytes& ActionBytes::GotoFrame(uint16_t frame)
{
    return Op(0x81, {static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8)});
}

ActionBytes& ActionBytes::GotoLabel(const std::string& label)
{
    Bytes payload(label.begin(), label.end());
    payload.push_back(0);
    return Op(0x8C, payload);
}

Bytes ActionBytes::Finish() const
{
    // The zero that ends the code goes into a copy, so more actions can be added to this object
    // afterwards.
    Bytes out = bytes_;
    out.push_back(0);
    return out;
}

}  // namespace show::swf::writer
