// Bad input never crashes the parser nor makes it allocate beyond what the
// file holds: empty and foreign bytes, every prefix of a rich movie in each
// container, tags with huge lengths, huge bitmaps in tiny tags, counts beyond
// the data, deep sprite nesting and shape record limits.
#include "swf/Parser.h"
#include "tests/swf/support/SwfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace show::swf {
namespace {

using test::Bytes;
using test::Signature;
using test::SwfWriter;

struct Boundary {
    size_t fileOffset;      // where a defining tag ends in the FWS file
    size_t characters;      // characters defined up to there
};

// A movie with one of most kinds of tag; `boundaries` tells where each
// character's tag ends in the uncompressed file.
SwfWriter RichMovie(std::vector<Boundary>& boundaries)
{
    SwfWriter writer(8, {0, 2000, 0, 2000}, 24);
    const size_t headerBytes = SwfWriter(8, {0, 2000, 0, 2000}, 24).Finish().size() - 2;
    size_t characters = 0;
    auto defined = [&] { boundaries.push_back({headerBytes + writer.Data().size(), ++characters}); };

    writer.SetBackgroundColor({1, 2, 3, 255});
    test::ShapeBuilder shape;
    FillStyle gradient;
    gradient.kind = FillKind::RadialGradient;
    gradient.gradient.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
    LineStyle line;
    line.width = 40;
    shape.Rectangle({0, 400, 0, 400}, shape.AddFill(gradient), shape.AddLine(line));
    shape.CurveTo(200, 600, 0, 0);
    writer.DefineShape(1, 3, shape, {0, 400, 0, 600});
    defined();
    const Image picture{4, 2, {0xFFFF0000, 0x80FFFFFF, 0xFF0000FF, 0, 0xFF00FF00, 0xFF00FF00, 0x40404040, 0xFF000000}};
    writer.DefineBitsLossless(2, picture, test::LosslessKind::ColorMapped, true);
    defined();
    Image jpegPicture{8, 8, std::vector<uint32_t>(64, 0xFF336699)};
    writer.DefineBitsJpeg2(3, test::EncodeJpeg(jpegPicture));
    defined();
    test::FontSpec font;
    test::GlyphSpec glyph;
    glyph.code = 'x';
    glyph.advance = 500;
    glyph.shape.Rectangle({0, 500, -500, 0}, 1);
    font.glyphs = {glyph};
    writer.DefineFont(4, font, true);
    defined();
    test::TextRecordSpec record;
    record.fontId = 4;
    record.color = Rgba{0, 0, 0, 255};
    record.height = 200;
    record.glyphs = {{0, 100}, {0, 100}};
    writer.DefineText(5, {0, 1000, 0, 1000}, {}, {record}, false);
    defined();
    test::TagWriter inner;
    PlaceObject place;
    place.depth = 1;
    place.characterId = 1;
    inner.PlaceObject2(place).ShowFrame();
    writer.DefineSprite(6, inner);
    defined();
    ButtonRecord up;
    up.states = ButtonUp;
    up.characterId = 1;
    up.depth = 1;
    writer.DefineButton2(7, {up}, {{OverDownToOverUp, {0x07, 0}}});
    defined();
    PlaceObject full = place;
    full.matrix = Matrix{2, 0, 0, 2, 10, 10};
    full.name = "a";
    full.clipActions = {{ClipEnterFrame, 0, {0x07, 0}}};
    writer.PlaceObject2(full).FrameLabel("one").DoAction({0x07, 0}).ShowFrame().RemoveObject2(1).ShowFrame();
    return writer;
}

TEST(ParseBadInput, EveryPrefixOfAnFwsMovieKeepsWhatParsed)
{
    std::vector<Boundary> boundaries;
    const Bytes bytes = RichMovie(boundaries).Finish(Signature::Fws);
    const size_t full = ParseMovie(bytes).movie->dictionary.size();
    ASSERT_EQ(full, boundaries.back().characters);
    for (size_t length = 0; length <= bytes.size(); ++length) {
        const ParseResult result = ParseMovie(std::span(bytes).first(length));
        if (length < 8) {
            EXPECT_FALSE(result.movie) << length;
            continue;
        }
        ASSERT_TRUE(result.movie) << length;
        const size_t count = result.movie->dictionary.size();
        EXPECT_LE(count, full) << length;
        size_t complete = 0;
        for (const Boundary& b : boundaries)
            if (b.fileOffset <= length) complete = b.characters;
        EXPECT_GE(count, complete) << "prefix of " << length << " bytes lost a complete character";
        if (length < bytes.size()) {
            EXPECT_FALSE(result.movie->notes.empty()) << length;
        }
    }
}

TEST(ParseBadInput, EveryPrefixOfCompressedMoviesParses)
{
    std::vector<Boundary> boundaries;
    const SwfWriter writer = RichMovie(boundaries);
    for (Signature signature : {Signature::Cws, Signature::Zws}) {
        const Bytes bytes = writer.Finish(signature);
        size_t previous = 0;
        for (size_t length = 8; length <= bytes.size(); ++length) {
            const ParseResult result = ParseMovie(std::span(bytes).first(length));
            ASSERT_TRUE(result.movie) << length;
            previous = std::max(previous, result.movie->dictionary.size());
        }
        EXPECT_EQ(previous, boundaries.back().characters);
    }
}

Bytes LongTagHeader(uint16_t code, uint32_t claimed)
{
    return test::BitWriter().U16(static_cast<uint32_t>(code << 6 | 0x3F)).U32(claimed).Data();
}

TEST(ParseBadInput, TagLongerThanTheFile)
{
    SwfWriter writer;
    writer.SetBackgroundColor({4, 5, 6, 255}).ShowFrame();
    Bytes bytes = writer.Finish();
    bytes.resize(bytes.size() - 2);  // drop End
    const Bytes header = LongTagHeader(12, 0xFFFFFFF0u);
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), {0x07, 0x00});
    const auto length = static_cast<uint32_t>(bytes.size());
    for (size_t i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    const ParseResult result = ParseMovie(bytes);
    ASSERT_TRUE(result.movie);
    ASSERT_EQ(result.movie->timeline.frames.size(), 2u);
    EXPECT_TRUE(result.movie->background);
    const auto& tags = result.movie->timeline.frames[1].tags;
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(std::get<DoAction>(tags[0]).code, (Bytes{0x07, 0x00})) << "the cut tag keeps what the file holds";
    EXPECT_FALSE(result.movie->notes.empty());
}

// A JPEG whose frame header claims a size the stream cannot hold.
Bytes JpegClaiming(uint16_t width, uint16_t height)
{
    Bytes jpeg = test::EncodeJpeg({8, 8, std::vector<uint32_t>(64, 0xFF808080)});
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return jpeg;
}

struct DamagedTag {
    const char* name;
    uint16_t code;
    Bytes body;
};

std::vector<DamagedTag> DamagedTags()
{
    test::BitWriter lossless;  // 8000 x 8000 32-bit pixels from a dozen bytes
    lossless.U16(1).U8(5).U16(8000).U16(8000).Append(test::Deflate(Bytes(16, 0)));
    test::BitWriter hugeLossless;
    hugeLossless.U16(1).U8(5).U16(65535).U16(65535).Append(test::Deflate(Bytes(16, 0)));
    test::BitWriter palette;  // colour map of 256 entries, no data
    palette.U16(1).U8(3).U16(100).U16(100).U8(255);
    test::BitWriter jpeg;
    jpeg.U16(1).Append(JpegClaiming(60000, 60000));
    test::BitWriter jpeg3;  // alpha offset beyond the tag
    jpeg3.U16(1).U32(0xFFFFFF00u).Append(Bytes{0xFF, 0xD8});
    test::BitWriter fills;  // 65535 fill styles announced, none there
    fills.U16(1).WriteRect({0, 10, 0, 10}).U8(0xFF).U16(0xFFFF).U8(0x00);
    test::BitWriter badFill;  // an unknown fill type
    badFill.U16(1).WriteRect({0, 10, 0, 10}).U8(1).U8(0x77).U8(0).U8(0);
    test::BitWriter font;  // 65535 glyphs in a few bytes
    font.U16(1).U8(0x80).U8(0).U8(1).U8('f').U16(0xFFFF).U16(4).U16(4);
    test::BitWriter font1;  // an offset table claiming 32767 glyphs
    font1.U16(1).U16(0xFFFE).U16(0xFFFF);
    test::BitWriter text;  // a record of 255 glyphs with no entries
    text.U16(1).WriteRect({}).WriteMatrix({}).U8(16).U8(16).U8(0x88).U16(2).U16(100).U8(255);
    test::BitWriter wideText;  // glyph bits beyond 32
    wideText.U16(1).WriteRect({}).WriteMatrix({}).U8(200).U8(200).U8(0x80).U8(3).U8(0xFF);
    test::BitWriter morph;  // offset beyond the tag, styles cut
    morph.U16(1).WriteRect({}).WriteRect({}).U32(0xFFFFFFFFu).U8(0xFF).U16(500);
    test::BitWriter button;  // action offset beyond the tag
    button.U16(1).U8(0).U16(0xFFFF).U8(0x01).U16(2);
    test::BitWriter place3;  // an unknown filter
    place3.U8(0x02).U8(0x01).U16(1).U16(2).U8(1).U8(99);
    test::BitWriter clipActions;  // an action record larger than the tag
    clipActions.U8(0x82).U16(1).U16(2).U16(0).U32(ClipLoad).U32(ClipLoad).U32(0xFFFFFFFFu);
    test::BitWriter edit;  // flags promising everything, nothing after
    edit.U16(1).WriteRect({0, 10, 0, 10}).U8(0xFF).U8(0xFF);
    return {
        {"lossless larger than its data", 20, lossless.Data()},
        {"lossless beyond the pixel limit", 36, hugeLossless.Data()},
        {"colour map without data", 36, palette.Data()},
        {"JPEG larger than its data", 21, jpeg.Data()},
        {"JPEG3 alpha offset beyond the tag", 35, jpeg3.Data()},
        {"fill count beyond the data", 22, fills.Data()},
        {"unknown fill type", 2, badFill.Data()},
        {"glyph count beyond the data", 48, font.Data()},
        {"DefineFont offset table beyond the data", 10, font1.Data()},
        {"text glyph count beyond the data", 11, text.Data()},
        {"text bit widths beyond 32", 33, wideText.Data()},
        {"morph offset beyond the tag", 46, morph.Data()},
        {"button action offset beyond the tag", 34, button.Data()},
        {"unknown filter", 70, place3.Data()},
        {"clip action larger than the tag", 26, clipActions.Data()},
        {"edit text cut after its flags", 37, edit.Data()},
        {"empty DefineSprite", 39, {}},
        {"empty PlaceObject2", 26, {}},
        {"empty RemoveObject", 5, {}},
        {"empty DefineBitsLossless", 20, {}},
        {"empty DefineFontInfo", 13, {}},
        {"empty DefineButtonCxform", 23, {}},
        {"empty JPEGTables then DefineBits", 8, {}},
    };
}

TEST(ParseBadInput, DamagedTagsAreSkippedAndTheStreamGoesOn)
{
    ParseOptions options;
    options.limits.maxBitmapPixels = UINT32_MAX;  // only the data bounds the bitmaps
    for (const DamagedTag& damaged : DamagedTags()) {
        SCOPED_TRACE(damaged.name);
        SwfWriter writer(6);
        writer.Tag(damaged.code, damaged.body, true).SetBackgroundColor({7, 8, 9, 255}).ShowFrame();
        for (Signature signature : {Signature::Fws, Signature::Cws}) {
            const ParseResult result = ParseMovie(writer.Finish(signature), options);
            ASSERT_TRUE(result.movie);
            ASSERT_TRUE(result.movie->background) << "the tag after the damaged one was lost";
            EXPECT_EQ(result.movie->timeline.frames.size(), 1u);
            if (const Character* c = result.movie->Find(1); c && std::holds_alternative<Bitmap>(*c)) {
                const Image& image = std::get<Bitmap>(*c).image;
                EXPECT_LE(static_cast<uint64_t>(image.width) * image.height, 100u * 100u);
            }
        }
    }
}

TEST(ParseBadInput, DeepSpriteNestingIsBounded)
{
    test::TagWriter nested;
    nested.ShowFrame();
    for (uint16_t id = 200; id > 100; --id) {
        test::TagWriter outer;
        outer.DefineSprite(id, nested).ShowFrame();
        nested = outer;
    }
    SwfWriter writer;
    const Bytes inner = nested.Data();
    writer.Tag(1, {});  // one frame before the sprites
    writer.Tag(39, test::BitWriter().U16(100).U16(1).Append(inner).U16(0).Data()).ShowFrame();
    for (uint32_t limit : {1u, 3u, 32u}) {
        ParseOptions options;
        options.limits.maxSpriteNesting = limit;
        const ParseResult result = ParseMovie(writer.Finish(), options);
        ASSERT_TRUE(result.movie);
        EXPECT_EQ(result.movie->dictionary.size(), limit) << "limit " << limit;
        ASSERT_NE(result.movie->Find(100), nullptr);
        EXPECT_FALSE(result.movie->notes.empty());
    }
}

TEST(ParseBadInput, ShapeRecordLimit)
{
    test::ShapeBuilder shape;
    FillStyle fill;
    shape.Style(0, shape.AddFill(fill), 0).MoveTo(0, 0);
    for (int i = 1; i <= 500; ++i) shape.LineTo(i * 10, (i % 2) * 10);
    SwfWriter writer;
    writer.DefineShape(1, 3, shape, {0, 5000, 0, 10}).ShowFrame();
    ParseOptions options;
    options.limits.maxShapeRecords = 100;
    const ParseResult limited = ParseMovie(writer.Finish(), options);
    ASSERT_TRUE(limited.movie);
    EXPECT_LE(std::get<Shape>(*limited.movie->Find(1)).edges.size(), 100u);
    const ParseResult whole = ParseMovie(writer.Finish());
    EXPECT_EQ(std::get<Shape>(*whole.movie->Find(1)).edges.size(), 500u);
}

TEST(ParseBadInput, UnknownTagsAreNotedOnce)
{
    SwfWriter writer;
    writer.Tag(200, Bytes{1, 2, 3}).Tag(200, Bytes{}).Tag(201, Bytes{}).ShowFrame();
    const ParseResult result = ParseMovie(writer.Finish());
    ASSERT_TRUE(result.movie);
    EXPECT_EQ(result.movie->notes.size(), 2u);
    EXPECT_EQ(result.movie->timeline.frames.size(), 1u);
}

TEST(ParseBadInput, GarbageAfterTheSignature)
{
    struct Case { const char* name; Bytes bytes; } cases[] = {
        {"CWS with no zlib stream", {'C', 'W', 'S', 10, 100, 0, 0, 0, 1, 2, 3, 4, 5}},
        {"ZWS with a short header", {'Z', 'W', 'S', 13, 100, 0, 0, 0, 5, 0, 0, 0, 0x5D}},
        {"ZWS with bad properties", {'Z', 'W', 'S', 13, 100, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}},
        {"FWS claiming 4 GiB", {'F', 'W', 'S', 10, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        {"FWS with a length below its header", {'F', 'W', 'S', 10, 2, 0, 0, 0, 0x50, 0, 0, 0, 0, 0, 0x18, 1, 0}},
    };
    for (const auto& c : cases) {
        const ParseResult result = ParseMovie(c.bytes);
        ASSERT_TRUE(result.movie) << c.name;
        EXPECT_TRUE(result.movie->dictionary.empty()) << c.name;
        EXPECT_FALSE(result.movie->notes.empty()) << c.name;
    }
}

}  // namespace
}  // namespace show::swf
