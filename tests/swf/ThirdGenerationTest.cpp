// Movies flagged for ActionScript 3: with their bytecode, only the first
// frame's tags show and a note says why; flagged without any, they play.
#include "swf/Parser.h"
#include "swf/Player.h"
#include "tests/swf/support/SwfWriter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace show::swf {
namespace {

using test::Bytes;

Bytes FlaggedMovie(bool withBytecode)
{
    test::SwfWriter movie(10, {0, 2000, 0, 2000}, 12);
    const Bytes as3Flag{0x08, 0, 0, 0};
    movie.Tag(69, as3Flag);  // FileAttributes
    if (withBytecode) movie.Tag(82, Bytes{0, 0, 0, 0, 0, 0x10, 0x00, 0x2E, 0x00});  // DoABC: flags, name, a few bytes
    test::ShapeBuilder square;
    FillStyle red;
    red.color = {255, 0, 0, 255};
    square.Rectangle({0, 200, 0, 200}, square.AddFill(red));
    movie.DefineShape(1, 3, square, {0, 200, 0, 200});
    for (uint16_t frame = 0; frame < 3; ++frame) {
        PlaceObject place;
        place.depth = static_cast<uint16_t>(frame + 1);
        place.characterId = 1;
        movie.PlaceObject2(place);
        movie.ShowFrame();
    }
    return movie.Finish();
}

TEST(ThirdGeneration, BytecodeMoviesShowTheirFirstFrameOnly)
{
    struct Case { bool bytecode; uint32_t frameAfterTwo; size_t objects; bool noted; } cases[] = {
        {true, 0, 1, true},
        {false, 2, 3, false},
    };
    for (const auto& c : cases) {
        ParseResult parsed = ParseMovie(FlaggedMovie(c.bytecode));
        ASSERT_TRUE(parsed.movie) << parsed.error;
        EXPECT_TRUE(parsed.movie->as3);
        const auto& notes = parsed.movie->notes;
        EXPECT_EQ(std::any_of(notes.begin(), notes.end(), [](const std::string& n) { return n.find("ActionScript 3") != std::string::npos; }),
                  c.noted);
        Player player(std::make_shared<const Movie>(std::move(*parsed.movie)));
        player.Advance();
        player.Advance();
        EXPECT_EQ(player.CurrentFrame(), c.frameAfterTwo) << "bytecode " << c.bytecode;
        EXPECT_EQ(player.Root().children.size(), c.objects) << "bytecode " << c.bytecode;
    }
}

}  // namespace
}  // namespace show::swf
