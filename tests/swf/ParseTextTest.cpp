// Fonts and text: DefineFont2/3 (DefineFont3's finer units scaled to the
// 1024 em), DefineFont with DefineFontInfo, DefineText records carrying the
// whole state, and DefineEditText with its text converted to UTF-8.
#include "swf/Parser.h"
#include "tests/swf/support/ParsedMovie.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using test::ParseOk;
using writer::Bytes;
using writer::SwfWriter;

// Writes fonts, static text and edit fields, some through the writer's helpers and some as raw tag
// bodies, then checks the parsed characters. ParseOk yields the movie and Get picks one character
// by id and type, throwing when FindCharacter returns null. The reference from Get points into the
// movie, so the movie has to stay alive while it is used. TwoGlyphFont supplies the font for both
// the font comparison and the text records.
template <typename T>
const T& Get(const Movie& movie, uint16_t id)
{
    const T* character = test::FindCharacter<T>(movie, id);
    if (character == nullptr) throw std::runtime_error("missing character");
    return *character;
}

// A square glyph from 0..size on both axes, and a triangle.
writer::FontSpec TwoGlyphFont(int32_t unit)
{
    // The unit multiplies every metric and coordinate: 1 for DefineFont2 and 20 for DefineFont3.
    // The largest value, 800 * 20 = 16000, still fits the int16_t fields.
    writer::FontSpec font;
    font.name = "Squares";
    font.bold = true;
    font.ascent = static_cast<int16_t>(800 * unit);
    font.descent = static_cast<int16_t>(200 * unit);
    font.leading = static_cast<int16_t>(10 * unit);
    writer::GlyphSpec square;
    square.code = 'A';
    square.advance = static_cast<int16_t>(600 * unit);
    // The y axis points down, so the glyph stands above the baseline at negative y. A glyph has no
    // style tables; fill 1 simply marks the inside.
    square.shape.Rectangle({0, 500 * unit, -500 * unit, 0}, 1);
    writer::GlyphSpec triangle;
    triangle.code = 0x263A;  // wide code
    triangle.advance = static_cast<int16_t>(700 * unit);
    // The last line returns to the start explicitly, which gives the three edges checked later.
    triangle.shape.Style(0, 1, 0).MoveTo(0, 0).LineTo(300 * unit, -600 * unit).LineTo(600 * unit, 0).LineTo(0, 0);
    font.glyphs = {square, triangle};
    return font;
}

TEST(ParseText, Font2AndFont3GiveTheSameEmUnits)
{
    // The stored numbers differ by a factor of 20 but the model must be the same: an advance of
    // 600 * 20 = 12000 in DefineFont3 reads back as 600.
    struct Case { bool font3; int32_t unit; } cases[] = {{false, 1}, {true, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font3 ? "DefineFont3" : "DefineFont2");
        SwfWriter writer;
        writer.DefineFont(2, TwoGlyphFont(c.unit), c.font3).ShowFrame();
        const Movie movie = ParseOk(writer.Finish());
        const Font& font = Get<Font>(movie, 2);
        EXPECT_EQ(font.name, "Squares");
        EXPECT_TRUE(font.bold);
        EXPECT_FALSE(font.italic);
        EXPECT_TRUE(font.hasLayout);
        EXPECT_DOUBLE_EQ(font.ascent, 800);
        EXPECT_DOUBLE_EQ(font.descent, 200);
        EXPECT_DOUBLE_EQ(font.leading, 10);
        ASSERT_EQ(font.glyphs.size(), 2u);
        EXPECT_EQ(font.glyphs[0].code, 'A');
        EXPECT_EQ(font.glyphs[1].code, 0x263A);
        EXPECT_DOUBLE_EQ(font.glyphs[0].advance, 600);
        EXPECT_DOUBLE_EQ(font.glyphs[1].advance, 700);
        ASSERT_EQ(font.glyphs[0].shape.edges.size(), 4u);
        EXPECT_EQ(font.glyphs[0].shape.edges[0].edge.to, (Point{500, -500}));
        EXPECT_EQ(font.glyphs[0].shape.edges[0].fill1, 1u);
        ASSERT_EQ(font.glyphs[1].shape.edges.size(), 3u);
        EXPECT_EQ(font.glyphs[1].shape.edges[0].edge.to, (Point{300, -600}));
        EXPECT_TRUE(movie.notes.empty());
    }
}

TEST(ParseText, DefineFontTakesCodesAndNameFromFontInfo)
{
    writer::ShapeBuilder glyph;
    glyph.Rectangle({0, 100, -100, 0}, 1);
    const Bytes shape = glyph.EncodeGlyph();
    writer::BitWriter font;
    // DefineFont has no glyph count. After the id comes a table of 16-bit offsets, measured from
    // the table's start, and the first one gives the count: 4 bytes of table / 2 = 2 glyphs. The
    // second glyph starts one shape length later.
    font.U16(9).U16(4).U16(static_cast<uint32_t>(4 + shape.size())).Append(shape).Append(shape);  // two glyphs
    writer::BitWriter info;
    // After the font id come the name's length, the name, the flags and the codes. The code table
    // has no count either, so its length follows from the font's two glyphs. Bit 0x01 means 16-bit
    // codes and 0x04 italic.
    info.U16(9).U8(4).Append(Bytes{'S', 'e', 'r', 'f'}).U8(0x01 | 0x04).U16(0x41).U16(0x3B1);  // wide codes, italic
    SwfWriter writer(8);
    writer.Tag(10, font.Data()).Tag(13, info.Data()).ShowFrame();
    const Movie movie = ParseOk(writer.Finish());
    const Font& parsed = Get<Font>(movie, 9);
    EXPECT_EQ(parsed.name, "Serf");
    EXPECT_TRUE(parsed.italic);
    ASSERT_EQ(parsed.glyphs.size(), 2u);
    EXPECT_EQ(parsed.glyphs[0].code, 0x41);
    EXPECT_EQ(parsed.glyphs[1].code, 0x3B1);
    EXPECT_EQ(parsed.glyphs[1].shape.edges.size(), 4u);
    // Neither tag carries ascent, descent or advances, so the font must say that it has no layout.
    EXPECT_FALSE(parsed.hasLayout);
}

TEST(ParseText, RecordsCarryTheStateInForce)
{
    writer::TextRecordSpec first;
    first.fontId = 2;
    first.color = Rgba{10, 20, 30, 40};
    first.x = 100;
    first.y = 200;
    first.height = 240;
    first.glyphs = {{0, 150}, {1, 160}};
    // The parser has to resolve omitted fields, so that each record in the model can be read
    // without looking at the ones before it.
    writer::TextRecordSpec second;  // no font, colour or x: all carried over, x after the first run
    second.y = 500;
    second.glyphs = {{1, 170}};
    writer::TextRecordSpec third;
    third.color = Rgba{1, 2, 3, 4};
    third.x = -40;
    third.glyphs = {{0, 10}};
    for (bool text2 : {false, true}) {
        SCOPED_TRACE(text2 ? "DefineText2" : "DefineText");
        SwfWriter writer;
        writer.DefineFont(2, TwoGlyphFont(1), false);
        // The font comes first because the text refers to it by id. Glyphs in a record are indices
        // into that font, not character codes.
        writer.DefineText(3, {0, 1000, 0, 1000}, {1, 0, 0, 1, 5, 6}, {first, second, third}, text2).ShowFrame();
        const Movie movie = ParseOk(writer.Finish());
        const Text& text = Get<Text>(movie, 3);
        EXPECT_EQ(text.bounds, (Rect{0, 1000, 0, 1000}));
        EXPECT_EQ(text.matrix, (Matrix{1, 0, 0, 1, 5, 6}));
        ASSERT_EQ(text.records.size(), 3u);
        // DefineText stores RGB and DefineText2 adds alpha, so the same input gives 255 or 40.
        const uint8_t alpha = text2 ? 40 : 255;
        const TextRecord& a = text.records[0];
        EXPECT_EQ(a.fontId, 2);
        EXPECT_EQ(a.color, (Rgba{10, 20, 30, alpha}));
        EXPECT_DOUBLE_EQ(a.x, 100);
        EXPECT_DOUBLE_EQ(a.y, 200);
        EXPECT_DOUBLE_EQ(a.height, 240);
        ASSERT_EQ(a.glyphs.size(), 2u);
        EXPECT_EQ(a.glyphs[1].index, 1u);
        EXPECT_EQ(a.glyphs[1].advance, 160);
        const TextRecord& b = text.records[1];
        EXPECT_EQ(b.fontId, 2);
        EXPECT_EQ(b.color, a.color);
        // Without an x of its own, a record starts where the previous run ended: 100 + 150 + 160 =
        // 410.
        EXPECT_DOUBLE_EQ(b.x, 100 + 150 + 160);
        EXPECT_DOUBLE_EQ(b.y, 500);
        EXPECT_DOUBLE_EQ(b.height, 240);
        const TextRecord& c = text.records[2];
        EXPECT_EQ(c.color, (Rgba{1, 2, 3, text2 ? uint8_t{4} : uint8_t{255}}));
        EXPECT_DOUBLE_EQ(c.x, -40);
        // The third record sets x but not y, so it keeps the 500 set by the second.
        EXPECT_DOUBLE_EQ(c.y, 500);
    }
}

// Lays out a DefineEditText body by hand. The two flag bytes say which optional fields follow, and
// these have a fixed order, so a flag and its field must be added or removed together or every
// later value shifts.
Bytes EditTextBody(const std::string& initialText)
{
    writer::BitWriter body;
    body.U16(7).WriteRect({-40, 4000, -40, 800});
    body.U8(0x80 | 0x40 | 0x20 | 0x08 | 0x04 | 0x02 | 0x01);  // text, wrap, multiline, read-only, colour, max length, font
    body.U8(0x20 | 0x08 | 0x02);                             // layout, border, HTML
    // These are font id, height, colour and maximum length. The tests do not look at the 99, but
    // the parser must step over it to find the alignment.
    body.U16(2).U16(360).RgbaColor({5, 6, 7, 8}).U16(99);
    // Leading is the only signed field here, and -4 would show up as 65532 if it were read
    // unsigned.
    body.U8(2).U16(11).U16(22).U16(33).S16(-4);  // centre, margins, indent, leading
    body.String("_root.field").String(initialText);
    return body.Data();
}

TEST(ParseText, EditTextFieldsAndEncoding)
{
    const std::string latin1{'c', 'a', 'f', '\xE9'};
    const std::string utf8 = "caf\xC3\xA9";
    // SWF 5 text is in a single-byte code page, where é is E9; from SWF 6 on it is UTF-8, C3 A9.
    // Both must end up as the same UTF-8 string, so the version decides whether a conversion takes
    // place.
    struct Case { uint8_t version; std::string stored; } cases[] = {{5, latin1}, {6, utf8}};
    for (const auto& c : cases) {
        SCOPED_TRACE("SWF " + std::to_string(c.version));
        SwfWriter writer(c.version);
        writer.Tag(37, EditTextBody(c.stored)).ShowFrame();
        const Movie movie = ParseOk(writer.Finish());
        const EditText& edit = Get<EditText>(movie, 7);
        EXPECT_EQ(edit.bounds, (Rect{-40, 4000, -40, 800}));
        EXPECT_EQ(edit.fontId, 2);
        EXPECT_DOUBLE_EQ(edit.height, 360);
        ASSERT_TRUE(edit.color);
        EXPECT_EQ(*edit.color, (Rgba{5, 6, 7, 8}));
        EXPECT_EQ(edit.align, TextAlign::Center);
        EXPECT_DOUBLE_EQ(edit.leftMargin, 11);
        EXPECT_DOUBLE_EQ(edit.rightMargin, 22);
        EXPECT_DOUBLE_EQ(edit.indent, 33);
        EXPECT_DOUBLE_EQ(edit.leading, -4);
        EXPECT_EQ(edit.variableName, "_root.field");
        EXPECT_EQ(edit.initialText, utf8);
        EXPECT_TRUE(edit.wordWrap);
        EXPECT_TRUE(edit.multiline);
        EXPECT_FALSE(edit.password);
        EXPECT_TRUE(edit.readOnly);
        EXPECT_TRUE(edit.border);
        EXPECT_TRUE(edit.html);
        EXPECT_FALSE(edit.autoSize);
        EXPECT_FALSE(edit.useOutlines);
        EXPECT_FALSE(edit.noSelect);
    }
}

}  // namespace
}  // namespace show::swf
