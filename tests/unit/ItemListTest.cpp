/*
 * Checks the list of a show's items: copying a record out by index, the questions answered from
 * the records' kinds, the change callback, and the extension taken from a file name. Records enter
 * through Add, which hands back a reference that the test fills in afterwards. So the queries have
 * to answer from what the records hold when asked, and the callback sees a record that is still
 * blank.
 */
#include <gtest/gtest.h>

#include "package/ItemList.h"

namespace show {
namespace {


TEST(ItemList, GetOutsideTheListLeavesTheRecordAlone)
{
    TItemList list;
    TItemRecord record{"caption", "name", ".x", 3, 7, 8, 9, 10, 11};
    const TItemRecord before = record;
    list.Get(0, record);
    EXPECT_EQ(record, before) << "empty list";
    list.Add().Caption = "first";
    // With one record in the list only index 0 exists: 1 is the first index past the end, and -1
    // needs a lower bound check of its own.
    for (const int index : {-1, 1, 1000}) {
        list.Get(index, record);
        EXPECT_EQ(record, before) << index;
    }
    list.Get(0, record);
    EXPECT_EQ(record.Caption, "first");
    record.Caption = "changed";
    TItemRecord again;
    list.Get(0, again);
    EXPECT_EQ(again.Caption, "first") << "a record from Get is a copy";
}

TEST(ItemList, KindQueries)
{
    struct {
        const char* Name;
        std::initializer_list<std::uint8_t> Kinds;
        bool Picture, Flash, Movie, RealMedia;
    } cases[] = {
        {"empty list", {}, false, false, false, false},
        {"real media counts as a movie", {4, 4}, false, false, true, true},
        {"a video is a movie, not real media", {3}, false, false, true, false},
        {"unknown kinds answer nothing", {0, 5, 255}, false, false, false, false},
        {"flash and a picture", {2, 1}, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TItemList list;
        for (const std::uint8_t kind : c.Kinds) list.Add().Kind = kind;
        EXPECT_EQ(list.HasPicture(), c.Picture);
        EXPECT_EQ(list.HasFlash(), c.Flash);
        EXPECT_EQ(list.HasMovie(), c.Movie);
        EXPECT_EQ(list.HasRealMedia(), c.RealMedia);
    }
}

TEST(ItemList, AddFiresOnceBeforeTheRecordIsFilledAndClearFiresNothing)
{
    TItemList list;
    int fired = 0;
    std::string captionSeen = "unset";
    list.OnChange = [&](TItemList& sender) {
        ++fired;
        EXPECT_EQ(&sender, &list);
        TItemRecord last;
        // The new record is already counted when the callback runs, so Count() - 1 is its index.
        sender.Get(sender.Count() - 1, last);
        captionSeen = last.Caption;
    };
    list.Add().Caption = "filled after";
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(captionSeen, "");
    list.Add();
    EXPECT_EQ(fired, 2);
    list.Clear();
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ItemList, DeriveExtension)
{
    // A dot counts only in the last part of the path, so the one in media.d gives nothing. The
    // last dot wins, letter case is kept, and a trailing dot is an extension by itself.
    const std::pair<const char*, const char*> cases[] = {
        {"clip.avi", ".avi"}, {"C:\\media.d\\clip", ""}, {"C:clip.MPG", ".MPG"}, {"a/b.c/d", ""},
        {"archive.tar.gz", ".gz"}, {"noext", ""}, {"", ""}, {"trailing.", "."},
    };
    for (const auto& [name, extension] : cases) EXPECT_EQ(DeriveExtension(name), extension) << name;
}

}  // namespace
}  // namespace show
