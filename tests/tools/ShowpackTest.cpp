// showpack end to end: building shows from manifests, reading them back,
// extracting and exporting, and refusing bad manifests without writing anything.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <sys/mount.h>
#include <sys/stat.h>

#include "package/ScreenSaverFile.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

namespace fs = std::filesystem;
using TJson = nlohmann::ordered_json;
using test::ReadBytes;
using test::WriteBytes;

using TRun = test::TRunResult;

// The program's path goes first, as its argv[0]. Besides showpack itself this also starts the
// shows it built, to see that they still run as the player.
TRun RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> command{program};
    command.insert(command.end(), args.begin(), args.end());
    return test::RunToEnd(command);
}

// The order counts: the build test compares it, followed by four more keys, with the key order of
// `info --json`. The README test looks up the same names in the key table, so a field added to the
// format has to be added here in its place.
const char* const FieldNames[] = {
    "Signature", "Version", "Title", "AuthorName", "CopyrightText", "WebSite", "EMail", "DisableMouse",
    "DisableKeyPress", "CaptionLocation", "CaptionFont", "MediaPlayOrder", "ImageInterval", "ImageEnlargeFit",
    "ImageTile", "ImageRandomPosition", "MovieDisplaySize", "MovieRandomPosition", "MovieMute", "FlashDisplaySize",
    "FlashRandomPosition", "AutoFlip", "FlashAllowMouse", "MusicPlayOrder", "MusicInterval", "MusicRandomOne",
    "MusicMute", "BackgroundStyle", "BackgroundSolidColor", "Reserved1", "GradientStartColor", "GradientEndColor",
    "GradientDirection", "BackgroundImage", "BackgroundImagePosition", "BackgroundImageSize", "BackgroundImageMode",
    "Reserved2", "TransitionOrder", "TransitionCount", "TransitionStyles", "Note", "LogoImage", "Reserved3",
    "Reserved4", "Reserved5", "Reserved6", "Reserved7", "ShowOptionTab", "ShowLogo", "Reserved8", "Reserved9",
    "Reserved10", "Reserved11", "Reserved12", "Reserved13", "LogoImageSize", "LogoImagePosition", "Reserved14",
    "Reserved15", "Reserved16", "Reserved17", "Reserved18",
};

// The test framework makes a new fixture object for each test, so each one starts with its own
// folder, player and media and may overwrite them freely.
class Showpack : public ::testing::Test {
protected:
    void SetUp() override
    {
        Player = test::WriteStandInPlayer(Folder.File("player"));
        fs::create_directory(Folder.File("media"));
        // Byte i is (7 * i + first letter) mod 256: a.jpg starts 97, 104, 111. The first letter
        // shifts the pattern, so most files differ from byte 0 on; b.swf and bg.png share a letter
        // and differ in length alone, 500 against 800.
        for (const auto& [name, size] : {std::pair{"a.jpg", 3000}, {"b.swf", 500}, {"c.mpg", 7000}, {"song.mp3", 1234},
                                         {"bg.png", 800}, {"logo.bmp", 600}}) {
            std::string bytes;
            for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((i * 7 + name[0]) & 0xFF));
            WriteBytes(Folder.File(std::string("media/") + name), bytes);
        }
    }

    // The trailing underscore is needed because a member function cannot carry the name of its
    // class.
    TRun Showpack_(const std::vector<std::string>& args) { return RunProgram(SHOWPACK_PATH, args); }

    // The file lands in the top of Folder, and paths such as "media/a.jpg" are looked up from the
    // manifest's own folder. A second call with the same name replaces the first manifest, so
    // manifests that must exist together need different names.
    std::string WriteManifest(const TJson& manifest, const std::string& name = "show.json")
    {
        const std::string path = Folder.File(name);
        WriteBytes(path, manifest.dump(2));
        return path;
    }

    // Mixes the ways to store an item: embedded (no "Store"), "path", "relative" and "path-kept".
    // a.jpg is named twice to show sharing, clips/x.rm and /nowhere/x.mp3 do not exist, and
    // TransitionCount and the font's Charset are left out so that build has to fill them in.
    TJson SampleManifest() const
    {
        return TJson::parse(R"({
          "Title": "Holiday ✓", "AuthorName": "Me", "ImageInterval": 3, "DisableMouse": 1, "CaptionLocation": 5,
          "CaptionFont": {"Name": "DejaVu Sans", "Color": 255, "Size": 20, "Style": 3},
          "BackgroundStyle": 1, "GradientStartColor": 16711680, "GradientDirection": 2,
          "TransitionOrder": 1, "TransitionStyles": [5, 17, 127], "ShowLogo": 1, "Reserved17": 12,
          "BackgroundImageFile": "media/bg.png", "LogoImageFile": "media/logo.bmp",
          "MediaList": [
            {"Kind": 1, "Caption": "First", "File": "media/a.jpg"},
            {"Kind": 2, "File": "media/b.swf", "Width": 550, "Height": 400},
            {"Kind": 3, "File": "media/c.mpg", "Store": "path"},
            {"Kind": 4, "File": "clips/x.rm", "Store": "relative"},
            {"Kind": 1, "Caption": "Again", "File": "media/a.jpg", "Reserved": -4}
          ],
          "MusicList": [{"File": "media/song.mp3"}, {"File": "/nowhere/x.mp3", "Store": "path-kept"}]
        })");
    }

    // Uses EXPECT, since ASSERT cannot be used in a function that returns a value. If the output
    // is not JSON, parse throws and the test fails there. The show must be readable as a show or
    // package, because other files give status 3.
    TJson InfoJson(const std::string& show)
    {
        const TRun info = Showpack_({"info", show, "--json"});
        EXPECT_EQ(info.ExitCode, 0) << info.Err;
        return TJson::parse(info.Out);
    }

    test::TTempFolder Folder;
    std::string Player;
};

TEST_F(Showpack, BuildsAShowThatInfoListsWithTheFieldNames)
{
    const std::string show = Folder.File("show");
    const TRun build = Showpack_({"build", WriteManifest(SampleManifest()), "-o", show, "--player", Player});
    ASSERT_EQ(build.ExitCode, 0) << build.Err;
    // Adding owner_exec to the permissions changes nothing exactly when the bit is already set, so
    // equality means the show is executable.
    EXPECT_TRUE(fs::status(show).permissions() == (fs::status(show).permissions() | fs::perms::owner_exec));
    EXPECT_EQ(RunProgram(show, {}).ExitCode, 7) << "the show runs as the player it was built from";

    const TJson info = InfoJson(show);
    // TJson keeps keys in the order they were printed, so comparing the vectors checks the order
    // as well as the presence of each key.
    std::vector<std::string> keys;
    for (const auto& [key, value] : info.items()) keys.push_back(key);
    std::vector<std::string> expected(std::begin(FieldNames), std::end(FieldNames));
    for (const char* extra : {"MediaList", "MusicList", "IsOpen", "FileName"}) expected.push_back(extra);
    EXPECT_EQ(keys, expected);

    EXPECT_EQ(info["Signature"], 0xFFEEFFEEu);
    EXPECT_EQ(info["Version"], 0x10001);
    EXPECT_EQ(info["Title"], "Holiday ✓");
    EXPECT_EQ(info["ImageInterval"], 3);
    // The manifest gave no Charset; 1 is what build put in. The other four values come back as
    // given.
    EXPECT_EQ(info["CaptionFont"], TJson::parse(R"({"Name":"DejaVu Sans","Color":255,"Charset":1,"Size":20,"Style":3})"));
    // Derived from the list: three styles, 5, 17 and 127, give a count of 3.
    EXPECT_EQ(info["TransitionCount"], 3);
    EXPECT_EQ(info["TransitionStyles"], TJson::parse("[5,17,127]"));
    // An embedded picture has a real offset, and that is above 0 because the player's bytes come
    // first in the show.
    EXPECT_EQ(info["LogoImagePosition"].get<int>() > 0, true);
    EXPECT_EQ(info["Reserved17"], 12);
    EXPECT_EQ(info["IsOpen"], true);
    EXPECT_EQ(info["FileName"], show);
    EXPECT_EQ(info["MusicList"][0]["Kind"], 0);
    // Items that are not embedded carry a negative code in place of an offset: -5 for "path-kept",
    // and below -1 for "path" and -2 for "relative". Code that reads the bytes at Position must
    // rule these out first.
    EXPECT_EQ(info["MusicList"][1]["Position"], -5);

    const TJson& media = info["MediaList"];
    ASSERT_EQ(media.size(), 5u);
    // The printed order of an item's keys, checked against the first medium.
    const std::string itemKeys[] = {"Kind", "Caption", "FileName", "Extension", "Position", "Size", "Width", "Height", "Reserved"};
    std::size_t k = 0;
    for (const auto& [key, value] : media[0].items()) EXPECT_EQ(key, itemKeys[k++]);
    EXPECT_EQ(media[0]["FileName"], "a.jpg");
    EXPECT_EQ(media[0]["Extension"], ".jpg");
    EXPECT_EQ(media[0]["Size"], 3000);
    EXPECT_EQ(media[1]["Width"], 550);
    EXPECT_EQ(media[2]["Position"], -1);
    // A "path" item is stored as a full path, worked out from the manifest's folder, while the
    // "relative" item below keeps its text as written and need not exist at build time.
    EXPECT_EQ(media[2]["FileName"], Folder.File("media/c.mpg"));
    EXPECT_EQ(media[3]["Position"], -2);
    EXPECT_EQ(media[3]["FileName"], "clips/x.rm");
    EXPECT_EQ(media[4]["Position"], media[0]["Position"]) << "one file named twice is stored once";
    EXPECT_EQ(media[4]["Reserved"], -4);

    // The embedded ranges hold the media files' bytes.
    const std::string showBytes = ReadBytes(show);
    // The player is copied unchanged to the front, so offsets in the show start counting at the
    // player's first byte.
    EXPECT_EQ(showBytes.substr(0, ReadBytes(Player).size()), ReadBytes(Player));
    // Position is an offset from the start of the whole show, not from the end of the player; 500
    // is the size SetUp gave b.swf.
    EXPECT_EQ(showBytes.substr(media[1]["Position"].get<std::size_t>(), 500), ReadBytes(Folder.File("media/b.swf")));
    EXPECT_EQ(showBytes.substr(info["BackgroundImagePosition"].get<std::size_t>(), info["BackgroundImageSize"].get<std::size_t>()),
              ReadBytes(Folder.File("media/bg.png")));
}

TEST_F(Showpack, InfoJsonGivenTheMediaBuildsTheSameSettingsAgain)
{
    const std::string first = Folder.File("first");
    ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", first, "--player", Player}).ExitCode, 0);
    // The output of info serves as a manifest after small changes. IsOpen and FileName may stay in
    // it, and so may TransitionCount, which matches the three styles listed.
    TJson manifest = InfoJson(first);
    manifest.erase("Signature");  // read-only: every show gets the format's own
    manifest.erase("Version");
    const TJson original = SampleManifest();
    // The lists from info describe stored ranges, not files to read, so the original lists with
    // their "File" keys take their place. The two picture files are named again for the same
    // reason: a bare BackgroundImagePosition would point into the first show.
    manifest["MediaList"] = original["MediaList"];
    manifest["MusicList"] = original["MusicList"];
    manifest["BackgroundImageFile"] = original["BackgroundImageFile"];
    manifest["LogoImageFile"] = original["LogoImageFile"];
    const std::string second = Folder.File("second");
    const TRun build = Showpack_({"build", WriteManifest(manifest, "again.json"), "-o", second, "--player", Player});
    ASSERT_EQ(build.ExitCode, 0) << build.Err;
    TJson a = InfoJson(first), b = InfoJson(second);
    // FileName is the path of the show that was read, the one value that has to differ between the
    // two.
    a.erase("FileName");
    b.erase("FileName");
    EXPECT_EQ(a.dump(), b.dump());
}

TEST_F(Showpack, ExtractGivesBackEveryEmbeddedFile)
{
    const std::string show = Folder.File("show");
    ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", show, "--player", Player}).ExitCode, 0);
    const TRun extract = Showpack_({"extract", show, Folder.File("out")});
    ASSERT_EQ(extract.ExitCode, 0) << extract.Err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder.File("out"))) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // Five files: a.jpg is used by two items but comes out once, and the "path", "relative" and
    // "path-kept" items have no bytes in the show to extract.
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.swf", "bg.png", "logo.bmp", "song.mp3"}));
    for (const std::string& name : names)
        EXPECT_EQ(ReadBytes(Folder.File("out/" + name)), ReadBytes(Folder.File("media/" + name))) << name;
}

TEST_F(Showpack, ExtractLeavesFilesAlreadyThereUnlessForced)
{
    const std::string show = Folder.File("show");
    ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", show, "--player", Player}).ExitCode, 0);
    const std::string out = Folder.File("out");
    ASSERT_EQ(Showpack_({"extract", show, out + "/"}).ExitCode, 0);
    WriteBytes(out + "/a.jpg", "mine");                 // the user's own file now
    fs::remove(out + "/song.mp3");                      // gone: extracted again
    fs::remove(out + "/bg.png");
    // fs::exists follows links and would report this one as absent. Extraction that relied on such
    // a check would write through the link and create "nowhere".
    fs::create_symlink(Folder.File("nowhere"), out + "/bg.png");  // a dangling link

    // Three states meet in one run: a.jpg and the link are in the way, b.swf and logo.bmp are
    // there from the first run, and song.mp3 is missing. The missing one has to be written even
    // though the run ends with an error.
    const TRun again = Showpack_({"extract", show, out + "/"});
    EXPECT_NE(again.ExitCode, 0) << "what was left is reported";
    EXPECT_NE(again.Err.find(out + "/a.jpg exists"), std::string::npos) << again.Err;
    EXPECT_NE(again.Err.find(out + "/bg.png is a symbolic link"), std::string::npos) << again.Err;
    EXPECT_EQ(again.Out.find("//"), std::string::npos) << "a trailing slash makes no double one: " << again.Out;
    EXPECT_EQ(ReadBytes(out + "/a.jpg"), "mine");
    EXPECT_TRUE(fs::is_symlink(out + "/bg.png"));
    EXPECT_EQ(ReadBytes(out + "/song.mp3"), ReadBytes(Folder.File("media/song.mp3"))) << "the rest goes on";

    // With --force the link itself is replaced by a regular file. is_symlink looks at the entry
    // without following it, so it can tell the two apart.
    const TRun forced = Showpack_({"extract", show, out, "--force"});
    EXPECT_EQ(forced.ExitCode, 0) << forced.Err;
    EXPECT_EQ(ReadBytes(out + "/a.jpg"), ReadBytes(Folder.File("media/a.jpg")));
    EXPECT_FALSE(fs::is_symlink(out + "/bg.png"));
    EXPECT_FALSE(fs::exists(Folder.File("nowhere"))) << "the link was replaced, not followed";
}

TEST_F(Showpack, NoCommandWritesOverItsOwnInput)
{
    const std::string manifest = WriteManifest(SampleManifest());
    // The contents are noted before the runs, because an exit status alone would not show that an
    // input was truncated before the refusal.
    const std::string manifestBytes = ReadBytes(manifest);
    const std::string medium = ReadBytes(Folder.File("media/a.jpg"));
    const std::string show = Folder.File("show");
    ASSERT_EQ(Showpack_({"build", manifest, "-o", show, "--player", Player}).ExitCode, 0);
    const std::string showBytes = ReadBytes(show);
    // The link gives the show a second path. Comparing path strings would miss that both name one
    // file, so the last case needs the files themselves compared.
    fs::create_symlink(show, Folder.File("link"));
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
    } cases[] = {
        {"build over its manifest", {"build", manifest, "-o", manifest, "--player", Player}},
        {"build over its player", {"build", manifest, "-o", Player, "--player", Player}},
        {"build over a medium", {"build", manifest, "-o", Folder.File("media/a.jpg"), "--player", Player}},
        {"export over the show", {"export-package", show, show}},
        {"export over the show through a link", {"export-package", show, Folder.File("link")}},
    };
    // The cases run one after another on the same files, and the contents are compared once at the
    // end, so damage done by any of them shows up there.
    for (const auto& c : cases) {
        const TRun run = Showpack_(c.Arguments);
        EXPECT_NE(run.ExitCode, 0) << c.Name;
        EXPECT_NE(run.Err.find("not written over"), std::string::npos) << c.Name << ": " << run.Err;
    }
    EXPECT_EQ(ReadBytes(manifest), manifestBytes);
    EXPECT_EQ(ReadBytes(Folder.File("media/a.jpg")), medium);
    EXPECT_EQ(ReadBytes(show), showBytes);
    EXPECT_EQ(ReadBytes(Player), test::StandInPlayerScript);
}

TEST_F(Showpack, ExportPackageWritesWhatRewriteWrites)
{
    const std::string show = Folder.File("show");
    ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", show, "--player", Player}).ExitCode, 0);
    const std::string pkg = Folder.File("show.pkg");
    ASSERT_EQ(Showpack_({"export-package", show, pkg}).ExitCode, 0);

    TSingleFile package;
    ASSERT_TRUE(package.OpenFile(pkg, false));
    // Reading the package and saving it again gives the same bytes, so the exported file is in the
    // exact form the library writes.
    EXPECT_EQ(ReadBytes(pkg), package.SaveToBytes());
    const TRun info = Showpack_({"info", pkg, "--json"});
    EXPECT_EQ(info.ExitCode, 0);
    // The remark goes to standard error, which keeps standard output pure JSON for the parse that
    // follows.
    EXPECT_NE(info.Err.find("stand-alone package file"), std::string::npos) << info.Err;
    // Apart from FileName the two agree in full, positions included: the package keeps the offsets
    // into the show it was taken from. That is what lets set-package put it back later.
    TJson fromShow = InfoJson(show), fromPackage = TJson::parse(info.Out);
    fromShow.erase("FileName");
    fromPackage.erase("FileName");
    EXPECT_EQ(fromShow.dump(), fromPackage.dump());
}

TEST_F(Showpack, SetPackagePutsNewSettingsIntoAShowAndKeepsItsMedia)
{
    const std::string show = Folder.File("show");
    ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", show, "--player", Player}).ExitCode, 0);
    const std::string pkg = Folder.File("show.pkg");
    ASSERT_EQ(Showpack_({"export-package", show, pkg}).ExitCode, 0);
    {
        // The inner block ends the object's life before showpack works with the same file.
        TSingleFile package;
        ASSERT_TRUE(package.OpenFile(pkg, true));
        package.SetImageInterval(99);
        package.Title = "Renamed";
        ASSERT_TRUE(package.Rewrite());
    }
    // Taken before the change as the yardstick for growth. "Renamed" is shorter than the title it
    // replaces, 7 characters against 9, so a clearly larger file would mean that the old stream
    // was kept as well.
    const std::uintmax_t sizeBefore = fs::file_size(show);
    const TRun set = Showpack_({"set-package", show, pkg});
    ASSERT_EQ(set.ExitCode, 0) << set.Err;
    EXPECT_EQ(RunProgram(show, {}).ExitCode, 7) << "still the player it was built from";
    const TJson info = InfoJson(show);
    EXPECT_EQ(info["ImageInterval"], 99);
    EXPECT_EQ(info["Title"], "Renamed");
    EXPECT_LT(fs::file_size(show), sizeBefore + 100) << "the new stream took the old one's place";
    // Extracting after the change shows that the offsets in the new settings still lead to the
    // right bytes.
    ASSERT_EQ(Showpack_({"extract", show, Folder.File("out")}).ExitCode, 0);
    for (const char* name : {"a.jpg", "b.swf", "bg.png", "logo.bmp", "song.mp3"})
        EXPECT_EQ(ReadBytes(Folder.File(std::string("out/") + name)), ReadBytes(Folder.File(std::string("media/") + name)))
            << name;

    // The two arguments have fixed roles, so a package in the place of the show and a show in the
    // place of the package are both refused.
    EXPECT_NE(Showpack_({"set-package", pkg, pkg}).ExitCode, 0) << "only a show executable takes a package";
    EXPECT_NE(Showpack_({"set-package", show, show}).ExitCode, 0) << "only a package file is put in";
}

TEST_F(Showpack, SetPackageRefusesThePackageOfAnotherShow)
{
    // A bigger show's package names ranges past the end of a small show's media.
    const std::string big = Folder.File("big");
    ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", big, "--player", Player}).ExitCode, 0);
    const std::string pkg = Folder.File("big.pkg");
    ASSERT_EQ(Showpack_({"export-package", big, pkg}).ExitCode, 0);
    const std::string small = Folder.File("small");
    // The braces matter: {"File", ...} is a pair, one more level makes it an object, and another
    // makes it a list with that one object. Dropping a level would give MusicList an object where
    // a list belongs.
    const TJson oneSong = {{"MusicList", {{{"File", "media/song.mp3"}}}}};
    ASSERT_EQ(Showpack_({"build", WriteManifest(oneSong, "small.json"), "-o", small, "--player", Player}).ExitCode, 0);
    // The small show embeds nothing but the 1234 bytes of song.mp3, while MediaList[0] of the big
    // package is a range of 3000 bytes, which cannot lie within them. The message names that first
    // item.
    const std::string before = ReadBytes(small);

    const TRun set = Showpack_({"set-package", small, pkg});
    EXPECT_NE(set.ExitCode, 0);
    EXPECT_NE(set.Err.find("MediaList[0]"), std::string::npos) << set.Err;
    EXPECT_NE(set.Err.find("another show"), std::string::npos) << set.Err;
    EXPECT_TRUE(ReadBytes(small) == before) << "the show is left as it was";
}

TEST_F(Showpack, InfoOnAFileThatIsNeitherShowsAFreshPackage)
{
    const std::string other = Folder.File("notes.txt");
    WriteBytes(other, "just some text, no trailer");
    const TRun info = Showpack_({"info", other, "--json"});
    // Status 3 comes together with full output: the reset values are printed as JSON and the
    // remark goes to standard error, so a caller has to look at the status or at IsOpen to notice.
    EXPECT_EQ(info.ExitCode, 3);
    EXPECT_NE(info.Err.find("neither"), std::string::npos) << info.Err;
    const TJson json = TJson::parse(info.Out);
    EXPECT_EQ(json["IsOpen"], false);
    EXPECT_EQ(json["ImageInterval"], 15);
    // In a fresh package -1 stands where an embedded logo would have its offset.
    EXPECT_EQ(json["LogoImagePosition"], -1);
    EXPECT_EQ(json["CaptionFont"]["Name"], "MS Sans Serif");
    EXPECT_EQ(json["TransitionStyles"], TJson::array());
    // extract has no reset values to fall back on and ends with the same status.
    EXPECT_EQ(Showpack_({"extract", other, Folder.File("out")}).ExitCode, 3);
}

TEST_F(Showpack, InfoDecodesWindows1252Text)
{
    // The object is filled and saved without opening a file. In the title 0xE9 is "é" and 0x80 is
    // "€" in Windows-1252. As UTF-8 the bytes are invalid, since 0xE9 would need two continuation
    // bytes and a space follows, so info has to fall back to the old code page.
    TSingleFile package;
    package.Title = "Caf\xE9 \x80";
    const std::string pkg = Folder.File("old.pkg");
    WriteBytes(pkg, package.SaveToBytes());
    EXPECT_EQ(InfoJson(pkg)["Title"], "Café €");
}

TEST_F(Showpack, BadManifestsAreRefusedAndNothingIsWritten)
{
    const std::string show = Folder.File("show");
    // Each refused build below aims at this file, so any early opening for writing would show as
    // changed contents.
    WriteBytes(show, "an older show that must stay");
    // A sparse 2 GiB file costs no disk space.
    const std::string huge = Folder.File("media/huge.mpg");
    { std::ofstream(huge).close(); }
    // 0x80000000 is 2147483648 bytes, one more than a signed 32-bit offset can express, so this
    // file alone makes a show too big.
    fs::resize_file(huge, 0x80000000ull);

    // Builds a manifest whose single list has this single item, so the expected index is 0. `list`
    // picks MusicList instead where that is wanted.
    const auto withItem = [&](const TJson& item, const char* list = "MediaList") {
        TJson manifest = TJson::object();
        manifest[list] = TJson::array({item});
        return manifest;
    };
    // Each manifest has one defect, often one step past a limit: 256 bytes in a string, 256 in a
    // byte, 4294967296 (2^32) in a 32-bit field, 257 styles. Message is the part of the error that
    // must name the key or the reason. The Note value gives its length, 3, because a plain literal
    // would end at the zero.
    struct {
        const char* Name;
        TJson Manifest;
        const char* Message;
    } cases[] = {
        {"missing media file", withItem({{"Kind", 1}, {"File", "media/none.jpg"}}), "MediaList[0].File"},
        {"missing path file", withItem({{"Kind", 3}, {"File", "media/none.mpg"}, {"Store", "path"}}), "none.mpg"},
        {"string over 255 bytes", TJson{{"Title", std::string(256, 't')}}, "Title"},
        {"caption over 255 bytes", withItem({{"Kind", 1}, {"File", "media/a.jpg"}, {"Caption", std::string(300, 'c')}}), "Caption"},
        {"kind 0", withItem({{"Kind", 0}, {"File", "media/a.jpg"}}), "MediaList[0].Kind"},
        {"kind 5", withItem({{"Kind", 5}, {"File", "media/a.jpg"}}), "MediaList[0].Kind"},
        {"no kind", withItem({{"File", "media/a.jpg"}}), "Kind"},
        {"unknown key", TJson{{"Titel", "x"}}, "\"Titel\""},
        {"unknown item key", withItem({{"Kind", 1}, {"File", "media/a.jpg"}, {"Fiel", 1}}, "MusicList"), "MusicList[0]"},
        {"unknown store", withItem({{"Kind", 1}, {"File", "media/a.jpg"}, {"Store", "web"}}), "Store"},
        {"byte out of range", TJson{{"DisableMouse", 256}}, "DisableMouse"},
        {"not an integer", TJson{{"ImageInterval", 1.5}}, "ImageInterval"},
        {"int out of range", TJson{{"ImageInterval", 4294967296}}, "ImageInterval"},
        {"style count mismatch", TJson{{"TransitionCount", 2}, {"TransitionStyles", {1}}}, "TransitionCount"},
        {"too many styles", TJson{{"TransitionStyles", std::vector<int>(257, 1)}}, "TransitionStyles"},
        {"zero in a string", TJson{{"Note", std::string("a\0b", 3)}}, "zero"},
        {"embedded picture of another show", TJson{{"BackgroundImage", "bg.jpg"}, {"BackgroundImagePosition", 1000}}, "BackgroundImageFile"},
        {"show over 2 GiB", withItem({{"Kind", 3}, {"File", "media/huge.mpg"}}), "2 GiB"},
        {"absolute relative item", withItem({{"Kind", 1}, {"File", "/tmp/a.jpg"}, {"Store", "relative"}}), "relative"},
        {"not an object", TJson::array(), "one JSON object"},
        {"the format version", TJson{{"Version", 0x10001}}, "\"Version\" is a read-only field"},
        {"the signature", TJson{{"Signature", 0xFFEEFFEEu}}, "\"Signature\" is a read-only field"},
    };
    for (const auto& c : cases) {
        // bad.json is rewritten for each case just before it is read. The output path stays the
        // same, so its contents are compared after each run.
        const TRun build = Showpack_({"build", WriteManifest(c.Manifest, "bad.json"), "-o", show, "--player", Player});
        EXPECT_NE(build.ExitCode, 0) << c.Name;
        EXPECT_NE(build.Err.find(c.Message), std::string::npos) << c.Name << ": " << build.Err;
        EXPECT_TRUE(ReadBytes(show) == "an older show that must stay") << c.Name;
    }

    // Two values for one key: the parser would keep the last one without a word.
    const std::pair<const char*, const char*> duplicates[] = {
        {R"({"Title": "a", "ImageInterval": 3, "Title": "b"})", "\"Title\" appears twice"},
        {R"({"MediaList": [{"Kind": 1, "File": "media/a.jpg", "File": "media/b.swf"}]})", "\"File\" appears twice"},
    };
    for (const auto& [text, message] : duplicates) {
        WriteBytes(Folder.File("twice.json"), text);
        const TRun build = Showpack_({"build", Folder.File("twice.json"), "-o", show, "--player", Player});
        EXPECT_NE(build.ExitCode, 0) << text;
        EXPECT_NE(build.Err.find(message), std::string::npos) << text << ": " << build.Err;
    }
    // "Kind" and "File" stand in two sibling objects, so names already seen have to be tracked per
    // object and not for the whole document. This build succeeds and therefore writes to a path of
    // its own.
    WriteBytes(Folder.File("nested.json"), R"({"CaptionFont": {"Name": "A"}, "MediaList": [{"Kind": 1, "File": "media/a.jpg"}, {"Kind": 1, "File": "media/a.jpg"}]})");
    EXPECT_EQ(Showpack_({"build", Folder.File("nested.json"), "-o", Folder.File("nested"), "--player", Player}).ExitCode, 0)
        << "equal keys in different objects are no duplicates";

    WriteBytes(Folder.File("syntax.json"), "{\"Title\": \"x\",\n  \"Note\" \"y\"}");
    const TRun syntax = Showpack_({"build", Folder.File("syntax.json"), "-o", show, "--player", Player});
    EXPECT_NE(syntax.ExitCode, 0);
    EXPECT_NE(syntax.Err.find("line 2"), std::string::npos) << syntax.Err;
    // The manifest is an empty object with no key to refuse, which leaves the absent player as the
    // cause.
    const TRun noPlayer = Showpack_({"build", WriteManifest(TJson::object()), "-o", show, "--player", Folder.File("none")});
    EXPECT_NE(noPlayer.ExitCode, 0);
    // Status 2 is for a command line that is wrong in itself: an unknown command, or a build
    // without -o.
    EXPECT_EQ(Showpack_({"frobnicate"}).ExitCode, 2);
    EXPECT_EQ(Showpack_({"build", "only-a-manifest.json"}).ExitCode, 2);

    EXPECT_TRUE(ReadBytes(show) == "an older show that must stay");
    // A temporary file is expected under a dot and the target's name, so for "show" the search is
    // for names starting with ".show".
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(Folder.Path()))
        if (entry.path().filename().string().starts_with(".show")) leftovers.push_back(entry.path().string());
    EXPECT_EQ(leftovers, std::vector<std::string>{}) << "no temporary file stays behind";
}

TEST_F(Showpack, FifosAndFoldersAreRefusedNotWaitedOn)
{
    // A FIFO blocks whoever opens it until a writer comes; none ever will.
    const std::string pipe = Folder.File("media/pipe.jpg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string show = Folder.File("show");
    // All the arguments are worked out while the table is built, before the first run. The two
    // manifests therefore need their own names, or the second would replace the first and the
    // embedded case would test the wrong one.
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        const char* Message;
    } cases[] = {
        {"an embedded item", {"build", WriteManifest({{"MediaList", {{{"Kind", 1}, {"File", "media/pipe.jpg"}}}}}, "a.json"), "-o", show, "--player", Player}, "MediaList[0].File"},
        {"an item by path", {"build", WriteManifest({{"MediaList", {{{"Kind", 1}, {"File", "media/pipe.jpg"}, {"Store", "path"}}}}}, "b.json"), "-o", show, "--player", Player}, "not a regular file"},
        {"a manifest that is a folder", {"build", Folder.File("media"), "-o", show, "--player", Player}, "not a regular file"},
        {"info on a FIFO", {"info", pipe}, "not a regular file"},
        {"extract from a FIFO", {"extract", pipe, Folder.File("out")}, "not a regular file"},
    };
    // RunToEnd waits for the program, so a command that opened the FIFO in the ordinary way would
    // hang the test here instead of failing it.
    for (const auto& c : cases) {
        const TRun run = Showpack_(c.Arguments);
        EXPECT_NE(run.ExitCode, 0) << c.Name;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Name << ": " << run.Err;
    }
    // None of the builds got as far as creating the output.
    EXPECT_FALSE(fs::exists(show));
}

// What a rewrite has to carry over to the new file. Comparing two values compares owner, group and
// mode together.
struct TFileIdentity {
    uid_t Owner;
    gid_t Group;
    mode_t Mode;
    bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type and keeps the twelve permission bits, including set-user-id:
    // 0104751 becomes 04751.
    return {info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
}

// Rewrites of an existing show or package file: the file keeps who owns it and
// its permissions, and a file the user may not write is refused, not replaced.
class ShowpackRewrite : public Showpack {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it makes the player and the media that this build
        // needs. If an ASSERT fails here, the test framework does not run the test's body.
        Showpack::SetUp();
        Show = Folder.File("show");
        ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", Show, "--player", Player}).ExitCode, 0);
        Package = Folder.File("show.pkg");
        ASSERT_EQ(Showpack_({"export-package", Show, Package}).ExitCode, 0);
    }

    // Another owner can be given only by root; elsewhere the user's own ids stay.
    static TFileIdentity Foreign(mode_t mode)
    {
        // As root the file gets ids that differ from those of the running process, so a rewrite
        // that forgot to restore them is noticed. For other users the ids are their own and the
        // mode is the part really put to the test.
        if (::geteuid() == 0) return {65534, 65534, mode};
        return {::geteuid(), ::getegid(), mode};
    }

    std::string Show, Package;
};

TEST_F(ShowpackRewrite, KeepsOwnerGroupAndMode)
{
    // The modes are ones a newly created file would hardly get by itself: with a umask of 022 it
    // would have 0755 or 0644. 04751 also carries the set-user-id bit, which is easily lost in a
    // rewrite.
    const struct {
        const char* Name;
        std::function<std::string()> Target;  // prepares nothing; names the file rewritten
        std::vector<std::string> Arguments;
        TFileIdentity Before;
    } cases[] = {
        {"set-package", [&] { return Show; }, {"set-package", Show, Package}, Foreign(04751)},
        {"build over an existing show", [&] { return Show; },
         {"build", WriteManifest(SampleManifest()), "-o", Show, "--player", Player}, Foreign(0710)},
        {"export-package over an existing package", [&] { return Package; }, {"export-package", Show, Package}, Foreign(0640)},
    };
    for (const auto& c : cases) {
        const std::string target = c.Target();
        // Owner first, mode second: changing the owner of an executable clears its set-user-id bit
        // on Linux, so the other order would turn 04751 into 0751 before the run.
        ASSERT_EQ(::chown(target.c_str(), c.Before.Owner, c.Before.Group), 0) << c.Name;
        ASSERT_EQ(::chmod(target.c_str(), c.Before.Mode), 0) << c.Name;
        const TRun run = Showpack_(c.Arguments);
        EXPECT_EQ(run.ExitCode, 0) << c.Name << ": " << run.Err;
        EXPECT_TRUE(IdentityOf(target) == c.Before)
            << c.Name << ": owner " << IdentityOf(target).Owner << " group " << IdentityOf(target).Group << " mode 0"
            << std::oct << IdentityOf(target).Mode;
    }
}

TEST_F(ShowpackRewrite, ReadOnlyTargetsAreRefusedByEveryWriter)
{
    const std::string showBytes = ReadBytes(Show), packageBytes = ReadBytes(Package);
    // All write bits go, while read and execute stay, so the files still serve as input.
    ASSERT_EQ(::chmod(Show.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(Package.c_str(), 0444), 0);
    // This export reads the read-only show and writes a new file, which must work: the protection
    // concerns targets, not sources.
    const std::string otherPackage = Folder.File("other.pkg");
    ASSERT_EQ(Showpack_({"export-package", Show, otherPackage}).ExitCode, 0);
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        std::string Target;
    } cases[] = {
        {"set-package", {"set-package", Show, otherPackage}, Show},
        {"build", {"build", WriteManifest(SampleManifest()), "-o", Show, "--player", Player}, Show},
        {"export-package", {"export-package", Show, Package}, Package},
    };
    // Root can open a file for writing whatever its mode, and the test makes no exception for
    // root. The refusal therefore has to come from looking at the mode, not from a failed open.
    for (const auto& c : cases) {
        const TRun run = Showpack_(c.Arguments);
        EXPECT_NE(run.ExitCode, 0) << c.Name;
        EXPECT_NE(run.Err.find(c.Target + " is read-only"), std::string::npos) << c.Name << ": " << run.Err;
    }
    EXPECT_TRUE(ReadBytes(Show) == showBytes);
    EXPECT_TRUE(ReadBytes(Package) == packageBytes);
    // A writer that made the file writable for a moment and then gave up would be caught here.
    EXPECT_EQ(IdentityOf(Show).Mode, 0555u);
}

TEST_F(Showpack, ExtractNumbersTwoItemsWithTheSameLongestNameWithinTheNameLimit)
{
    // 255 bytes, the longest name a folder holds; "-2" must take bytes off the
    // stem, and two bytes off this stem would cut its last "é" in half.
    std::string longName;
    // 125 times two bytes and the five of "a.jpg" make 255.
    for (int i = 0; i < 125; ++i) longName += "é";
    longName += "a.jpg";
    ASSERT_EQ(longName.size(), 255u);
    // The same name in two folders, with different contents, so these are two stored items and not
    // one medium shared by both.
    for (const char* folder : {"media/one", "media/two"}) {
        fs::create_directories(Folder.File(folder));
        WriteBytes(Folder.File(std::string(folder) + "/" + longName), std::string("bytes of ") + folder);
    }
    const TJson manifest = {{"MediaList",
                             {{{"Kind", 1}, {"File", "media/one/" + longName}}, {{"Kind", 1}, {"File", "media/two/" + longName}}}}};
    const std::string show = Folder.File("show");
    ASSERT_EQ(Showpack_({"build", WriteManifest(manifest), "-o", show, "--player", Player}).ExitCode, 0);
    const TRun extract = Showpack_({"extract", show, Folder.File("out")});
    EXPECT_EQ(extract.ExitCode, 0) << extract.Err;
    std::string secondName;
    // Two bytes off the 251-byte stem leaves 249, which is in the middle of the 125th "é". The cut
    // moves back to 248 bytes, 124 characters, and with "-2.jpg" the name has 254.
    for (int i = 0; i < 124; ++i) secondName += "é";
    secondName += "-2.jpg";
    // The first item keeps the plain name and the second gets the number, so the order of the list
    // decides which is which.
    EXPECT_EQ(ReadBytes(Folder.File("out/" + longName)), "bytes of media/one");
    EXPECT_EQ(ReadBytes(Folder.File("out/" + secondName)), "bytes of media/two");
}

// Holds a write lease on a file: another process opening it waits (up to the
// system's lease-break time) until the lease goes, and the holder sees that the
// wait has begun. It stops a program at a known point without any timing.
class TOpenGate {
public:
    // Opened for reading, which is enough to take the lease. Should the open fail, Fd is -1 and
    // IsHeld answers false.
    explicit TOpenGate(const std::string& path) : Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        // By default SIGIO would end the test process, so it is ignored before the lease is taken
        // and not after.
        PreviousSigio = ::signal(SIGIO, SIG_IGN);  // the lease break is announced with SIGIO
        // The system grants a write lease just when nobody else has the file open, and it may
        // refuse one altogether on some file systems. Callers have to ask IsHeld before they count
        // on the gate.
        Held = Fd >= 0 && ::fcntl(Fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~TOpenGate()
    {
        // Closing the descriptor gives up the lease and lets a waiting opener go on. SIGIO gets
        // its old handling back after that, when no more lease breaks can be announced.
        if (Fd >= 0) ::close(Fd);
        ::signal(SIGIO, PreviousSigio);
    }
    bool IsHeld() const { return Held; }
    // True once someone waits to open the file; false when `pid` ends first.
    bool WaitForOpener(pid_t pid) const
    {
        // At most 3000 rounds of 10 ms, about 30 seconds, so a program that never opens the file
        // cannot hang the test.
        for (int i = 0; i < 3000; ++i) {
            if (::fcntl(Fd, F_GETLEASE) != F_WRLCK) return true;  // being broken: downgraded or given up
            // Signal 0 delivers nothing; the call just tells whether the process exists.
            if (::kill(pid, 0) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    int Fd;
    bool Held = false;
    sighandler_t PreviousSigio;
};

std::vector<std::string> HiddenFilesIn(const fs::path& folder)
{
    // Looks at the folder's own entries and not at subfolders. The fixture puts no dot files
    // there, so any name found is a temporary file.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".")) names.push_back(entry.path().filename().string());
    return names;
}

// A signal that ends showpack half-way through writing a show leaves no
// temporary file: the unnamed file (O_TMPFILE) vanishes with the process, even
// on SIGKILL; the named one (where unnamed files are refused) is removed by the
// signal handler.
TEST_F(Showpack, SignalsDuringBuildLeaveNoTemporaryFile)
{
    const std::string manifest = WriteManifest(SampleManifest());
    const std::string show = Folder.File("show");
    // SIGKILL appears without a named case, because no handler can run on it and a named file
    // would stay behind.
    const struct {
        const char* Name;
        int Signal;
        bool NamedFile;
    } cases[] = {
        {"SIGINT, unnamed", SIGINT, false},   {"SIGTERM, unnamed", SIGTERM, false}, {"SIGHUP, unnamed", SIGHUP, false},
        {"SIGKILL, unnamed", SIGKILL, false}, {"SIGINT, named", SIGINT, true},      {"SIGTERM, named", SIGTERM, true},
        {"SIGHUP, named", SIGHUP, true},
    };
    // Whether unnamed files work depends on the file system, so the probe is made in the same
    // folder the show is written to.
    const int probe = ::open(Folder.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool unnamedFiles = probe >= 0;
    if (unnamedFiles) ::close(probe);
    for (const auto& c : cases) {
        if (!c.NamedFile && !unnamedFiles) continue;  // this file system always takes the named file
        // showpack opens the player only after it made the new file: the gate stops it there.
        const TOpenGate gate(Player);
        // A skip leaves the whole test, not just this case; without the gate the kill could come
        // before the file is made or after the build is done.
        if (!gate.IsHeld()) GTEST_SKIP() << "no file lease can be taken here (" << std::strerror(errno) << ")";
        // Set just for the start of this one child, which takes it over, and removed straight
        // afterwards so that the next case starts clean.
        if (c.NamedFile) ::setenv("SHOW_TEMP_FILE", "named", 1);
        const pid_t pid = test::Spawn({SHOWPACK_PATH, "build", manifest, "-o", show, "--player", Player});
        ::unsetenv("SHOW_TEMP_FILE");
        ASSERT_GT(pid, 0);
        // From here on showpack is held in its open of the player with the new file already made,
        // which is why the checks below can expect an exact number of files.
        ASSERT_TRUE(gate.WaitForOpener(pid)) << c.Name << ": showpack never reached the player";
        if (c.NamedFile) EXPECT_EQ(HiddenFilesIn(Folder.Path()).size(), 1u) << c.Name << ": the named file is there";
        else EXPECT_EQ(HiddenFilesIn(Folder.Path()), std::vector<std::string>{}) << c.Name << ": the new file has no name";
        ::kill(pid, c.Signal);
        // The gate is still closed when the signal is sent, so the build cannot have finished on
        // its own. The helper reports death by signal as 128 plus its number: 130 for SIGINT, 137
        // for SIGKILL.
        int exitCode = 0;
        EXPECT_TRUE(test::WaitForExit(pid, std::chrono::seconds(30), &exitCode)) << c.Name;
        EXPECT_EQ(exitCode, 128 + c.Signal) << c.Name << ": ended by the signal";
        EXPECT_EQ(HiddenFilesIn(Folder.Path()), std::vector<std::string>{}) << c.Name;
        // The show gets its name at the end of a build, so an interrupted one must leave nothing
        // at that path. The gate goes away with each round, and the next one can take the lease
        // anew.
        EXPECT_FALSE(fs::exists(show)) << c.Name;
    }
}

// A show's text is untrusted: what info and extract print carries no control
// character a terminal would act on, and no extracted file is named with one.
TEST_F(Showpack, ControlCharactersInAShowNeverReachTheTerminalOrAFileName)
{
    // Holds ESC and BEL, both legal in a Linux file name, so the name reaches the show through an
    // ordinary build.
    const std::string hostileName = "evil\x1b[2J\x07.jpg";
    WriteBytes(Folder.File("media/" + hostileName), "picture");
    // Different kinds of control character are spread over the fields: ESC, BEL and a newline in
    // the title, U+009B in the author's name, and 0x7F in the caption.
    const TJson manifest = {{"Title", "Title\x1b]0;owned\x07\nnext line"},
                            {"AuthorName", "C1 \u009b31m"},
                            {"MediaList", {{{"Kind", 1}, {"Caption", "cap\x7f"}, {"File", "media/" + hostileName}}}}};
    const std::string show = Folder.File("show");
    const TRun build = Showpack_({"build", WriteManifest(manifest), "-o", show, "--player", Player});
    ASSERT_EQ(build.ExitCode, 0) << build.Err;

    // A newline is let through because the output has lines of its own. U+0080 to U+009F are two
    // bytes in UTF-8, 0xC2 followed by 0x80 to 0x9F, so they are found as a pair; testing single
    // bytes would also hit the second byte of harmless letters.
    const auto hasControl = [](const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
            if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                static_cast<unsigned char>(text[i + 1]) >= 0x80)
                return true;
        }
        return false;
    };
    const TRun info = Showpack_({"info", show});
    EXPECT_EQ(info.ExitCode, 0) << info.Err;
    EXPECT_FALSE(hasControl(info.Out)) << info.Out;
    // The escapes appear as visible text, a backslash and what follows. The newline too becomes
    // the two characters "\n", so a title cannot pass itself off as another line of the listing.
    EXPECT_NE(info.Out.find("Title\\x1b]0;owned\\x07\\nnext line"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("C1 \\u009b31m"), std::string::npos) << info.Out;

    const TRun extract = Showpack_({"extract", show, Folder.File("out")});
    EXPECT_EQ(extract.ExitCode, 0) << extract.Err;
    EXPECT_FALSE(hasControl(extract.Out)) << extract.Out;
    EXPECT_FALSE(hasControl(extract.Err)) << extract.Err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder.File("out"))) names.push_back(entry.path().filename().string());
    // In the file name each control character becomes one underscore: ESC before "[2J" and BEL
    // before ".jpg". The printable rest stays as it was.
    EXPECT_EQ(names, std::vector<std::string>{"evil_[2J_.jpg"});
}

// A small file system of its own (tmpfs, mounted by root) that fills up.
class TSmallFileSystem {
public:
    TSmallFileSystem(const std::string& path, const char* size) : Path(path)
    {
        // The folder has to exist before something can be mounted on it.
        fs::create_directory(path);
        const std::string options = std::string("size=") + size;
        // Mounting is tried by root alone and may still be refused, for example in a container. In
        // both cases Mounted stays false and the folder remains an ordinary one without a size
        // limit, so callers have to check IsMounted.
        Mounted = ::geteuid() == 0 && ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TSmallFileSystem()
    {
        // MNT_DETACH takes the mount out of the tree even if something still has it in use. As a
        // local of the test, the object goes before the fixture's Folder does.
        if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
    }
    bool IsMounted() const { return Mounted; }
    // Clears the contents and leaves the mount, so the full size is available again for the next
    // case.
    void Empty() const
    {
        for (const auto& entry : fs::directory_iterator(Path)) fs::remove_all(entry.path());
    }

private:
    std::string Path;
    bool Mounted = false;
};

TEST_F(Showpack, AFullDiskIsSaidPlainlyWithTheFileItStoppedAt)
{
    // 96k is 98304 bytes; the sizes of the files below are chosen around this number.
    const TSmallFileSystem small(Folder.File("small"), "96k");
    if (!small.IsMounted()) GTEST_SKIP() << "a small tmpfs needs root and the right to mount; not here";
    // 204800 bytes, more than twice the small file system, so neither the show with it nor the
    // extracted file can fit.
    WriteBytes(Folder.File("media/big.mpg"), std::string(200 * 1024, 'v'));
    TJson manifest = SampleManifest();
    manifest["MediaList"].push_back({{"Kind", 3}, {"File", "media/big.mpg"}});
    const std::string bigManifest = WriteManifest(manifest, "big.json");
    const std::string bigShow = Folder.File("big");
    // Built in the roomy folder, since the extract case needs a finished show to read from.
    ASSERT_EQ(Showpack_({"build", bigManifest, "-o", bigShow, "--player", Player}).ExitCode, 0);
    // 51200 bytes: one show with it fits, but two copies need at least 102400, more than 98304.
    // set-package therefore runs out of room when it writes the new show beside the old one.
    WriteBytes(Folder.File("media/mid.mpg"), std::string(50 * 1024, 'm'));
    manifest = {{"MediaList", {{{"Kind", 3}, {"File", "media/mid.mpg"}}}}};
    const std::string midShow = Folder.File("mid");
    ASSERT_EQ(Showpack_({"build", WriteManifest(manifest, "mid.json"), "-o", midShow, "--player", Player}).ExitCode, 0);
    const std::string midPackage = Folder.File("mid.pkg");
    ASSERT_EQ(Showpack_({"export-package", midShow, midPackage}).ExitCode, 0);

    const std::string onSmall = Folder.File("small/show");
    const struct {
        const char* Name;
        // Run right after the file system is emptied. Just set-package needs something there
        // beforehand, a show to rewrite.
        std::function<void()> Prepare;
        std::vector<std::string> Arguments;
        // The file the message must name. For extract it is big.mpg and not the folder: the other
        // embedded files come to 6134 bytes together and fit, so that one is where the space ends.
        std::string NamedFile;
    } cases[] = {
        {"build", [] {}, {"build", bigManifest, "-o", onSmall, "--player", Player}, onSmall},
        {"set-package", [&] { fs::copy_file(midShow, onSmall); }, {"set-package", onSmall, midPackage}, onSmall},
        {"extract", [] {}, {"extract", bigShow, Folder.File("small/out")}, Folder.File("small/out/big.mpg")},
    };
    for (const auto& c : cases) {
        small.Empty();
        c.Prepare();
        const TRun run = Showpack_(c.Arguments);
        EXPECT_NE(run.ExitCode, 0) << c.Name;
        EXPECT_NE(run.Err.find(c.NamedFile + ": no space left on device"), std::string::npos) << c.Name << ": " << run.Err;
    }
}

TEST_F(Showpack, ExtractIntoALinkThatLeadsNowhereSaysWhatItIs)
{
    const std::string show = Folder.File("show");
    ASSERT_EQ(Showpack_({"build", WriteManifest(SampleManifest()), "-o", show, "--player", Player}).ExitCode, 0);
    fs::create_symlink(Folder.File("gone"), Folder.File("dangling"));
    // A link may point to a name that does not exist yet, so the two can be made one after the
    // other; after the second, following either never ends.
    fs::create_symlink(Folder.File("loop-b"), Folder.File("loop-a"));
    fs::create_symlink(Folder.File("loop-a"), Folder.File("loop-b"));
    // Both links look like "no such folder" to a check that follows them. The user has to be told
    // about the link instead, with its target where there is one.
    const struct {
        // Inside the struct this name hides the fixture's Folder; the initial values below are
        // outside it and still use the fixture's.
        std::string Folder;
        std::string Message;
    } cases[] = {
        {Folder.File("dangling"), Folder.File("dangling") + " is a dangling symbolic link (to " + Folder.File("gone") + ")"},
        {Folder.File("loop-a"), Folder.File("loop-a") + " is a symbolic link loop"},
    };
    for (const auto& c : cases) {
        const TRun run = Showpack_({"extract", show, c.Folder});
        EXPECT_NE(run.ExitCode, 0) << c.Folder;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    EXPECT_FALSE(fs::exists(Folder.File("gone"))) << "the link was not followed to make a folder";
}

TEST_F(Showpack, InfoManifestBesideTheExtractedFilesBuildsTheSameShow)
{
    // Every kind of store: embedded (one file named twice), path, relative, path-kept, both pictures.
    const TJson original = SampleManifest();
    const std::string first = Folder.File("first");
    ASSERT_EQ(Showpack_({"build", WriteManifest(original), "-o", first, "--player", Player}).ExitCode, 0);
    const std::string out = Folder.File("out");
    ASSERT_EQ(Showpack_({"extract", first, out}).ExitCode, 0);
    const TRun manifest = Showpack_({"info", first, "--manifest"});
    ASSERT_EQ(manifest.ExitCode, 0) << manifest.Err;
    // The printed manifest names embedded files by their extracted names, and these are looked up
    // from the manifest's folder. It therefore has to be saved in "out" and would not build from
    // elsewhere.
    WriteBytes(out + "/show.json", manifest.Out);

    const std::string second = Folder.File("second");
    const TRun build = Showpack_({"build", out + "/show.json", "-o", second, "--player", Player});
    ASSERT_EQ(build.ExitCode, 0) << build.Err << manifest.Out;
    // The settings are compared first as text, which shows the differing field on failure. The
    // comparison of bytes below is stricter, as it covers the order of the media too, but could
    // say just that something differs.
    TJson a = InfoJson(first), b = InfoJson(second);
    a.erase("FileName");
    b.erase("FileName");
    EXPECT_EQ(a.dump(2), b.dump(2));
    EXPECT_TRUE(ReadBytes(second) == ReadBytes(first)) << "the same player, media and settings: the same bytes";
}

// README's table of manifest keys is what showpack itself prints.
TEST_F(Showpack, ReadmeListsTheManifestKeysShowpackPrints)
{
    const std::string readme = ReadBytes(README_PATH);
    // The start marker includes its line break, so the cut begins with the table's first row; the
    // end marker has none in front, so the table's last line break is kept.
    const std::string begin = "<!-- manifest-keys:begin -->\n", end = "<!-- manifest-keys:end -->";
    const auto from = readme.find(begin), to = readme.find(end);
    // Both are checked before the arithmetic below, where npos would give a meaningless range.
    ASSERT_NE(from, std::string::npos) << "README marks the table's start";
    ASSERT_NE(to, std::string::npos) << "README marks the table's end";
    const TRun keys = Showpack_({"manifest-keys", "--markdown"});
    ASSERT_EQ(keys.ExitCode, 0) << keys.Err;
    // The text between the markers has to match to the byte, spaces included, so a changed
    // description in showpack fails here until the table is renewed.
    EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), keys.Out)
        << "regenerate it with: showpack manifest-keys --markdown";
    // Guards against a key missing from both the README and the output, which the comparison above
    // could not notice. The backquotes and bars make it match a whole cell, so "Note" is not found
    // inside a longer name.
    for (const char* field : FieldNames)
        EXPECT_NE(keys.Out.find(std::string("| `") + field + "` |"), std::string::npos) << field;
    EXPECT_EQ(keys.Out.find("| ? |"), std::string::npos) << "every field is described";
}

}  // namespace
}  // namespace show
