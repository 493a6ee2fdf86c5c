// The authoring core in process: a build that is cancelled leaves nothing
// behind and keeps what was there, and a build copies a range of a file (an
// opened show's embedded item) as it copies a whole one.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <sys/stat.h>

#include "authoring/Manifest.h"
#include "authoring/ShowBuilder.h"
#include "package/ScreenSaverFile.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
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
        Player = Folder.File("player");
        WriteBytes(Player, "#!/bin/sh\nexit 7\n");
        ::chmod(Player.c_str(), 0755);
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
        EXPECT_EQ(ReadBytes(out), "the show built before");
        EXPECT_EQ(FolderEntries(), before) << "no temporary file is left";
    }

    TShowPlan plan = ReadManifest(Folder.File("show.json"));
    std::uint64_t last = 0;
    BuildShow(plan, Player, out, [&](std::uint64_t copied, std::uint64_t) {
        last = copied;
        return true;
    });
    EXPECT_EQ(last, 8000u) << "the last step reports every byte copied";
    EXPECT_NE(ReadBytes(out), "the show built before");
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

}  // namespace
}  // namespace show
