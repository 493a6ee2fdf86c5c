// Fonts and text: DefineFont (glyph outlines), DefineFont2/3 (name, flags,
// codes, layout; DefineFont3's 20x finer units scaled to the 1024 em),
// DefineFontInfo 1/2, DefineText/DefineText2 with each record carrying the
// whole state in force, and DefineEditText.
#include "swf/Tags.h"

#include <algorithm>

namespace show::swf {
namespace {

enum FontFlags : uint8_t {
    FontBold = 0x01, FontItalic = 0x02, FontWideCodes = 0x04, FontWideOffsets = 0x08,
    FontAnsi = 0x10, FontSmallText = 0x20, FontShiftJis = 0x40, FontHasLayout = 0x80,
};

// One glyph outline from its bytes; glyphs fill with style 1, a solid one here.
Shape ReadGlyphShape(std::span<const uint8_t> bytes, double scale, uint32_t maxRecords)
{
    BitReader reader(bytes);
    Shape shape;
    shape.fills.push_back(FillStyle{});
    ShapeReadOptions options;
    options.withStyles = false;
    options.maxRecords = maxRecords;
    ReadShapeRecords(reader, options, shape);
    if (scale != 1) {
        for (ShapeEdge& edge : shape.edges)
            for (Point* p : {&edge.edge.from, &edge.edge.control, &edge.edge.to}) *p = {p->x * scale, p->y * scale};
    }
    return shape;
}

// Glyph i's bytes run from its offset to the next one (the last to `end`).
std::vector<Shape> ReadGlyphShapes(std::span<const uint8_t> table, const std::vector<uint32_t>& offsets, size_t end,
                                   double scale, uint32_t maxRecords)
{
    std::vector<Shape> shapes;
    end = std::min(end, table.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        const size_t from = std::min<size_t>(offsets[i], end);
        const size_t to = i + 1 < offsets.size() ? std::clamp<size_t>(offsets[i + 1], from, end) : end;
        shapes.push_back(ReadGlyphShape(table.subspan(from, to - from), scale, maxRecords));
    }
    return shapes;
}

std::string TrimNul(std::string name)
{
    const auto nul = name.find('\0');
    if (nul != std::string::npos) name.resize(nul);
    return name;
}

std::string ReadFontName(BitReader& reader)
{
    const uint8_t length = reader.U8();
    const auto bytes = reader.Bytes(length);
    return TrimNul(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

void ParseDefineFont(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    const auto table = reader.Rest();
    BitReader offsetsReader(table);
    const uint16_t first = offsetsReader.U16();
    if (offsetsReader.Failed()) return tag.state.Note("damaged DefineFont skipped");
    const size_t count = std::min<size_t>(first / 2, table.size() / 2);
    std::vector<uint32_t> offsets;
    if (count > 0) offsets.push_back(first);
    for (size_t i = 1; i < count; ++i) offsets.push_back(offsetsReader.U16());
    Font font;
    for (Shape& shape : ReadGlyphShapes(table, offsets, table.size(), 1, tag.state.options.limits.maxShapeRecords))
        font.glyphs.push_back(Glyph{std::move(shape), 0, 0});
    tag.state.Define(id, std::move(font));
}

void ParseDefineFont23(TagContext& tag)
{
    const double scale = tag.code == TagDefineFont3 ? 1.0 / 20 : 1.0;
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    const uint8_t flags = reader.U8();
    reader.U8();  // language
    Font font;
    font.name = tag.state.Text(ReadFontName(reader));
    font.bold = flags & FontBold;
    font.italic = flags & FontItalic;
    const uint16_t glyphCount = reader.U16();
    if (reader.Failed()) return tag.state.Note(std::string("damaged ") + TagName(tag.code) + " skipped");

    // Offsets count from the start of the offset table.
    const auto table = tag.body.subspan(reader.Position());
    const bool wideOffsets = flags & FontWideOffsets;
    const size_t offsetBytes = wideOffsets ? 4 : 2;
    const size_t count = std::min<size_t>(glyphCount, table.size() / offsetBytes);
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < count; ++i) offsets.push_back(wideOffsets ? reader.U32() : reader.U16());
    size_t codeTableOffset = table.size();
    if (glyphCount > 0 || !reader.AtEnd()) {
        const uint32_t claimed = wideOffsets ? reader.U32() : reader.U16();
        if (!reader.Failed() && claimed <= table.size()) codeTableOffset = claimed;
    }
    for (Shape& shape : ReadGlyphShapes(table, offsets, codeTableOffset, scale, tag.state.options.limits.maxShapeRecords))
        font.glyphs.push_back(Glyph{std::move(shape), 0, 0});

    BitReader rest(table);
    rest.Seek(codeTableOffset);
    const bool wideCodes = flags & FontWideCodes;
    for (Glyph& glyph : font.glyphs) glyph.code = wideCodes ? rest.U16() : rest.U8();
    if (flags & FontHasLayout) {
        font.ascent = rest.U16() * scale;
        font.descent = rest.U16() * scale;
        font.leading = rest.S16() * scale;
        for (Glyph& glyph : font.glyphs) glyph.advance = rest.S16() * scale;
        font.hasLayout = !rest.Failed();
        // Glyph bounds and kerning are not used.
    }
    if (rest.Failed() || reader.Failed()) tag.state.Note(std::string("damaged ") + TagName(tag.code) + ": what parsed is kept");
    tag.state.Define(id, std::move(font));
}

void ParseDefineFontInfo(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    std::string name = ReadFontName(reader);
    const uint8_t flags = reader.U8();
    if (tag.code == TagDefineFontInfo2) reader.U8();  // language
    const auto it = tag.state.movie.dictionary.find(id);
    if (reader.Failed() || it == tag.state.movie.dictionary.end() || !std::holds_alternative<Font>(*it->second)) {
        tag.state.Note(std::string(TagName(tag.code)) + " for a missing font skipped");
        return;
    }
    Font font = std::get<Font>(*it->second);
    font.name = tag.state.Text(name);
    font.bold = flags & 0x02;
    font.italic = flags & 0x04;
    const bool wideCodes = flags & 0x01;
    for (Glyph& glyph : font.glyphs) {
        const uint16_t code = wideCodes ? reader.U16() : reader.U8();
        if (reader.Failed()) break;
        glyph.code = code;
    }
    it->second = std::make_shared<const Character>(std::move(font));
}

void ParseDefineText(TagContext& tag)
{
    const bool withAlpha = tag.code == TagDefineText2;
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    Text text;
    text.bounds = reader.ReadRect();
    text.matrix = reader.ReadMatrix();
    const uint8_t glyphBits = reader.U8();
    const uint8_t advanceBits = reader.U8();
    if (reader.Failed() || glyphBits > 32 || advanceBits > 32)
        return tag.state.Note(std::string("damaged ") + TagName(tag.code) + " skipped");

    TextRecord state;
    while (!reader.Failed()) {
        const uint8_t flags = reader.U8();
        if (flags == 0 || reader.Failed()) break;
        if (flags & 0x08) state.fontId = reader.U16();
        if (flags & 0x04) state.color = withAlpha ? reader.ReadRgba() : reader.ReadRgb();
        if (flags & 0x01) state.x = reader.S16();
        if (flags & 0x02) state.y = reader.S16();
        if (flags & 0x08) state.height = reader.U16();
        const uint8_t count = reader.U8();
        TextRecord record = state;
        record.glyphs.clear();
        for (uint8_t i = 0; i < count && !reader.Failed(); ++i) {
            GlyphEntry entry;
            entry.index = reader.UB(glyphBits);
            entry.advance = reader.SB(advanceBits);
            record.glyphs.push_back(entry);
            state.x += entry.advance;  // the next run starts where this one ends
        }
        reader.Align();
        if (reader.Failed()) break;
        text.records.push_back(std::move(record));
    }
    if (reader.Failed()) tag.state.Note(std::string("damaged ") + TagName(tag.code) + ": the records read are kept");
    tag.state.Define(id, std::move(text));
}

void ParseDefineEditText(TagContext& tag)
{
    BitReader reader(tag.body);
    const uint16_t id = reader.U16();
    EditText edit;
    edit.bounds = reader.ReadRect();
    const uint8_t flags1 = reader.U8();
    const uint8_t flags2 = reader.U8();
    const bool hasText = flags1 & 0x80, hasColor = flags1 & 0x04, hasMaxLength = flags1 & 0x02, hasFont = flags1 & 0x01;
    const bool hasFontClass = flags2 & 0x80, hasLayout = flags2 & 0x20;
    edit.wordWrap = flags1 & 0x40;
    edit.multiline = flags1 & 0x20;
    edit.password = flags1 & 0x10;
    edit.readOnly = flags1 & 0x08;
    edit.autoSize = flags2 & 0x40;
    edit.noSelect = flags2 & 0x10;
    edit.border = flags2 & 0x08;
    edit.html = flags2 & 0x02;
    edit.useOutlines = flags2 & 0x01;
    if (reader.Failed()) return tag.state.Note("damaged DefineEditText skipped");
    if (hasFont) edit.fontId = reader.U16();
    if (hasFontClass) edit.fontClass = reader.String();
    if (hasFont || hasFontClass) edit.height = reader.U16();
    if (hasColor) edit.color = reader.ReadRgba();
    if (hasMaxLength) edit.maxLength = reader.U16();
    if (hasLayout) {
        const uint8_t align = reader.U8();
        edit.align = align == 1 ? TextAlign::Right : align == 2 ? TextAlign::Center : align == 3 ? TextAlign::Justify
                                                                                              : TextAlign::Left;
        edit.leftMargin = reader.U16();
        edit.rightMargin = reader.U16();
        edit.indent = reader.U16();
        edit.leading = reader.S16();
    }
    edit.variableName = tag.state.Text(reader.String());
    if (hasText) edit.initialText = tag.state.Text(reader.String());
    if (reader.Failed()) tag.state.Note("damaged DefineEditText: what parsed is kept");
    tag.state.Define(id, std::move(edit));
}

}  // namespace show::swf
