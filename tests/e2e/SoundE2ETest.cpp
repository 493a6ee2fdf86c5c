// The player's own sound end to end: MIDI songs (one embedded, whose stored
// name tells nothing, one by path) played by the real player on the suite's
// Xvfb, heard through the sound output's WAV file (SHOW_AUDIO_OUTPUT), which
// holds the show's sound on a true time line: each song for its length, the
// show's interval of silence between songs, and silence when the music is
// muted; and heard on a real sound server of the test's own, with the sound
// libraries loaded only once a song plays and nothing printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/E2EHarness.h"
#include "tests/support/HeardSound.h"
#include "tools/midiwriter/MidiWriter.h"
#include "tests/support/Process.h"
#include "tests/support/SoundServer.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using namespace std::chrono_literals;
using test::TJson;
using TClock = std::chrono::steady_clock;

class SoundEndToEnd : public test::TEndToEndTest {
protected:
    void SetUp() override
    {
        test::WriteBytes(Folder.File("first.bin"), MidiTune(1.5));      // embedded under a name without a kind
        test::WriteBytes(Folder.File("second.mid"), MidiTune(1.0, 24));  // nylon guitar, by path
        Heard = Folder.File("heard.wav");
    }

    // Starts the music show with the output going to the WAV file.
    pid_t StartMusicShow(int mute)
    {
        const TJson list = TJson::array({{{"File", Folder.File("first.bin")}},
                                         {{"File", Folder.File("second.mid")}, {"Store", "path"}}});
        ::setenv("SHOW_AUDIO_OUTPUT", ("wav:" + Heard).c_str(), 1);  // for the show only
        const pid_t show = StartShow({{"MusicPlayOrder", 0}, {"MusicInterval", 1}, {"MusicMute", mute},
                                      {"MusicList", list}});
        ::unsetenv("SHOW_AUDIO_OUTPUT");
        return show;
    }

    // The file's samples once it holds `seconds` of sound, or when `limit` has passed.
    std::vector<std::int16_t> WaitForSeconds(double seconds, std::chrono::milliseconds limit) const
    {
        std::vector<std::int16_t> samples;
        for (const auto deadline = TClock::now() + limit; TClock::now() < deadline;) {
            samples = test::ReadWavSamples(Heard);
            if (static_cast<double>(samples.size()) >= seconds * 44100 * 2) break;
            std::this_thread::sleep_for(50ms);
        }
        return samples;
    }

    static void EndWithEscape(pid_t show)
    {
        Input({"key", "Escape"});
        EXPECT_TRUE(test::WaitForExit(show, 5s)) << "Esc ends the show";
    }

    std::string Heard;
};

TEST_F(SoundEndToEnd, MidiSongsAreHeardForTheirLengthWithTheIntervalBetweenThem)
{
    const pid_t show = StartMusicShow(0);
    // 1.5 s, 1 s of silence, 1 s, and some of the silence after.
    const std::vector<std::int16_t> samples = WaitForSeconds(4.4, 20s);
    EndWithEscape(show);
    const std::vector<test::TSoundStretch> heard = test::SoundStretches(samples);
    ASSERT_GE(heard.size(), 2U) << "both songs are heard";
    EXPECT_NEAR(heard[0].Seconds(), 1.5, 0.3) << "the embedded song's length";
    EXPECT_NEAR(heard[1].Seconds(), 1.0, 0.3) << "the second song's length";
    const double silence = heard[1].Start - heard[0].End;
    EXPECT_GE(silence, 0.8) << "MusicInterval's second of silence";
    EXPECT_LE(silence, 1.6) << "and not much more";
}

TEST_F(SoundEndToEnd, MusicMuteWritesSilence)
{
    const pid_t show = StartMusicShow(1);
    const std::vector<std::int16_t> samples = WaitForSeconds(3.0, 20s);
    EndWithEscape(show);
    EXPECT_GE(samples.size(), std::size_t{3 * 44100 * 2}) << "the muted songs play on, unheard";
    EXPECT_TRUE(test::SoundStretches(samples).empty()) << "nothing is heard";
}

// Whether the process `pid` has a library whose file name starts with `name` mapped.
bool HasLibrary(pid_t pid, const std::string& name)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + name) != std::string::npos) return true;
    return false;
}

TEST_F(SoundEndToEnd, OnTheDesktopsSoundServerASongIsHeardWithItsLibrariesLoadedOnlyForItAndNothingPrinted)
{
    test::TSoundServer server;
    ASSERT_TRUE(server.Running()) << "the test's PulseAudio server starts";
    const std::string recorded = Folder.File("server.raw");
    server.Record(recorded);
    test::TPulseServerVariable variable(server.Address());
    OutputFile = Folder.File("printed.txt");
    const char* SoundLibraries[] = {"libpulse.so", "libfluidsynth.so"};

    const pid_t silent = StartShow({{"BackgroundSolidColor", 0x336699}});
    for (const char* library : SoundLibraries) EXPECT_FALSE(HasLibrary(silent, library)) << library << " without music";
    EndWithEscape(silent);

    const TJson list = TJson::array({{{"File", Folder.File("second.mid")}, {"Store", "path"}}});
    const pid_t show = StartShow({{"MusicInterval", 1}, {"MusicList", list}});
    std::vector<test::TSoundStretch> heard;
    for (const auto deadline = TClock::now() + 15s; heard.empty() && TClock::now() < deadline;) {
        std::this_thread::sleep_for(100ms);
        heard = test::SoundStretches(test::ReadRawSamples(recorded));
    }
    EXPECT_FALSE(heard.empty()) << "the song reaches the server's sink";
    for (const char* library : SoundLibraries) EXPECT_TRUE(HasLibrary(show, library)) << library << " once a song plays";
    EXPECT_EQ(server.Streams(), 1) << "one stream on the server";
    EndWithEscape(show);
    EXPECT_EQ(test::ReadBytes(OutputFile), "") << "neither the player nor its libraries print";
}

}  // namespace
}  // namespace show
