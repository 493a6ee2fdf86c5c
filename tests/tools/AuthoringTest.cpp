// The authoring core in process: a build that is cancelled leaves nothing
// behind and keeps what was there, a build copies a range of a file (an
// opened show's embedded item) as it copies a whole one, and the show as a
// document: opened from a manifest or a show, saved, built, each giving the
// same show byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <sys/stat.h>

#include "authoring/Manifest.h"
#include "authoring/ShowBuilder.h"
#include "authoring/ShowDocument.h"
#include "authoring/ToolError.h"
#include "package/ScreenSaverFile.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::SameBytes;
using test::WriteBytes;

std::string Pattern(std::size_t size, char seed)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>((i * 13 + static_cast<unsigned char>(seed)) & 0xFF));
    return bytes;
}

class Authoring : public ::testing::Test {
protected:
    void SetUp() override
    {
        Player = test::WriteStandInPlayer(Folder.File("player"));
        WriteBytes(Folder.File("a.jpg"), Pattern(5000, 'a'));
        WriteBytes(Folder.File("song.mp3"), Pattern(3000, 's'));
        WriteBytes(Folder.File("show.json"), R"({"Title": "T",
            "MediaList": [{"Kind": 1, "File": "a.jpg"}], "MusicList": [{"File": "song.mp3"}]})");
    }

    std::set<std::string> FolderEntries() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder.Path())) names.insert(entry.path().filename().string());
        return names;
    }

    test::TTempFolder Folder;
    std::string Player;
};

TEST_F(Authoring, ACancelledBuildLeavesNothingAndKeepsWhatWasThere)
{
    const std::string out = Folder.File("show");
    WriteBytes(out, "the show built before");
    const std::set<std::string> before = FolderEntries();
    for (const int cancelAt : {0, 1}) {  // before the first medium, and after it
        SCOPED_TRACE(cancelAt);
        TShowPlan plan = ReadManifest(Folder.File("show.json"));
        int calls = 0;
        std::uint64_t lastTotal = 0;
        EXPECT_THROW(BuildShow(plan, Player, out,
                               [&](std::uint64_t, std::uint64_t total) {
                                   lastTotal = total;
                                   return calls++ < cancelAt;
                               }),
                     TBuildCancelled);
        EXPECT_EQ(calls, cancelAt + 1) << "asked once more after each step, until it said no";
        EXPECT_EQ(lastTotal, 8000u) << "the media's bytes";
        EXPECT_TRUE(SameBytes(ReadBytes(out), "the show built before"));
        EXPECT_EQ(FolderEntries(), before) << "no temporary file is left";
    }

    TShowPlan plan = ReadManifest(Folder.File("show.json"));
    std::uint64_t last = 0;
    BuildShow(plan, Player, out, [&](std::uint64_t copied, std::uint64_t) {
        last = copied;
        return true;
    });
    EXPECT_EQ(last, 8000u) << "the last step reports every byte copied";
    EXPECT_FALSE(SameBytes(ReadBytes(out), "the show built before"));
}

TEST_F(Authoring, ARangeOfAFileIsCopiedAsTheItemsBytes)
{
    TShowPlan plan = ReadManifest(Folder.File("show.json"));
    ASSERT_EQ(plan.Sources.size(), 2u);
    // The picture's source becomes bytes 400 to 2899 of the song's file, as
    // an embedded item of an opened show is a range of that show.
    plan.Sources[0].Path = Folder.File("song.mp3");
    plan.Sources[0].Offset = 400;
    plan.Sources[0].Size = 2500;
    const std::string out = Folder.File("show");
    BuildShow(plan, Player, out);

    TSingleFile built;
    ASSERT_TRUE(built.OpenContainer(out));
    ASSERT_EQ(built.MediaList.Count(), 1);
    TItemRecord item;
    built.MediaList.Get(0, item);
    EXPECT_EQ(item.Size, 2500);
    EXPECT_EQ(ReadBytes(out).substr(static_cast<std::size_t>(item.Position), 2500), Pattern(3000, 's').substr(400, 2500));
}

class ShowDocument : public Authoring {
protected:
    void SetUp() override
    {
        Authoring::SetUp();
        fs::create_directories(Folder.File("media/sub"));
        WriteBytes(Folder.File("media/b.swf"), Pattern(700, 'b'));
        WriteBytes(Folder.File("media/sub/c.mpg"), Pattern(900, 'c'));
        WriteBytes(Folder.File("bg.png"), Pattern(400, 'g'));
        Manifest = TJson::parse(R"({
          "Title": "Holiday", "ImageInterval": 3, "TransitionStyles": [5, 17], "Reserved17": 12,
          "BackgroundImageFile": "bg.png",
          "MediaList": [
            {"Kind": 1, "Caption": "First", "File": "a.jpg"},
            {"Kind": 2, "File": "media/b.swf", "Width": 550, "Height": 400},
            {"Kind": 3, "File": "media/sub/c.mpg"},
            {"Kind": 4, "File": "clips/x.rm", "Store": "relative"},
            {"Kind": 1, "Caption": "Again", "File": "a.jpg"}
          ],
          "MusicList": [{"File": "song.mp3"}]
        })");
        WriteBytes(Folder.File("show.json"), Manifest.dump(2));
    }

    // The show the manifest at `path` builds, as the command line builds it.
    std::string BuiltFromManifest(const std::string& path, const std::string& out)
    {
        TShowPlan plan = ReadManifest(path);
        BuildShow(plan, Player, out);
        return ReadBytes(out);
    }

    TJson Manifest;
};

TEST_F(ShowDocument, ANewShowStatesOnlyItsListsAndAnOpenedOneOnlyWhatDiffersFromTheDefaults)
{
    const TShowDocument fresh;
    EXPECT_EQ(fresh.Manifest(), TJson::parse(R"({"MediaList": [], "MusicList": []})"));
    EXPECT_EQ(fresh.Origin(), TDocumentOrigin::New);

    const std::string show = Folder.File("holiday");
    BuiltFromManifest(Folder.File("show.json"), show);
    const TShowDocument opened = TShowDocument::Open(show);
    EXPECT_EQ(opened.Origin(), TDocumentOrigin::Show);
    const TJson& manifest = opened.Manifest();
    EXPECT_EQ(manifest["Title"], "Holiday");
    EXPECT_EQ(manifest["ImageInterval"], 3);
    EXPECT_EQ(manifest["Reserved17"], 12) << "reserved fields as stored";
    EXPECT_FALSE(manifest.contains("DisableMouse")) << "a default is left out";
    EXPECT_FALSE(manifest.contains("Signature"));
    EXPECT_EQ(manifest["MediaList"].size(), 5u);
    // Embedded media are named as extraction names them, and stand as ranges of the show.
    EXPECT_EQ(manifest["MediaList"][0]["File"], "a.jpg");
    EXPECT_EQ(manifest["MediaList"][3]["File"], "clips/x.rm");
    EXPECT_EQ(opened.EmbeddedMedia().size(), 5u) << "a.jpg, b.swf, c.mpg, song.mp3, bg.png";
    EXPECT_EQ(opened.EmbeddedMedia().at("c.mpg").Show, fs::absolute(show).string());
}

TEST_F(ShowDocument, AnOpenedShowBuildsAgainByteForByteAndSavesWithItsMediaWrittenOut)
{
    const std::string original = BuiltFromManifest(Folder.File("show.json"), Folder.File("holiday"));
    const TShowDocument opened = TShowDocument::Open(Folder.File("holiday"));
    opened.Build(Player, Folder.File("again"));
    EXPECT_TRUE(SameBytes(ReadBytes(Folder.File("again")), original)) << "settings, lists and media, byte for byte";

    // Saving needs a folder for the embedded media; a folder where one of
    // their names is taken is refused before anything is written.
    TShowDocument saving = TShowDocument::Open(Folder.File("holiday"));
    EXPECT_THROW(saving.SaveAs(Folder.File("out/holiday.json")), TToolError);
    fs::create_directories(Folder.File("taken"));
    WriteBytes(Folder.File("taken/song.mp3"), "mine");
    EXPECT_THROW(saving.SaveAs(Folder.File("out/holiday.json"), Folder.File("taken")), TToolError);
    EXPECT_EQ(ReadBytes(Folder.File("taken/song.mp3")), "mine");
    EXPECT_FALSE(fs::exists(Folder.File("taken/a.jpg"))) << "nothing is written when one name is taken";
    EXPECT_FALSE(fs::exists(Folder.File("out/holiday.json")));

    fs::create_directories(Folder.File("out"));
    saving.SaveAs(Folder.File("out/holiday.json"), Folder.File("out/media"));
    EXPECT_EQ(saving.Origin(), TDocumentOrigin::Manifest);
    EXPECT_TRUE(saving.EmbeddedMedia().empty());
    const TJson saved = TJson::parse(ReadBytes(Folder.File("out/holiday.json")));
    EXPECT_EQ(saved["MediaList"][2]["File"], "media/c.mpg") << "named relative to the manifest";
    EXPECT_EQ(saved["MediaList"][3]["File"], "clips/x.rm") << "a name the player resolves stays as it is";
    EXPECT_EQ(ReadBytes(Folder.File("out/media/c.mpg")), Pattern(900, 'c'));
    EXPECT_TRUE(SameBytes(BuiltFromManifest(Folder.File("out/holiday.json"), Folder.File("third")), original))
        << "the saved manifest builds the same show";
}

TEST_F(ShowDocument, AManifestSavedElsewhereNamesItsFilesFromThereAndBuildsAsTheWindowBuilds)
{
    TShowDocument document = TShowDocument::Open(Folder.File("show.json"));
    EXPECT_EQ(document.Origin(), TDocumentOrigin::Manifest);
    document.Build(Player, Folder.File("from-document"));

    fs::create_directories(Folder.File("media/saved"));
    document.SaveAs(Folder.File("media/saved/show.json"));
    const TJson saved = TJson::parse(ReadBytes(Folder.File("media/saved/show.json")));
    EXPECT_EQ(saved["MediaList"][0]["File"], Folder.File("a.jpg")) << "outside the manifest's folder: absolute";
    EXPECT_EQ(saved["MediaList"][2]["File"], Folder.File("media/sub/c.mpg")) << "a sibling folder's file: absolute too";
    EXPECT_EQ(saved["BackgroundImageFile"], Folder.File("bg.png"));
    EXPECT_TRUE(SameBytes(BuiltFromManifest(Folder.File("media/saved/show.json"), Folder.File("from-saved")),
                          ReadBytes(Folder.File("from-document"))));

    document.SaveAs(Folder.File("top.json"));
    const TJson top = TJson::parse(ReadBytes(Folder.File("top.json")));
    EXPECT_EQ(top["MediaList"][2]["File"], "media/sub/c.mpg") << "below the manifest's folder: relative";
    EXPECT_EQ(top["MediaList"][0]["File"], "a.jpg");
}

TEST_F(ShowDocument, ABuildNeverWritesOverItsOwnInputs)
{
    TShowDocument document = TShowDocument::Open(Folder.File("show.json"));
    for (const std::string input : {"show.json", "a.jpg", "media/sub/c.mpg", "player"}) {
        SCOPED_TRACE(input);
        const std::string before = ReadBytes(Folder.File(input));
        EXPECT_THROW(document.Build(Player, Folder.File(input)), TToolError);
        EXPECT_TRUE(SameBytes(ReadBytes(Folder.File(input)), before));
    }
    BuiltFromManifest(Folder.File("show.json"), Folder.File("holiday"));
    const TShowDocument opened = TShowDocument::Open(Folder.File("holiday"));
    const std::string show = ReadBytes(Folder.File("holiday"));
    EXPECT_THROW(opened.Build(Player, Folder.File("holiday")), TToolError) << "the show its media come from";
    EXPECT_TRUE(SameBytes(ReadBytes(Folder.File("holiday")), show));
}

TEST_F(ShowDocument, TextStoredInWindows1252IsShownAsTextAndWrittenBackAsStoredUnlessChanged)
{
    TShowPlan plan = ReadManifest(Folder.File("show.json"));
    plan.Package->Title = "Caf\xE9";                 // Windows-1252, as old shows stored it
    plan.Media[0].Record.Caption = "\xE9t\xE9 \x80";  // "été €"
    BuildShow(plan, Player, Folder.File("old"));
    const std::string original = ReadBytes(Folder.File("old"));

    TShowDocument document = TShowDocument::Open(Folder.File("old"));
    EXPECT_EQ(document.Manifest()["Title"], "Caf\u00e9");
    EXPECT_EQ(document.Manifest()["MediaList"][0]["Caption"], "\u00e9t\u00e9 \u20ac");
    document.Build(Player, Folder.File("same"));
    EXPECT_TRUE(SameBytes(ReadBytes(Folder.File("same")), original)) << "unchanged text keeps its stored bytes";

    TJson edited = document.Manifest();
    edited["Title"] = "Caf\u00e9 au lait";
    document.SetManifest(edited);
    const TShowPlan rebuilt = document.Plan();
    EXPECT_EQ(rebuilt.Package->Title, "Caf\u00e9 au lait") << "edited text is written as UTF-8";
    EXPECT_EQ(rebuilt.Media[0].Record.Caption, "\xE9t\xE9 \x80") << "the caption was not edited";
}

}  // namespace
}  // namespace show
