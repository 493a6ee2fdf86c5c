// Loading untrusted streams: cut short anywhere, absurd counts and lengths, and
// the rule that drops items whose full path names no file.
#include <gtest/gtest.h>

#include <filesystem>

#include "package/ComplementedCodec.h"
#include "package/ScreenSaverFile.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using test::AsBytes;
using test::FullPackage;
using test::TFullPackageOptions;
using test::TStreamBuilder;
using test::TTestItem;

TEST(PackageLoad, CutShortAnywhereKeepsWhatWasReadCompletely)
{
    TFullPackageOptions options;
    options.Media = {{1, "one", "a.jpg", ".jpg", 0, 1, 0, 0, 0}, {1, "two", "b.jpg", ".jpg", 0, 1, 0, 0, 0}};
    options.Music = {{0, "", "s.mp3", ".mp3", 0, 1, 0, 0, 0}};
    const std::string full = FullPackage(options);
    // Each offset is the first length at which the named part is complete: titleEnd after field 3,
    // fontEnd after field 11, fieldsEnd after field 63, where the item lists begin.
    const std::size_t titleEnd = test::OffsetAfterField(options, 3);
    const std::size_t fontEnd = test::OffsetAfterField(options, 11);
    const std::size_t fieldsEnd = test::OffsetAfterField(options, 63);

    int lastMediaCount = 0;
    // Each prefix of the package is loaded, from no bytes to all of them. LoadFrom reports only
    // whether the signature matched, so it is true from four bytes on, while IsCutShort stays true
    // until the last byte is there.
    for (std::size_t length = 0; length <= full.size(); ++length) {
        const std::string cut = full.substr(0, length);
        TSingleFile package;
        TMemorySource source(AsBytes(cut));
        const bool signatureMatched = package.LoadFrom(source);
        SCOPED_TRACE(length);
        EXPECT_EQ(signatureMatched, length >= 4);
        EXPECT_EQ(package.IsCutShort(), length < full.size());
        EXPECT_EQ(package.Title, length >= titleEnd ? "f3" : "");
        // The font's elements are kept one by one; its size is the fourth of five.
        EXPECT_EQ(package.CaptionFont.Size, length >= fontEnd - 4 ? 11 : 8);
        EXPECT_EQ(package.Reserved18, length >= fieldsEnd ? 63 : 0);
        EXPECT_GE(package.MediaList.Count(), lastMediaCount) << "items appear one by one, each complete";
        lastMediaCount = package.MediaList.Count();
        for (int i = 0; i < package.MediaList.Count(); ++i) {
            TItemRecord item;
            package.MediaList.Get(i, item);
            // Both stored media items have Size 1, so one listed before its size was read would
            // stand out.
            EXPECT_EQ(item.Size, 1);
        }
    }
    EXPECT_EQ(lastMediaCount, 2);
}

TEST(PackageLoad, AbsurdCountsAndLengthsEndWithTheBytes)
{
    TFullPackageOptions options;
    // Cuts the valid package after field 63, so each case can supply its own counts and items.
    const std::string fields = FullPackage(options).substr(0, test::OffsetAfterField(options, 63));
    TStreamBuilder twoItems;
    test::WriteItem(twoItems, {1, "", "a.jpg", ".jpg", 0, 1, 0, 0, 0}, true);
    test::WriteItem(twoItems, {1, "", "b.jpg", ".jpg", 0, 1, 0, 0, 0}, true);

    // The stored counts are only an upper limit: items are added until the bytes run out. In the
    // third case a single item claims a string of 0xFFFFFFFF characters and is dropped whole; in
    // the last a media count of 0 is followed by the music count and two items.
    struct {
        const char* Name;
        std::string Sections;
        int MediaCount;
        int MusicCount;
    } cases[] = {
        {"a billion media items, two present", TStreamBuilder().Int(1000000000).Bytes + twoItems.Bytes, 2, 0},
        {"negative counts", TStreamBuilder().Int(static_cast<std::uint32_t>(-3)).Int(static_cast<std::uint32_t>(-1)).Bytes, 0, 0},
        {"a string length of 4 GiB", TStreamBuilder().Int(1).Int(1).Plain(0xFFFFFFFF).Bytes, 0, 0},
        {"music count of int max", TStreamBuilder().Int(0).Int(0x7FFFFFFF).Bytes + twoItems.Bytes, 0, 2},
    };
    for (const auto& c : cases) {
        const std::string bytes = fields + c.Sections;
        TSingleFile package;
        TMemorySource source(AsBytes(bytes));
        ASSERT_TRUE(package.LoadFrom(source)) << c.Name;
        EXPECT_EQ(package.MediaList.Count(), c.MediaCount) << c.Name;
        EXPECT_EQ(package.MusicList.Count(), c.MusicCount) << c.Name;
    }
}

TEST(PackageLoad, TransitionCountOfABillionIsCutShort)
{
    TFullPackageOptions options;
    std::string bytes = FullPackage(options);
    // The reader takes whatever follows the count for transition entries, up to the end of the
    // bytes. The note and the later fields are used up that way, so Note keeps its reset value.
    bytes.replace(test::OffsetAfterField(options, 39), 4, TStreamBuilder().Int(1000000000).Bytes);
    TSingleFile package;
    TMemorySource source(AsBytes(bytes));
    ASSERT_TRUE(package.LoadFrom(source));
    EXPECT_TRUE(package.IsCutShort());
    EXPECT_EQ(package.Note, "");
    TTransitionStyles styles{};
    EXPECT_LE(package.GetTransitions(styles), 256);
    // What was kept can be written and read back consistently.
    const std::string saved = package.SaveToBytes();
    // A count that disagreed with the entries written would shift the later fields, and this
    // second load would end cut short or save different bytes.
    TSingleFile reloaded;
    TMemorySource again(AsBytes(saved));
    ASSERT_TRUE(reloaded.LoadFrom(again));
    EXPECT_FALSE(reloaded.IsCutShort());
    EXPECT_EQ(reloaded.SaveToBytes(), saved);
}

TEST(PackageLoad, ItemsWithAMissingFullPathAreDropped)
{
    test::TTempFolder folder;
    const std::string existing = folder.File("here.jpg");
    test::WriteBytes(existing, "x");
    const std::string missing = folder.File("gone.jpg");
    const std::string bracketed = folder.File("beach[1].jpg");  // brackets are plain characters in a name
    test::WriteBytes(bracketed, "x");
    // The same path with backslashes must find the file too, as a package can name files the
    // Windows way.
    std::string backslashed = existing;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');

    // Only position -1 makes loading look for the file; with 0, -2, -3 or -5 a missing one is
    // kept. The last name is taken literally: the folder holds .jpg files, yet none is called
    // "*.jpg".
    struct {
        std::int32_t Position;
        std::string FileName;
        bool Kept;
    } cases[] = {
        {-1, missing, false}, {-1, "", false},  {-1, existing, true}, {-1, backslashed, true},
        {-2, missing, true},  {-5, missing, true}, {0, missing, true}, {-3, missing, true},
        {-1, bracketed, true}, {-1, folder.File("*.jpg"), false},
    };
    TFullPackageOptions options;
    for (const auto& c : cases) options.Media.push_back({1, "", c.FileName, ".jpg", c.Position, 0, 0, 0, 0});
    options.Music = options.Media;
    const std::string bytes = FullPackage(options);
    TSingleFile package;
    TMemorySource source(AsBytes(bytes));
    ASSERT_TRUE(package.LoadFrom(source));

    for (const TItemList* list : {&package.MediaList, &package.MusicList}) {
        int index = 0;
        // Kept items stay in their order, so index moves on only for a case that is kept and ends
        // as the expected count. The name is compared as stored: its backslashes are not converted
        // in the list.
        for (const auto& c : cases) {
            if (!c.Kept) continue;
            TItemRecord item;
            list->Get(index++, item);
            EXPECT_EQ(item.FileName, c.FileName);
            EXPECT_EQ(item.Position, c.Position);
        }
        EXPECT_EQ(list->Count(), index);
    }
}

}  // namespace
}  // namespace show
