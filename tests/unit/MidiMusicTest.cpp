// MIDI songs offscreen, with the real FluidSynth and the system's sound font:
// a song heard for its length through the sound output (its WAV file), songs
// that cannot be played reported as failed, mute, and the music list playing
// MIDI songs in time with no sound server, passing over caption files.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <optional>
#include <vector>

#include "audio/AudioFormat.h"
#include "media/MidiPlayback.h"
#include "package/ScreenSaverFile.h"
#include "player/MusicPlaylist.h"
#include "tests/support/HeardSound.h"
#include "tools/midiwriter/MidiWriter.h"
#include "tests/support/ScreenContext.h"
#include "tests/support/SoundServer.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Upper bound for each wait in this file. A wait returns as soon as its condition holds, so the
// full 15 seconds pass only when a test is about to fail.
constexpr int SongWaitMs = 15000;

// An empty End means that the playback has not ended yet, which the waits must tell apart from an
// end that was Finished or Failed.
struct TEnded {
    std::optional<TPlaybackEnd> End;
};

// The handler keeps a reference to ended, so the TEnded must outlive the playback. The tests
// declare it first, which makes it the last to be destroyed.
TPlaybackEvents Record(TEnded& ended)
{
    TPlaybackEvents events;
    events.Ended = [&ended](TPlaybackEnd end) { ended.End = end; };
    return events;
}

TEST(MidiPlayback, ASongSoundsForItsLengthAndEnds)
{
    test::TTempFolder folder;
    const std::string song = folder.File("tune.mid");
    test::WriteBytes(song, MidiTune(1.5));
    const std::string wav = folder.File("heard.wav");
    TEnded ended;
    {
        // The inner scope destroys the playback and then this pointer before the WAV file is read
        // below.
        auto output = std::make_shared<TAudioOutput>(TAudioOutputChoice{wav});
        TMidiPlayback playback(output, Record(ended));
        playback.Play(ResolveMedia(song, LocationFullPath, 0, {}));
        // qWaitFor runs the event loop between its checks, which a plain sleep would not do.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.End.has_value(); }, SongWaitMs)) << playback.Error();
        EXPECT_EQ(*ended.End, TPlaybackEnd::Finished) << playback.Error();
    }
    const std::vector<test::TSoundStretch> heard = test::SoundStretches(test::ReadWavSamples(wav));
    ASSERT_EQ(heard.size(), 1U) << "one tune, heard once";
    // With a tolerance of 0.3 seconds, a stretch of 1.2 to 1.8 seconds passes.
    EXPECT_NEAR(heard[0].Seconds(), 1.5, 0.3) << "the tune's length";
}

TEST(MidiPlayback, AMutedSongIsSilentAndStillTakesItsTime)
{
    test::TTempFolder folder;
    const std::string song = folder.File("tune.mid");
    // The tune is wrapped as RMID but keeps the .mid name, so the name does not tell the two forms
    // apart.
    test::WriteBytes(song, WrapAsRmid(MidiTune(1.0)));
    const std::string wav = folder.File("heard.wav");
    TEnded ended;
    TClock::time_point start;
    {
        auto output = std::make_shared<TAudioOutput>(TAudioOutputChoice{wav});
        TMidiPlayback playback(output, Record(ended));
        playback.SetMute(true);
        // Taken before Play, so the time to open the song counts too; that is harmless, as only a
        // lower bound is checked.
        start = TClock::now();
        playback.Play(ResolveMedia(song, LocationFullPath, 0, {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.End.has_value(); }, SongWaitMs));
        EXPECT_EQ(*ended.End, TPlaybackEnd::Finished) << playback.Error();
    }
    EXPECT_GE(TClock::now() - start, 900ms) << "the song plays its length, unheard";
    const std::vector<std::int16_t> samples = test::ReadWavSamples(wav);
    // The vector holds single samples, not frames, hence the factor for the channels. This check
    // is needed beside the next one: a file with no samples at all would also have no sound
    // stretches.
    EXPECT_GE(samples.size(), AudioFramesIn(900) * AudioChannels);
    EXPECT_TRUE(test::SoundStretches(samples).empty()) << "nothing is heard";
}

TEST(MidiPlayback, SongsThatCannotBePlayedEndAsFailedWithTheReason)
{
    test::TTempFolder folder;
    const std::string good = folder.File("good.mid");
    test::WriteBytes(good, MidiTune(1.0));
    const std::string damaged = folder.File("damaged.mid");
    // A standard MIDI header chunk takes 14 bytes and a track chunk's own header 8, so a cut at 30
    // leaves 8 bytes of track data, fewer than the track declares.
    test::WriteBytes(damaged, MidiTune(1.0).substr(0, 30));
    struct TCase {
        const char* Name;
        std::string Song;
        TMidiSynthesizer Synthesizer;
        const char* Reason;
    };
    // Each case spoils one thing and keeps the rest usable: the third names an absent library but
    // keeps the real sound fonts, the fourth does the reverse. Reason is only a fragment to be
    // found in the error, so the words around it may change.
    const TCase cases[] = {
        {"damaged", damaged, {}, "a chunk runs past the end of the file"},
        {"missing", folder.File("missing.mid"), {}, "No such file"},
        {"no synthesizer library", good, {"libnothere-fluidsynth.so.3", SoundFontCandidates()}, "libnothere"},
        {"no sound font", good, {FluidSynthLibrary, {folder.File("none.sf2")}}, "no General MIDI sound font"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh for each case; an end left over from the case before would satisfy the wait at
        // once.
        TEnded ended;
        auto output = std::make_shared<TAudioOutput>(TAudioOutputChoice{folder.File("out.wav")});
        TMidiPlayback playback(output, Record(ended), c.Synthesizer);
        playback.Play(ResolveMedia(c.Song, LocationFullPath, 0, {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.End.has_value(); }, SongWaitMs));
        EXPECT_EQ(*ended.End, TPlaybackEnd::Failed);
        EXPECT_NE(playback.Error().find(c.Reason), std::string::npos) << playback.Error();
        // Counted while the playback still exists, so the failure itself must leave no voice
        // behind, not the destructor.
        EXPECT_EQ(output->VoiceCount(), 0U);
    }
}

// A music list of the given files, stored by path, in list order.
void SetMusic(TSingleFile& package, const std::vector<std::string>& files, int interval)
{
    for (const std::string& file : files) {
        TItemRecord& song = package.MusicList.Add();
        song.FileName = file;
        song.Position = LocationFullPath;
    }
    package.MusicInterval = interval;
}

TEST(MidiMusic, CaptionFilesInTheMusicListArePassedOverAtOnce)
{
    test::TTempFolder folder;
    const std::string captions = folder.File("captions.smi");
    test::WriteBytes(captions, "<SAMI>\r\n<BODY><SYNC Start=0><P>Hello</BODY>\r\n</SAMI>\r\n");
    const std::string tune = folder.File("tune.mid");
    test::WriteBytes(tune, MidiTune(1.0));
    test::TScreenContext context;
    context.SoundOutput = std::make_shared<TAudioOutput>(TAudioOutputChoice{folder.File("out.wav")});

    TSingleFile mixed;
    SetMusic(mixed, {captions, tune}, 0);
    TMusicPlaylist music(mixed, context);
    music.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return music.State() == TMusicState::Playing; }, SongWaitMs));
    // The index reads 2 for the second record, so it is not a position counted from zero.
    EXPECT_EQ(music.MusicIndex(), 2) << "the tune after the captions is the first song";
    ASSERT_NE(music.MidiPlayer(), nullptr);
    EXPECT_EQ(music.Player(), nullptr) << "the media engine is never asked for the captions";
    // Closed before the second list starts, because both use the same context and its sound
    // output.
    music.Close();

    TSingleFile captionsOnly;
    // Two entries, so that passing over one caption file leads to another and the list has to
    // notice that nothing is left to play.
    SetMusic(captionsOnly, {captions, captions}, 0);
    TMusicPlaylist silent(captionsOnly, context);
    silent.Start();
    // A list that kept trying its entries would keep this timer active until the wait runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.TimerMusic().isActive(); }, SongWaitMs));
    EXPECT_EQ(silent.State(), TMusicState::Idle) << "a list of no sound plays nothing, and never spins";
    EXPECT_FALSE(silent.CheckMusic().isActive());
    EXPECT_EQ(silent.MidiPlayer(), nullptr);
    EXPECT_EQ(silent.Player(), nullptr);
}

TEST(MidiMusic, WithoutASoundServerTheNextSongComesWhenTheFirstWouldHaveEnded)
{
    test::TTempFolder folder;
    const std::string first = folder.File("first.mid");
    const std::string second = folder.File("second.mid");
    test::WriteBytes(first, MidiTune(1.5));
    test::WriteBytes(second, MidiTune(1.0, 40));
    // Declared before the context, so it is in place before the context exists and is destroyed
    // after it.
    test::TPulseServerVariable variable(test::NoSoundServer);
    test::TScreenContext context;  // the default output: the desktop's server, which is not there
    TSingleFile package;
    SetMusic(package, {first, second}, 0);
    TMusicPlaylist music(package, context);
    music.Start();
    std::vector<TClock::time_point> started;  // when each song began to sound
    bool sounding = false;
    const bool both = QTest::qWaitFor([&] {
        const bool now = music.MidiPlayer() != nullptr && music.MidiPlayer()->State() == TPlaybackState::Playing;
        // Only the change from not playing to playing counts as a start. Several polls during the
        // first song therefore add one time, and the second is added once a poll has seen the gap
        // between the songs.
        if (now && !sounding) started.push_back(TClock::now());
        sounding = now;
        return started.size() >= 2;
    }, SongWaitMs);
    ASSERT_TRUE(both);
    EXPECT_EQ(context.SoundOutput->Destination(), TAudioDestination::Clock);
    EXPECT_EQ(music.MusicIndex(), 2) << "the second song of the list";
    const auto between = started[1] - started[0];
    // The first song lasts 1.5 seconds: 1400 ms allows 100 ms for the coarse polling, and 2500 ms
    // is its length plus one second.
    EXPECT_GE(between, 1400ms) << "the first song is given its length";
    EXPECT_LE(between, 2500ms) << "the next opens within a second of the first one's end";
    music.Close();
}

}  // namespace
}  // namespace show
