// Sounds decoded once while any copy lives: Sound objects attaching a sound
// too large for the stage's cache of decoded sounds, or loading the same
// sound file, share one decode instead of each holding its own. Fixtures are
// written with the SWF writer, the MP3 by the ffmpeg command (skipped without it).
#include "swf/Parser.h"
#include "tests/swf/support/ParsedMovie.h"
#include "swf/PlayerStage.h"
#include "swf/ScriptSounds.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace show::swf {
namespace {

using writer::ActionAssembler;
using writer::Op;

std::shared_ptr<const Movie> Parsed(const writer::Bytes& swf)
{
    return std::make_shared<const Movie>(test::ParseOk(swf));
}

// Each of `names` made a Sound whose attached (or loaded) sound is read back.
std::vector<const sound::TSamples*> SamplesOf(Stage& stage, const std::vector<std::string>& names)
{
    std::vector<const sound::TSamples*> found;
    for (const std::string& name : names) {
        const auto& members = stage.RootClip().variables->members;
        const auto it = members.find(name);
        const TSoundObjectState* state = it != members.end() && it->second.Kind() == ValueKind::Object
                                             ? dynamic_cast<const TSoundObjectState*>(it->second.AsObject()->state.get())
                                             : nullptr;
        found.push_back(state && state->clip ? state->clip->samples.get() : nullptr);
    }
    return found;
}

TEST(SoundSharing, ASoundPastTheCacheIsDecodedOnceForEveryObject)
{
    // 2-bit ADPCM at 5512.5 Hz, mono: 2.2 million samples are 17.6 million
    // stereo frames at 44.1 kHz, more than the cache keeps.
    constexpr uint32_t Samples = 2'200'000;
    sound::TSoundFormat format;
    format.Codec = sound::TSoundCodec::Adpcm;
    format.RateHz = 5512;
    format.Is16Bit = true;
    format.Stereo = false;
    static_assert(size_t{Samples} * 8 * 2 * sizeof(int16_t) > TStageSound::MaxDecodedBytes);
    writer::SwfWriter movie(8, {0, 4000, 0, 4000}, 12);
    movie.DefineSound(1, format, Samples, writer::Bytes(Samples / 4 + 64, 0));
    movie.ExportAssets({{1, "long"}});
    ActionAssembler script;
    for (const char* name : {"a", "b"}) {
        script.Push({name, 0.0, "Sound"}).Do(Op::NewObject).Do(Op::SetVariable);
        script.Push({"long", 1.0, name}).Do(Op::GetVariable).Push({"attachSound"}).Do(Op::CallMethod).Do(Op::Pop);
    }
    movie.DoAction(script.Bytes()).ShowFrame();
    Stage stage(Parsed(movie.Finish()));
    const auto samples = SamplesOf(stage, {"a", "b"});
    ASSERT_NE(samples[0], nullptr);
    EXPECT_GT(samples[0]->size() * sizeof(int16_t), TStageSound::MaxDecodedBytes);
    EXPECT_EQ(samples[0], samples[1]) << "one decode, shared";
}

TEST(SoundSharing, AFileLoadedByManyObjectsIsDecodedOnce)
{
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg command";
    namespace fs = std::filesystem;
    std::random_device seed;
    const fs::path folder = fs::temp_directory_path() / ("swf-sound-share-" + std::to_string(seed()));
    fs::create_directories(folder);
    const std::string make = "ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:sample_rate=22050:duration=0.5' "
                             "-ac 1 -c:a libmp3lame -id3v2_version 0 '" + (folder / "tone.mp3").string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);

    ActionAssembler script;
    for (const auto& [name, url] : {std::pair{"a", "tone.mp3"}, std::pair{"b", "./tone.mp3"}}) {
        script.Push({name, 0.0, "Sound"}).Do(Op::NewObject).Do(Op::SetVariable);
        script.Push({false, url, 2.0, name}).Do(Op::GetVariable).Push({"loadSound"}).Do(Op::CallMethod).Do(Op::Pop);
    }
    writer::SwfWriter movie(8, {0, 4000, 0, 4000}, 12);
    movie.DoAction(script.Bytes()).ShowFrame().ShowFrame();
    TPlayerOptions options;
    options.MovieFolder = folder.string();
    Stage stage(Parsed(movie.Finish()), {}, options);
    AfterFrameSounds(stage);
    const auto samples = SamplesOf(stage, {"a", "b"});
    fs::remove_all(folder);
    ASSERT_NE(samples[0], nullptr) << "the file loads";
    EXPECT_EQ(samples[0], samples[1]) << "one decode, shared";
}

}  // namespace
}  // namespace show::swf
