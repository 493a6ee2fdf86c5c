// The Sound class's loads: loadSound reads an MP3 file of the movie's folder
// only (its duration from its frames), after the frame's scripts, and tells
// onLoad(true); a name out of the folder, an absolute path, a web address, a
// missing file, or any name for a movie without a folder loads nothing and
// tells onLoad(false); what onLoad does to a streaming load counts. The
// movie is written with the SWF writer, the MP3 by the ffmpeg command
// (skipped without it).
#include "swf/Parser.h"
#include "tests/swf/support/ParsedMovie.h"
#include "swf/Player.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace show::swf {
namespace {

namespace fs = std::filesystem;
using writer::ActionAssembler;
using writer::Op;

// For each name: a Sound loading it, whose onLoad traces "NAME: ok duration".
writer::Bytes LoadingMovie(const std::vector<std::string>& names)
{
    ActionAssembler script;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string variable = "s" + std::to_string(i);
        script.Push({variable, 0.0, "Sound"}).Do(Op::NewObject).Do(Op::SetVariable);
        ActionAssembler onLoad;
        onLoad.Push({names[i] + ": ", "ok"}).Do(Op::GetVariable).Do(Op::Add2).Push({" "}).Do(Op::Add2);
        onLoad.Push({0.0, "this"}).Do(Op::GetVariable).Push({"getDuration"}).Do(Op::CallMethod).Do(Op::Add2).Do(Op::Trace);
        script.Push({variable}).Do(Op::GetVariable).Push({"onLoad"}).DefineFunction("", {"ok"}, onLoad).Do(Op::SetMember);
        script.Push({false, names[i], 2.0, variable}).Do(Op::GetVariable).Push({"loadSound"}).Do(Op::CallMethod).Do(Op::Pop);
    }
    script.Push({"frame scripts done"}).Do(Op::Trace);
    writer::SwfWriter movie(8, {0, 4000, 0, 4000}, 12);
    movie.DoAction(script.Bytes()).ShowFrame().ShowFrame();
    return movie.Finish();
}

std::vector<std::string> TracedLines(const writer::Bytes& swf, const std::string& folder)
{
    std::vector<std::string> lines;
    TPlayerOptions options;
    options.MovieFolder = folder;
    Player player(std::make_shared<const Movie>(test::ParseOk(swf)),
                  [&lines](const std::string& line) { lines.push_back(line); }, options);
    EXPECT_TRUE(player.HasSound()) << "a Sound object was made";
    player.Advance();
    return lines;
}

TEST(SoundObject, LoadsAnMp3OfTheMoviesFolderOnly)
{
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg command";
    std::random_device seed;
    const fs::path outer = fs::temp_directory_path() / ("swf-sound-load-" + std::to_string(seed()));
    const fs::path folder = outer / "movie";
    fs::create_directories(folder);
    // 0.5 s at 22.05 kHz (frames of 576 samples, 26.1 ms), with no tag or leading frame of its own.
    const std::string make = "ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:sample_rate=22050:duration=0.5' "
                             "-ac 1 -c:a libmp3lame -write_xing 0 -id3v2_version 0 '" + (folder / "tone.mp3").string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    fs::copy_file(folder / "tone.mp3", outer / "outside.mp3");

    const std::vector<std::string> names = {"tone.mp3", "../outside.mp3", (outer / "outside.mp3").string(),
                                            "http://example.com/tone.mp3", "missing.mp3"};
    const auto lines = TracedLines(LoadingMovie(names), folder.string());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "frame scripts done") << "loads wait for the frame's scripts";
    EXPECT_TRUE(lines[1].starts_with("tone.mp3: true ")) << lines[1];
    const double duration = std::atof(lines[1].substr(15).c_str());
    // The frames' length in milliseconds: the tone and the encoder's padding of up to four frames.
    EXPECT_GE(duration, 500);
    EXPECT_LE(duration, 500 + 4 * 26.2);
    EXPECT_EQ(duration, std::round(duration)) << "whole milliseconds";
    for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(lines[i + 1], names[i] + ": false undefined");

    const auto unfoldered = TracedLines(LoadingMovie({"tone.mp3"}), "");
    ASSERT_EQ(unfoldered.size(), 2u);
    EXPECT_EQ(unfoldered[1], "tone.mp3: false undefined") << "a movie without a folder loads nothing";
    std::error_code ignored;
    fs::remove_all(outer, ignored);
}

// A streaming load plays as it loads: a stop in its onLoad stops it, and a
// newer load asked for in onLoad drops what the older one would have started;
// an onLoad that does neither leaves it playing.
TEST(SoundObject, OnLoadCanStopOrReplaceAStreamingLoad)
{
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg command";
    std::random_device seed;
    const fs::path folder = fs::temp_directory_path() / ("swf-sound-onload-" + std::to_string(seed()));
    fs::create_directories(folder);
    const std::string make = "ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:sample_rate=22050:duration=0.5' "
                             "-ac 1 -c:a libmp3lame -id3v2_version 0 '" + (folder / "tone.mp3").string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);

    struct TCase {
        const char* name;
        ActionAssembler onLoad;
        bool heard = false;
    };
    TCase cases[3] = {{"nothing", {}, true}, {"stop", {}}, {"a newer load", {}}};
    cases[1].onLoad.Push({0.0, "this"}).Do(Op::GetVariable).Push({"stop"}).Do(Op::CallMethod).Do(Op::Pop);
    cases[2].onLoad.Push({false, "missing.mp3", 2.0, "this"}).Do(Op::GetVariable).Push({"loadSound"})
        .Do(Op::CallMethod).Do(Op::Pop);
    for (const TCase& test : cases) {
        ActionAssembler script;
        script.Push({"s", 0.0, "Sound"}).Do(Op::NewObject).Do(Op::SetVariable);
        script.Push({"s"}).Do(Op::GetVariable).Push({"onLoad"}).DefineFunction("", {}, test.onLoad).Do(Op::SetMember);
        script.Push({true, "tone.mp3", 2.0, "s"}).Do(Op::GetVariable).Push({"loadSound"}).Do(Op::CallMethod).Do(Op::Pop);
        writer::SwfWriter movie(8, {0, 4000, 0, 4000}, 12);
        movie.DoAction(script.Bytes()).ShowFrame().ShowFrame();
        ParseResult parsed = ParseMovie(movie.Finish(), {});
        ASSERT_TRUE(parsed.movie) << parsed.error;
        TPlayerOptions options;
        options.MovieFolder = folder.string();
        Player player(std::make_shared<const Movie>(std::move(*parsed.movie)), {}, options);
        player.Advance();
        std::vector<int16_t> heard(4410 * 2, 1);
        player.RenderSound(heard);
        EXPECT_EQ(std::any_of(heard.begin(), heard.end(), [](int16_t s) { return s != 0; }), test.heard) << test.name;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace show::swf
