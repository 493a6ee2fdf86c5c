// Opening packages in containers and stand-alone files, and rewriting them.
#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>

#include "package/ScreenSaverFile.h"
#include "package/ShowRepackage.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

namespace fs = std::filesystem;
using test::FullPackage;
using test::ReadBytes;
using test::TStreamBuilder;
using test::WriteBytes;

// Eight bytes end a container: the stream's offset from the start of the file, then the signature.
// Both are stored raw, unlike the integers inside the stream.
std::string Trailer(std::uint32_t streamOffset) { return TStreamBuilder().Plain(streamOffset).Plain(0xFFEEFFEE).Bytes; }

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // The iterator gives entries in no fixed order, so they are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

class PackageFile : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so no test sees another's files.
    test::TTempFolder Folder;
};

TEST_F(PackageFile, OpenContainerFindsTheStreamThroughTheTrailer)
{
    const std::string executable(1000, '\x7f');
    const std::string media = "MEDIA";
    test::TFullPackageOptions options;
    options.Media = {{1, "", "m.jpg", ".jpg", 1000, 5, 0, 0, 0}};
    const std::string path = Folder.File("show");
    // Offset 1005 is the 1000 bytes of the executable plus the 5 of the media. The bytes between
    // stream and trailer show that the stream is found by its offset and need not touch the
    // trailer.
    WriteBytes(path, executable + media + FullPackage(options) + "junk between" + Trailer(1005));

    TSingleFile package;
    ASSERT_TRUE(package.OpenContainer(path));
    EXPECT_TRUE(package.IsOpen);
    EXPECT_EQ(package.FileName, path);
    EXPECT_EQ(package.Title, "f3");
    ASSERT_EQ(package.MediaList.Count(), 1);
    TMemoryStream memory;
    TItemRecord item;
    package.MediaList.Get(0, item);
    // Item positions count from the start of the container, not of the stream: the 5 bytes at 1000
    // are the media.
    ASSERT_TRUE(TScreenSaverFile::LoadToMemory(package.FileName, memory, item.Position, item.Size));
    EXPECT_EQ(memory.Data, media);

    package.Close();
    EXPECT_FALSE(package.IsOpen);
    EXPECT_EQ(package.FileName, "");
    EXPECT_EQ(package.Title, "");
}

TEST_F(PackageFile, OpenContainerFailures)
{
    // The result tells whether a trailer was found, not whether a package was read. In the fifth
    // case the trailer takes bytes 4 to 11 and its own signature sits at 8; read as a stream, the
    // raw 0xFFEEFFEE is inverted to 0x00110011. An offset past the end reads nothing, so the reset
    // signature stays.
    struct {
        const char* Name;
        std::optional<std::string> Content;  // nullopt: no file
        bool Result;
        bool StreamKept;
        std::uint32_t Signature;
    } cases[] = {
        {"missing file", std::nullopt, false, false, 0xFFEEFFEE},
        {"nothing appended", std::string(100, 'x'), false, true, 0xFFEEFFEE},
        {"shorter than a trailer", std::string("\xEE\xFF\xEE\xFF", 4), false, true, 0xFFEEFFEE},
        {"offset past the end", std::string(10, 'x') + Trailer(0x7FFFFFFF), true, true, 0xFFEEFFEE},
        {"offset at the trailer signature", std::string(4, 'x') + Trailer(8), true, true, 0x00110011},
        {"wrong stream signature", TStreamBuilder().Plain(0xFFEEFFEE).Bytes + Trailer(0), true, true, 0x00110011},
    };
    for (const auto& c : cases) {
        const std::string path = Folder.File(c.Name);
        if (c.Content) WriteBytes(path, *c.Content);
        TSingleFile package;
        EXPECT_EQ(package.OpenContainer(path), c.Result) << c.Name;
        EXPECT_EQ(package.IsOpen, c.Result) << c.Name;
        EXPECT_EQ(package.Stream != nullptr, c.StreamKept) << c.Name;
        EXPECT_EQ(package.FileName, path) << c.Name;
        EXPECT_EQ(package.Signature, c.Signature) << c.Name;
        EXPECT_EQ(package.ImageInterval, 15) << c.Name;
        EXPECT_EQ(package.MediaList.Count(), 0) << c.Name;
    }
}

TEST_F(PackageFile, RewriteWritesTheStreamAloneAtomicallyAndKeepsTheMode)
{
    const std::string path = Folder.File("show.pkg");
    WriteBytes(path, FullPackage() + std::string(5000, 'e'));  // trailing bytes go with the rewrite
    ::chmod(path.c_str(), 0640);

    TSingleFile package;
    ASSERT_TRUE(package.OpenFile(path, true));
    package.SetImageInterval(42);
    package.Title = "New title";
    ASSERT_TRUE(package.Rewrite());

    EXPECT_EQ(ReadBytes(path), package.SaveToBytes());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(FolderEntries(Folder.Path()), std::vector<std::string>{"show.pkg"}) << "no temporary file left";

    TSingleFile reopened;
    ASSERT_TRUE(reopened.OpenFile(path, false));
    EXPECT_EQ(reopened.ImageInterval, 42);
    EXPECT_EQ(reopened.Title, "New title");
    EXPECT_EQ(reopened.Note, "f42");

    // The rewritten file stays open for writing: a second OK works too.
    package.SetImageInterval(43);
    ASSERT_TRUE(package.Rewrite());
    TSingleFile third;
    ASSERT_TRUE(third.OpenFile(path, false));
    EXPECT_EQ(third.ImageInterval, 43);
}

TEST_F(PackageFile, RewriteRefusesReadOnlyStreamsAndLeavesTheFile)
{
    const std::string container = Folder.File("show");
    const std::string containerBytes = std::string(64, 'p') + FullPackage() + Trailer(64);
    WriteBytes(container, containerBytes);
    const std::string packageFile = Folder.File("show.pkg");
    WriteBytes(packageFile, FullPackage());

    TSingleFile fromContainer;
    ASSERT_TRUE(fromContainer.OpenContainer(container));
    // The change makes sure that a write, if one took place, would alter the file and be noticed
    // below.
    fromContainer.SetImageInterval(99);
    EXPECT_THROW(fromContainer.Rewrite(), std::system_error);
    EXPECT_EQ(ReadBytes(container), containerBytes);

    TSingleFile readOnly;
    ASSERT_TRUE(readOnly.OpenFile(packageFile, false));
    readOnly.SetImageInterval(99);
    EXPECT_THROW(readOnly.Rewrite(), std::system_error);
    EXPECT_EQ(ReadBytes(packageFile), FullPackage());

    // With no file opened there is nothing to rewrite: the call returns false, whereas a stream
    // opened read-only makes it throw.
    TSingleFile closed;
    EXPECT_FALSE(closed.Rewrite());
}

TEST_F(PackageFile, RewriteThatCannotWriteLeavesTheOldFileWhole)
{
    const std::string path = Folder.File("show.pkg");
    WriteBytes(path, FullPackage());
    TSingleFile package;
    ASSERT_TRUE(package.OpenFile(path, true));
    package.Note = std::string(200, 'n');

    // A file size limit below the package's size makes the write fail like a full disk.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the limit; with the signal ignored,
    // the write fails with an error that Rewrite can report.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // Only the soft limit goes down. Lowering the hard limit too could not be undone without
    // privileges, and later tests in this process would keep it.
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // EXPECT and not ASSERT: a fatal failure here would leave the test before the limit and the
    // signal handler, which hold for the whole process, are restored.
    EXPECT_THROW(package.Rewrite(), std::system_error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    // The failure must leave the old bytes and no half-written temporary file.
    EXPECT_EQ(ReadBytes(path), FullPackage());
    EXPECT_EQ(FolderEntries(Folder.Path()), std::vector<std::string>{"show.pkg"});
}

TEST_F(PackageFile, RewriteThroughASymbolicLinkReplacesTheFileItPointsAt)
{
    const std::string real = Folder.File("real.pkg");
    const std::string link = Folder.File("link.pkg");
    WriteBytes(real, FullPackage());
    fs::create_symlink(real, link);
    TSingleFile package;
    ASSERT_TRUE(package.OpenFile(link, true));
    package.SetImageInterval(7);
    ASSERT_TRUE(package.Rewrite());
    // A rename onto the link's own path would have replaced the link by a regular file and left
    // the target with its old content.
    EXPECT_TRUE(fs::is_symlink(link));
    TSingleFile reopened;
    ASSERT_TRUE(reopened.OpenFile(real, false));
    EXPECT_EQ(reopened.ImageInterval, 7);
}

TEST_F(PackageFile, ANewPackageGoesAfterMediaThatFollowTheOldOne)
{
    // player, old stream, then media that the package points at, then the trailer
    const std::string media = "MEDIA-AFTER-THE-STREAM";
    test::TFullPackageOptions options;
    options.Media = {{1, "", "m.jpg", ".jpg", 0, static_cast<std::int32_t>(media.size()), 0, 0, 0}};
    // The position is a four-byte integer whatever its value, so the package can be measured first
    // and the position set afterwards: 10 bytes of player plus the stream's size.
    options.Media[0].Position = static_cast<std::int32_t>(10 + FullPackage(options).size());  // the size does not depend on it
    const std::string path = Folder.File("show");
    WriteBytes(path, std::string(10, 'p') + FullPackage(options) + media + Trailer(10));
    ::chmod(path.c_str(), 0755);

    TSingleFile package;
    ASSERT_TRUE(package.OpenContainer(path));
    package.SetImageInterval(77);
    // The item still points at its old position, so the new stream may neither overwrite nor move
    // the media: it has to go behind them, and the trailer has to name its new offset.
    ReplacePackageInShow(path, package);

    TSingleFile reopened;
    ASSERT_TRUE(reopened.OpenContainer(path));
    EXPECT_EQ(reopened.ImageInterval, 77);
    TItemRecord item;
    reopened.MediaList.Get(0, item);
    TMemoryStream memory;
    ASSERT_TRUE(TScreenSaverFile::LoadToMemory(path, memory, item.Position, item.Size));
    EXPECT_EQ(memory.Data, media) << "the media after the old stream are kept";
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0755));
    // A missing file is a system error; a file without a trailer is reported as
    // std::runtime_error, from which std::system_error derives.
    EXPECT_THROW(ReplacePackageInShow(Folder.File("none"), package), std::system_error);
    WriteBytes(Folder.File("plain"), "no trailer here");
    EXPECT_THROW(ReplacePackageInShow(Folder.File("plain"), package), std::runtime_error);
}

TEST_F(PackageFile, OpenFileOnAMissingFileOrFolder)
{
    TSingleFile package;
    EXPECT_FALSE(package.OpenFile(Folder.File("none.pkg"), true));
    // The name is stored even when opening fails.
    EXPECT_EQ(package.FileName, Folder.File("none.pkg"));
    EXPECT_FALSE(package.OpenFile(Folder.Path().string(), true)) << "a folder cannot be opened for writing";
    EXPECT_EQ(package.Stream, nullptr);
    EXPECT_FALSE(package.IsOpen);
}

TEST_F(PackageFile, SaveWritesAtTheStreamPosition)
{
    const std::string path = Folder.File("show.pkg");
    WriteBytes(path, "HEAD");
    TSingleFile package;
    ASSERT_TRUE(package.OpenFile(path, true));  // "HEAD" is no package: reset values stay
    package.Stream->Position = 4;
    package.Title = "x";
    package.Save();
    // Save writes from the stream's current position and leaves the four bytes in front alone,
    // where Rewrite would replace the whole file.
    EXPECT_EQ(ReadBytes(path), "HEAD" + package.SaveToBytes());
}

}  // namespace
}  // namespace show
