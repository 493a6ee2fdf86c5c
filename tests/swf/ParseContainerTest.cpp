// The container and the movie header: FWS, CWS and ZWS carry the same movie,
// the header's facts reach the model, and what is not a SWF is refused.
#include "swf/Parser.h"
#include "tests/swf/support/SwfWriter.h"

#include <gtest/gtest.h>

namespace show::swf {
namespace {

using test::Signature;
using test::SwfWriter;

// Builds one small movie, writes it under each signature and checks what ParseMovie returns.
// SmallMovie hands back the writer before Finish, so each test picks its own signature or alters
// the finished bytes. Other tests feed in hand-made bytes or raw tags. A result carries a movie or
// an error text, so the tests check that the movie is set before they look inside it.
SwfWriter SmallMovie()
{
    // Stage units are twips, 20 to a pixel, so 4000 by 3000 is 200 by 150 pixels. The rate is
    // stored as 8.8 fixed point, and 12.5 fits it exactly (3200 / 256), which lets the tests
    // compare it closely.
    SwfWriter writer(13, {0, 4000, 0, 3000}, 12.5);
    writer.SetBackgroundColor({10, 20, 30, 255});
    test::ShapeBuilder shape;
    FillStyle red;
    red.color = {255, 0, 0, 255};
    shape.Rectangle({0, 200, 0, 100}, shape.AddFill(red));
    writer.DefineShape(1, 3, shape, {0, 200, 0, 100});
    PlaceObject place;
    place.depth = 1;
    place.characterId = 1;
    writer.PlaceObject2(place).ShowFrame().ShowFrame();
    return writer;
}

TEST(ParseContainer, EverySignatureGivesTheSameMovie)
{
    struct Case { Signature signature; Compression compression; } cases[] = {
        {Signature::Fws, Compression::None}, {Signature::Cws, Compression::Zlib}, {Signature::Zws, Compression::Lzma}};
    for (const auto& c : cases) {
        const auto bytes = SmallMovie().Finish(c.signature);
        const ParseResult result = ParseMovie(bytes);
        ASSERT_TRUE(result.movie) << result.error;
        const Movie& movie = *result.movie;
        EXPECT_EQ(movie.header.compression, c.compression);
        EXPECT_EQ(movie.header.version, 13);
        EXPECT_EQ(movie.header.stage, (Rect{0, 4000, 0, 3000}));
        EXPECT_DOUBLE_EQ(movie.header.frameRate, 12.5);
        EXPECT_EQ(movie.header.frameCount, 2);
        EXPECT_EQ(movie.timeline.frames.size(), 2u);
        ASSERT_NE(movie.Find(1), nullptr);
        EXPECT_TRUE(std::holds_alternative<Shape>(*movie.Find(1)));
        // The message is evaluated only when the check fails, that is when notes has an entry, so
        // front() is not called on an empty list.
        EXPECT_TRUE(movie.notes.empty()) << movie.notes.front();
        ASSERT_TRUE(movie.background);
        EXPECT_EQ(*movie.background, (Rgba{10, 20, 30, 255}));
    }
}

TEST(ParseContainer, HeaderLengthIsTheUncompressedLength)
{
    // An FWS file has no packed body, so its own size is the length the packed forms must report.
    const auto plain = SmallMovie().Finish(Signature::Fws);
    for (Signature signature : {Signature::Cws, Signature::Zws}) {
        const ParseResult result = ParseMovie(SmallMovie().Finish(signature));
        ASSERT_TRUE(result.movie);
        EXPECT_EQ(result.movie->header.fileLength, plain.size());
    }
}

TEST(ParseContainer, LzmaDictionaryAskedBeyondTheDataStillDecodes)
{
    // The dictionary size in the properties is held to what the data can use;
    // a movie asking for 4 GiB decodes the same.
    std::vector<uint8_t> bytes = SmallMovie().Finish(Signature::Zws);
    // A ZWS header has 12 bytes before the LZMA properties. Byte 12 packs the coder settings and
    // bytes 13 to 16 hold the dictionary size, which becomes 0xFFFFFFFF here.
    for (size_t i = 13; i < 17; ++i) bytes[i] = 0xFF;
    const ParseResult result = ParseMovie(bytes);
    ASSERT_TRUE(result.movie);
    EXPECT_EQ(result.movie->header.stage, (Rect{0, 4000, 0, 3000}));
    EXPECT_NE(result.movie->Find(1), nullptr);
    EXPECT_TRUE(result.movie->notes.empty());
}

TEST(ParseContainer, RefusesWhatIsNotASwf)
{
    // The second case has a valid signature but stops before the header is complete. The last
    // differs from a real file in its first letter.
    struct Case { std::vector<uint8_t> bytes; const char* error; } cases[] = {
        {{}, "empty file"},
        {{'F', 'W', 'S'}, "not a SWF file"},
        {{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a SWF file"},
        {{'X', 'W', 'S', 10, 20, 0, 0, 0, 0, 0}, "not a SWF file"},
    };
    for (const auto& c : cases) {
        const ParseResult result = ParseMovie(c.bytes);
        EXPECT_FALSE(result.movie);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ParseContainer, UncompressedLimitCutsTheBody)
{
    SwfWriter writer = SmallMovie();
    ParseOptions options;
    // Of these 28 bytes, 8 are signature, version and length. The stage needs 5 + 4 * 13 = 57
    // bits, so 8 bytes, and rate and count take 4 more. At most 8 bytes are left for tags, too few
    // to reach the end of the shape.
    options.limits.maxUncompressedBytes = 8 + 20;  // the header and a little more
    for (Signature signature : {Signature::Fws, Signature::Cws, Signature::Zws}) {
        const ParseResult result = ParseMovie(writer.Finish(signature), options);
        // Reaching the limit is not a refusal: the movie is still returned with what was read
        // before the cut.
        ASSERT_TRUE(result.movie);
        EXPECT_EQ(result.movie->header.stage, (Rect{0, 4000, 0, 3000}));
        EXPECT_EQ(result.movie->Find(1), nullptr) << "the shape lies beyond the limit";
    }
}

TEST(ParseContainer, FileAttributesAndAbc)
{
    SwfWriter writer(10);
    // Tag 69 is FileAttributes, where bit 0x08 marks ActionScript 3, and tag 82 is DoABC. Its body
    // is too short for real bytecode, so hasAbc reports that the tag is there, not that its
    // content is valid.
    writer.Tag(69, std::vector<uint8_t>{0x08, 0, 0, 0}).Tag(82, std::vector<uint8_t>{1, 2, 3}).ShowFrame();
    const ParseResult as3 = ParseMovie(writer.Finish());
    ASSERT_TRUE(as3.movie);
    EXPECT_TRUE(as3.movie->as3);
    EXPECT_TRUE(as3.movie->hasAbc);

    SwfWriter plain(10);
    // Another attribute bit is set here, so as3 must come from its own bit and not from a nonzero
    // flags byte.
    plain.Tag(69, std::vector<uint8_t>{0x10, 0, 0, 0}).ShowFrame();
    const ParseResult avm1 = ParseMovie(plain.Finish());
    ASSERT_TRUE(avm1.movie);
    EXPECT_FALSE(avm1.movie->as3);
    EXPECT_FALSE(avm1.movie->hasAbc);
}

}  // namespace
}  // namespace show::swf
