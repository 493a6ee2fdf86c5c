// The exit rules and the playlist index rule.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "player/ExitRules.h"
#include "player/PlaylistRules.h"

namespace show {
namespace {

// Checks when an input ends the show and which playlist entry follows, by calling the rule
// functions directly with tables or short sequences. The exit rule fills in the first-mouse record
// it is handed, so calls that share a record depend on their order. The playlist test feeds each
// returned index into the next call to follow the list round.
TEST(ExitRules, KeysAndButtons)
{
    struct {
        TShowInput Input;
        bool Escape;
        TExitSettings Settings;
        bool Ends;
    } cases[] = {
        {TShowInput::KeyPress, false, {}, true},
        {TShowInput::KeyPress, false, {false, true, false}, false},
        {TShowInput::KeyPress, true, {false, true, false}, true},
        {TShowInput::SystemKey, false, {}, false},
        {TShowInput::SystemKey, true, {}, false},
        {TShowInput::ButtonPress, false, {}, true},
        {TShowInput::ButtonPress, false, {true, false, false}, false},
        {TShowInput::ButtonPress, false, {false, false, true}, false},
        {TShowInput::Other, false, {}, false},
        {TShowInput::MouseMove, false, {true, false, false}, false},
    };
    for (const auto& c : cases) {
        // 400 pixels from the cursor passed below on both axes, so in the MouseMove row only the
        // settings can keep the show running.
        TFirstMouse first{100, 100};
        EXPECT_EQ(InputEndsShow(c.Input, c.Escape, {500, 500}, c.Settings, first), c.Ends)
            << int(c.Input) << " esc " << c.Escape;
    }
}

TEST(ExitRules, MouseMovementIsMeasuredFromTheFirstRecordedPosition)
{
    // cursor positions in order, and whether each ends the show
    struct TStep {
        TPoint Cursor;
        bool Ends;
    };
    const struct {
        const char* Name;
        std::vector<TStep> Steps;
    } cases[] = {
        {"first move records", {{{1023, 767}, false}, {{1018, 767}, false}, {{1023, 762}, false}, {{1017, 767}, true}}},
        {"six pixels down", {{{1023, 767}, false}, {{1023, 761}, true}}},
        {"left edge leaves x unrecorded", {{{0, 300}, false}, {{400, 300}, false}, {{406, 300}, true}}},
        {"left edge, y still counts", {{{0, 300}, false}, {{0, 306}, true}}},
        {"top-left corner", {{{0, 0}, false}, {{0, 0}, false}, {{50, 50}, false}, {{50, 56}, true}}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, then shared by its steps. A zero coordinate counts as unrecorded on
        // its own axis: (0, 300) stores y only, (400, 300) then stores x, and 406 is 6 away and
        // ends the show. A distance of 5, as from 1023 to 1018, does not.
        TFirstMouse first;
        for (std::size_t i = 0; i < c.Steps.size(); ++i)
            EXPECT_EQ(InputEndsShow(TShowInput::MouseMove, false, c.Steps[i].Cursor, {}, first), c.Steps[i].Ends)
                << c.Name << " step " << i;
    }
}

TEST(ExitRules, FlashWithTheMouseRecordsNothing)
{
    TFirstMouse first;
    EXPECT_FALSE(InputEndsShow(TShowInput::MouseMove, false, {300, 300}, {false, false, true}, first));
    EXPECT_EQ(first.X, 0);
    EXPECT_EQ(first.Y, 0);
    // Stores (300, 300), so the next call measures 306 - 300 = 6 and ends the show.
    EXPECT_FALSE(InputEndsShow(TShowInput::MouseMove, false, {300, 300}, {}, first));
    EXPECT_TRUE(InputEndsShow(TShowInput::MouseMove, false, {300, 306}, {}, first));
}

TEST(PlaylistRules, ListOrderWrapsAndRandomOrderStaysInTheList)
{
    std::vector<std::int32_t> seen;
    std::int32_t index = -1;
    for (int i = 0; i < 7; ++i) seen.push_back(index = NextMediaIndex(index, 3, PlayInListOrder));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(NextMediaIndex(0, 1, PlayInListOrder), 0);
    EXPECT_EQ(NextMediaIndex(-1, 3, 7), 0) << "an unknown order plays in list order";
    EXPECT_EQ(NextMediaIndex(1, 3, 200), 2);

    RandomizeWith(3);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(NextMediaIndex(-1, 1, PlayInRandomOrder), 0);
    std::vector<int> hits(4, 0);
    for (int i = 0; i < 400; ++i) {
        // The current index is 0 on every draw, yet 0 must come up too: random order may repeat an
        // entry.
        const std::int32_t r = NextMediaIndex(0, 4, PlayInRandomOrder);
        // Asserted rather than expected, because r indexes hits below.
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 4);
        ++hits[static_cast<std::size_t>(r)];
    }
    // 400 draws over 4 entries average 100 each, so 50 leaves room for uneven draws.
    for (const int h : hits) EXPECT_GT(h, 50);
}

}  // namespace
}  // namespace show
