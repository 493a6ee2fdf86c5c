// Where media are (the one rule from location codes to a file or an embedded
// range), reading ranges in place, and copying them into files and into memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "package/MediaSource.h"
#include "package/ScreenSaverFile.h"
#include "package/ShowFileKind.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Checks how media are located and read: ResolveMedia turns a stored name, position and size into
// a TMediaSource, and ReadMedia or TMediaReader then fetches the bytes. The static
// TScreenSaverFile functions copy a range straight from a container into a file or a memory
// stream. The fixture gives these tests a 200-byte container in a temporary folder, and one shared
// table of ranges holds the copying and reading functions to the same limits. EmbeddedRanges is
// tested on a package built in memory.
class EmbeddedMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each byte equals its own offset, so a copy that starts one byte off is noticed. The
        // first byte is zero, which would cut short any handling as a C string.
        for (int i = 0; i < 200; ++i) Content.push_back(static_cast<char>(i));
        Container = Folder.File("container");
        WriteBytes(Container, Content);
    }

    test::TTempFolder Folder;
    std::string Content;
    std::string Container;
};

// Fits says whether the range lies wholly inside the 200 bytes of the fixture's container.
struct TRangeCase {
    std::int32_t Offset;
    std::int32_t Length;
    bool Fits;
};
// 195 + 10 = 205 runs past the end. An empty range may start at 200, right behind the last byte,
// but not at 201. The last pair adds up to 4294967294, which wraps to -2 in 32 signed bits, so a
// sum taken in that width would seem to fit.
constexpr TRangeCase RangeCases[] = {
    {100, 10, true}, {195, 10, false}, {0, 200, true}, {0, 201, false}, {200, 0, true},
    {0, 0, true},    {-1, 10, false},  {10, -1, false}, {201, 0, false}, {0x7FFFFFFF, 0x7FFFFFFF, false},
};

TEST_F(EmbeddedMedia, ExtractToFileCopiesExactlyTheRange)
{
    for (const TRangeCase& c : RangeCases) {
        const std::string target = Folder.File("copy");
        WriteBytes(target, std::string(500, 'o'));  // an older, longer copy is replaced
        const std::string result = TScreenSaverFile::ExtractToFile(Container, target, c.Offset, c.Length);
        SCOPED_TRACE(std::to_string(c.Offset) + "+" + std::to_string(c.Length));
        // A range that does not fit is reported by an empty name, not by an exception; those are
        // kept for files that cannot be opened or created.
        EXPECT_EQ(result, c.Fits ? target : "");
        if (c.Fits) EXPECT_EQ(ReadBytes(target), Content.substr(static_cast<std::size_t>(c.Offset), static_cast<std::size_t>(c.Length)));
        else EXPECT_EQ(ReadBytes(target), "") << "nothing of the old copy stays";
    }
}

TEST_F(EmbeddedMedia, LoadToMemoryReplacesTheWholeStream)
{
    for (const TRangeCase& c : RangeCases) {
        // Longer than any range in the table and with a position in the middle, so leftover bytes
        // or an old position would show.
        TMemoryStream memory{std::string(300, 'z'), 17};
        const bool loaded = TScreenSaverFile::LoadToMemory(Container, memory, c.Offset, c.Length);
        SCOPED_TRACE(std::to_string(c.Offset) + "+" + std::to_string(c.Length));
        EXPECT_EQ(loaded, c.Fits);
        if (c.Fits) {
            EXPECT_EQ(memory.Data, Content.substr(static_cast<std::size_t>(c.Offset), static_cast<std::size_t>(c.Length)));
            // The position is left behind the last byte loaded, not at the start.
            EXPECT_EQ(memory.Position, memory.Data.size());
        }
    }
}

TEST_F(EmbeddedMedia, AMissingContainerOrAnUncreatableTargetIsAnError)
{
    TMemoryStream memory;
    EXPECT_THROW(TScreenSaverFile::ExtractToFile(Folder.File("none"), Folder.File("copy"), 0, 1), std::system_error);
    EXPECT_THROW(TScreenSaverFile::LoadToMemory(Folder.File("none"), memory, 0, 1), std::system_error);
    // Missing parent folders are not created for the target.
    EXPECT_THROW(TScreenSaverFile::ExtractToFile(Container, Folder.File("no/such/folder/copy"), 0, 1), std::system_error);
}

TEST_F(EmbeddedMedia, ATargetThatIsASymbolicLinkIsReplacedNotFollowed)
{
    const std::string victim = Folder.File("victim");
    WriteBytes(victim, "precious");
    const std::string target = Folder.File("copy");
    std::filesystem::create_symlink(victim, target);
    // Written through the link, the three bytes would land in victim. The link itself has to give
    // way to a regular file.
    EXPECT_EQ(TScreenSaverFile::ExtractToFile(Container, target, 0, 3), target);
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
}

TEST_F(EmbeddedMedia, ExtractsAcrossFileSystems)
{
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat tmp {}, shm {};
    // Renames and some copying calls of the system fail between file systems, so this route needs
    // a test of its own. Equal device numbers would mean that nothing is crossed, hence the skip.
    if (::stat(Folder.Path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system to copy to";
    // The process id keeps test runs that go on at the same time from sharing a target. The file
    // lies outside the temporary folder and is therefore removed by hand.
    const std::string target = "/dev/shm/showtest-extract-" + std::to_string(::getpid());
    EXPECT_EQ(TScreenSaverFile::ExtractToFile(Container, target, 50, 100), target);
    EXPECT_EQ(ReadBytes(target), Content.substr(50, 100));
    std::filesystem::remove(target);
}

TEST(MediaSource, EveryCallerResolvesLocationCodesByOneRule)
{
    const TMediaFolders folders{"/shows/holiday", "/shows"};
    // A position of zero or more is an offset into the container; -3 and below name no place at
    // all. The size of -3 still resolves as embedded, because resolving does not check ranges.
    // That is left to the readers, which refuse a negative length.
    const struct {
        const char* Name;
        std::int32_t Position, Size;
        TMediaPlace Place;
        const char* Path;
    } cases[] = {
        {"C:\\pics\\a.jpg", LocationFullPath, 0, TMediaPlace::File, "C:/pics/a.jpg"},
        {"/srv/b.png", LocationPathKept, 0, TMediaPlace::File, "/srv/b.png"},
        {"media\\c.jpg", LocationExeRelative, 0, TMediaPlace::File, "/shows/media/c.jpg"},
        {"d.jpg", 0, 10, TMediaPlace::Embedded, "/shows/holiday"},
        {"e.jpg", 4096, -3, TMediaPlace::Embedded, "/shows/holiday"},
        {"f.jpg", -3, 10, TMediaPlace::Nowhere, ""},
        {"g.jpg", -4, 10, TMediaPlace::Nowhere, ""},
        {"h.jpg", INT32_MIN, 10, TMediaPlace::Nowhere, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TItemRecord item;
        item.FileName = c.Name;
        item.Position = c.Position;
        item.Size = c.Size;
        const TMediaSource source = ResolveMedia(item, folders);
        EXPECT_EQ(source.Place, c.Place);
        EXPECT_EQ(source.Path, c.Path);
        // The stored name keeps its backslashes; only Path is converted to forward slashes.
        EXPECT_EQ(source.StoredName, c.Name);
        if (c.Place == TMediaPlace::Embedded) {
            EXPECT_EQ(source.Offset, c.Position);
            EXPECT_EQ(source.Length, c.Size);
        }
        EXPECT_EQ(source, ResolveMedia(c.Name, c.Position, c.Size, folders)) << "items and named pictures alike";
    }
}

TEST(MediaSource, LowerExtension)
{
    // What counts is the last dot after the last separator, and both slashes separate: the dot in
    // "dir.d\name" belongs to the folder, so there is no extension. The result comes without its
    // dot, and a trailing dot gives an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"A.JPG", "jpg"}, {"x.tar.Gz", "gz"}, {"noext", ""}, {"dir.d\\name", ""}, {"a/b.c/d", ""},
        {"C:name.Png", "png"}, {"trailing.", ""}, {"", ""},
    };
    for (const auto& [name, extension] : cases) EXPECT_EQ(LowerExtension(name), extension) << name;
}

TEST_F(EmbeddedMedia, AReaderStaysInsideItsRange)
{
    for (const TRangeCase& c : RangeCases) {
        SCOPED_TRACE(std::to_string(c.Offset) + "+" + std::to_string(c.Length));
        // Built by hand instead of through ResolveMedia, so the range reaches the readers exactly
        // as the table has it.
        const TMediaSource source{TMediaPlace::Embedded, Container, c.Offset, c.Length, "x.jpg"};
        std::string bytes;
        EXPECT_EQ(ReadMedia(source, bytes), c.Fits);
        if (!c.Fits) {
            // The constructor itself checks the range, so a reader that exists has a valid one.
            // ReadMedia reports the same failure by returning false.
            EXPECT_THROW(TMediaReader{source}, std::system_error);
            continue;
        }
        const auto expected = Content.substr(static_cast<std::size_t>(c.Offset), static_cast<std::size_t>(c.Length));
        EXPECT_EQ(bytes, expected);
        const TMediaReader reader(source);
        EXPECT_EQ(reader.Size(), expected.size());
        char buffer[64];
        // Starts up to five bytes before the end and asks for 64. For 100+10 the read starts at 5
        // and must return 5 bytes, although the container goes on for another 90. For an empty
        // range the start is held at 0 and nothing is returned.
        const std::int64_t tailStart = std::max<std::int64_t>(0, static_cast<std::int64_t>(expected.size()) - 5);
        const std::int64_t got = reader.ReadAt(static_cast<std::uint64_t>(tailStart), buffer);
        ASSERT_EQ(got, static_cast<std::int64_t>(expected.size()) - tailStart) << "a read ends with the range";
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), expected.substr(static_cast<std::size_t>(tailStart)));
        // Reading at the very end gives zero bytes, not an error.
        EXPECT_EQ(reader.ReadAt(expected.size(), buffer), 0);
    }
}

TEST_F(EmbeddedMedia, FilesAreReadWholeAndWhatNamesNothingIsNotRead)
{
    std::string bytes = "stale";
    // Offset and length are both 0 and yet all 200 bytes arrive: for a plain file the range is
    // ignored. The old text shows that the result is replaced, not appended to.
    EXPECT_TRUE(ReadMedia({TMediaPlace::File, Container, 0, 0, "c"}, bytes));
    EXPECT_EQ(bytes, Content);
    // The last source has a readable path and a range that fits, so it can only be refused because
    // of its Place.
    const TMediaSource failing[] = {
        {TMediaPlace::File, Folder.File("missing.jpg"), 0, 0, "missing.jpg"},
        {TMediaPlace::Embedded, Folder.File("missing"), 0, 1, "x.jpg"},
        {TMediaPlace::Nowhere, Container, 0, 10, "x.jpg"},
    };
    for (const TMediaSource& source : failing) {
        EXPECT_FALSE(ReadMedia(source, bytes)) << source.Path;
        EXPECT_TRUE(bytes.empty());
    }
    // A source without a place is a wrong argument, so the exception differs from the
    // std::system_error for ranges that do not fit.
    EXPECT_THROW(TMediaReader{failing[2]}, std::invalid_argument);
}

TEST_F(EmbeddedMedia, FifosAndDevicesAreNeverRead)
{
    const std::string pipe = Folder.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never ends.
    // Either would hang a reader that did not look at the file type first.
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        std::string bytes;
        EXPECT_FALSE(ReadMedia({TMediaPlace::File, path, 0, 0, "x.jpg"}, bytes));
        // std::system_error derives from std::runtime_error, so either type passes here.
        EXPECT_THROW(TMediaReader({TMediaPlace::Embedded, path, 0, 1, "x.jpg"}), std::runtime_error);
        TMemoryStream memory;
        EXPECT_THROW(TScreenSaverFile::LoadToMemory(path, memory, 0, 1), std::runtime_error);
        EXPECT_THROW(DetectShowFile(path), std::runtime_error);
        TSingleFile package;
        // The package's own open functions report the refusal by returning false, where
        // DetectShowFile throws.
        EXPECT_FALSE(package.OpenContainer(path));
        EXPECT_FALSE(package.OpenFile(path, false));
    }
}

TEST(MediaSource, EmbeddedRangesWalkBothListsAndTheNamedPictures)
{
    TSingleFile package;
    // Add() hands back the new record in the list, which is filled in place.
    const auto add = [](TItemList& list, const char* name, std::int32_t position, std::int32_t size) {
        TItemRecord& item = list.Add();
        item.FileName = name;
        item.Position = position;
        item.Size = size;
    };
    add(package.MediaList, "a.jpg", 0, 10);
    add(package.MediaList, "/pics/b.jpg", LocationFullPath, 0);
    add(package.MediaList, "c.avi", 10, 20);
    add(package.MusicList, "d.mp3", 30, 5);
    package.BackgroundImage = "bg.png";
    package.BackgroundImagePosition = 35;
    package.BackgroundImageSize = 7;
    package.LogoImage = "";  // an unnamed banner has no range, whatever its position says
    package.LogoImagePosition = 50;
    package.LogoImageSize = 3;
    // The order is fixed: media, music, then the background. Items stored by path are left out but
    // still count in the index, so c.avi is labelled MediaList[2] and not MediaList[1].
    const std::vector<TEmbeddedRange> ranges = EmbeddedRanges(package);
    std::vector<std::string> labels;
    for (const TEmbeddedRange& range : ranges) labels.push_back(range.Label + ":" + range.Name + "@" + std::to_string(range.Position) + "+" + std::to_string(range.Size));
    EXPECT_EQ(labels, (std::vector<std::string>{"MediaList[0]:a.jpg@0+10", "MediaList[2]:c.avi@10+20",
                                               "MusicList[0]:d.mp3@30+5", "BackgroundImage:bg.png@35+7"}));
    package.LogoImage = "logo.jpg";
    package.LogoImagePosition = LocationExeRelative;
    EXPECT_EQ(EmbeddedRanges(package).size(), 4u) << "a banner by path has no range";
    package.LogoImagePosition = 50;
    // With a name and an offset the banner gets its range, placed after the background's.
    EXPECT_EQ(EmbeddedRanges(package).back().Label, "LogoImage");
}

}  // namespace
}  // namespace show
