// FileFound, GetTempFolder, OpenWebAddress's address rule, the show-folder helpers,
// and the path rules for names that come from a package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "package/PackageText.h"
#include "platform/FileSystem.h"
#include "platform/OpenWebAddress.h"
#include "platform/ShowFolders.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

// Checks file lookup, folder and path building, web address filtering and package text decoding,
// mostly with tables of input and expected output. Tests that need real files create them in a
// temporary folder of their own, while the others work on strings alone. One test changes TMPDIR,
// which the whole process shares, and puts it back before it ends.
TEST(SharedFunctions, FileFound)
{
    test::TTempFolder folder;
    test::WriteBytes(folder.File("photo.jpg"), "x");
    // Read as a pattern, this name would match beach1.jpg and not itself, so finding it proves the
    // literal reading.
    test::WriteBytes(folder.File("beach[1].jpg"), "x");
    std::filesystem::create_directory(folder.File("sub"));
    std::filesystem::create_directory(folder.File("holiday[2024]"));
    // Names are taken literally: patterns match nothing (a stored name such as
    // "/*/*/*/*.jpg" would otherwise walk the whole file system).
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {folder.File("photo.jpg"), true},
        {folder.File("sub"), true},
        {folder.File("missing.jpg"), false},
        {folder.File("*.jpg"), false},
        {folder.File("p?oto.*"), false},
        {folder.File("[ps]ub"), false},
        {folder.File("beach[1].jpg"), true},
        {folder.File("holiday[2024]"), true},
        {"/*/*/*/*/*/*/*/*.jpg", false},
    };
    for (const auto& [path, found] : cases) EXPECT_EQ(FileFound(path), found) << path;
}

TEST(SharedFunctions, GetTempFolderDropsTheTrailingSeparator)
{
    test::TTempFolder folder;
    const char* old = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the text old points to. Afterwards old only tells
    // whether the variable was set at all, so an unset one is not restored as empty.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", (folder.Path().string() + "/").c_str(), 1);
    // Not an ASSERT, since that would leave the test before TMPDIR is restored.
    EXPECT_EQ(GetTempFolder(), folder.Path().string());
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_NE(GetTempFolder().back(), '/');
}

TEST(SharedFunctions, OnlyWebAndMailAddressesAreOpened)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.com/show", "http://example.com/show"},
        {"https://example.com", "https://example.com"},
        {"HTTPS://Example.com", "https://example.com"},
        {"www.example.com", "http://www.example.com"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"  https://example.com  ", "https://example.com"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com", ""},
        {"C:\\Windows\\calc.exe", ""},
        {"smb://server/share", ""},
    };
    for (const auto& [address, url] : cases) EXPECT_EQ(OpenableWebAddress(address), url) << address;
}

// Cuts at the last slash, but keeps the slash when the folder is the root. A name without a slash
// has no folder and gives an empty string.
TEST(SharedFunctions, ExeFolderOf)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/show", "/"}, {"/home/me/shows/show", "/home/me/shows"}, {"/a/b/", "/a/b"}, {"show", ""},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(ExeFolderOf(path), folder) << path;
}

TEST(SharedFunctions, ExeRelativePathReadsBackslashesAsSeparators)
{
    EXPECT_EQ(ExeRelativePath("/shows", "media\\a.jpg"), "/shows/media/a.jpg");
    EXPECT_EQ(ExeRelativePath("/", "a.jpg"), "/a.jpg");
}

// Keeps what follows the last slash, backslash or drive colon. If that leaves nothing, or only .
// or .., the name becomes media, so the result can always serve as a file name.
TEST(PackagePaths, PlainFileNameNeverLeavesTheFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", "photo.jpg"},       {"C:\\shows\\clip.avi", "clip.avi"}, {"../../etc/passwd", "passwd"},
        {"..\\..\\x.mp3", "x.mp3"},        {"..", "media"},                     {".", "media"},
        {"", "media"},                     {"folder/", "media"},                {"C:clip.mpg", "clip.mpg"},
        {"/absolute/path/song.mp3", "song.mp3"},
    };
    for (const auto& [stored, plain] : cases) EXPECT_EQ(PlainFileName(stored), plain) << stored;
}

TEST(PackagePaths, PrivateFolderIsOwnerOnlyAndGoesWithItsContent)
{
    test::TTempFolder parent;
    // Outlives the folder object, so the path can still be checked after the inner block has
    // destroyed it.
    std::string path;
    {
        TPrivateFolder folder(parent.Path().string());
        path = folder.Path();
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type but keeps the set-id and sticky bits, so those must be
        // clear as well.
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(folder.CopyPath("..\\evil/../clip.avi"), path + "/clip.avi");
        // Leaves a file inside, so the removal has to cope with a folder that is not empty.
        test::WriteBytes(folder.CopyPath("clip.avi"), "data");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// One invalid sequence switches the whole string to Windows-1252. The lone byte E9 becomes C3 A9,
// and 81, which has no character there, becomes the control code U+0081.
TEST(PackageText, DecodesUtf8AsItIsAndElseWindows1252)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80 \x99", "\xE2\x82\xAC \xE2\x84\xA2"},
        {"\xC3", "\xC3\x83"},                   // a lone lead byte is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // an encoded surrogate is not UTF-8
        {"\x81", "\xC2\x81"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(DecodePackageText(bytes), text);
}

}  // namespace
}  // namespace show
