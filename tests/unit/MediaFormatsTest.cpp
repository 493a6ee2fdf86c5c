// The video and sound formats that old shows hold, each played to its end by
// the media playback on the real engine (libmpv, offscreen) from a file ffmpeg
// makes: MPEG-1 and MPEG-2 program streams, AVI with MPEG-4, Motion JPEG and
// Cinepak, WMV 1 and WMV 2 in ASF, H.264 in MOV and MP4, Flash video,
// RealVideo 1.0 and 2.0, and WAV, MP3, WMA and MIDI songs. The engine plays
// without timing and without a sound device, so the whole table takes seconds
// (a MIDI song, on the player's own synthesizer, plays in real time into a WAV
// file). A row names the way its file is played, as the show plays it: a
// movie on a surface, a song, or a MIDI song.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "media/SoftwareVideoSurface.h"
#include "media/MediaEngine.h"
#include "media/MediaPlayback.h"
#include "media/MidiPlayback.h"
#include "tests/support/HeardSound.h"
#include "tests/support/MediaFixtures.h"
#include "tools/midiwriter/MidiWriter.h"
#include "tests/support/SharedMediaEngine.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

constexpr int PlayWaitMs = 20000;
constexpr double ClipSeconds = 0.6;

// What playing one file reported, up to its end.
struct TPlayed {
    std::optional<TVideoSize> Opened;  // the size the Opened event told, if it came
    bool Playing = false;
    std::optional<TPlaybackEnd> End;
};

// The engine's fast options: no sound device, no waiting for each frame's time.
const TMpvOptions Untimed = {{"ao", "null"}, {"ao-null-untimed", "yes"}, {"untimed", "yes"}};

TPlayed PlayOnTheEngine(const std::string& file, TMpvPurpose purpose)
{
    TPlayed played;
    const TMpvApi* api = test::SharedMediaEngine();
    if (api == nullptr) return played;
    TPlaybackEvents events;
    events.Opened = [&](TVideoSize size) {
        if (!played.End) played.Opened = size;
    };
    events.Playing = [&] {
        if (!played.End) played.Playing = true;
    };
    events.Ended = [&](TPlaybackEnd end) { played.End = end; };
    TMediaPlayback playback(*api, purpose, events, Untimed);
    EXPECT_TRUE(playback.IsValid());
    std::optional<TSoftwareVideoSurface> surface;  // a movie plays only where its pictures can go
    if (purpose == TMpvPurpose::Video) {
        surface.emplace(playback.Mpv(), nullptr);
        surface->OnFrameDrawn = [&] { playback.FrameDrawn(); };
    }
    playback.Play({playback.TargetFor({TMediaPlace::File, file, 0, 0, file})});
    EXPECT_TRUE(QTest::qWaitFor([&] { return played.End.has_value(); }, PlayWaitMs)) << "no end";
    return played;
}

// The ways a show plays its media: a video or RealMedia clip on a surface of
// its own; a song of the music list on a handle without pictures.
TPlayed AsMovie(const std::string& file) { return PlayOnTheEngine(file, TMpvPurpose::Video); }
TPlayed AsSong(const std::string& file) { return PlayOnTheEngine(file, TMpvPurpose::Music); }

// A MIDI song on the player's own synthesizer, heard in a WAV file beside it:
// it has played to its end only when it was heard there.
TPlayed AsMidiSong(const std::string& file)
{
    TPlayed played;
    TPlaybackEvents events;
    events.Playing = [&] { played.Playing = true; };
    events.Ended = [&](TPlaybackEnd end) { played.End = end; };
    const std::string heard = file + ".wav";
    {
        TMidiPlayback playback(std::make_shared<TAudioOutput>(TAudioOutputChoice{heard}), events);
        playback.Play({TMediaPlace::File, file, 0, 0, file});
        EXPECT_TRUE(QTest::qWaitFor([&] { return played.End.has_value(); }, PlayWaitMs)) << "no end";
    }
    EXPECT_FALSE(test::SoundStretches(test::ReadWavSamples(heard)).empty()) << "the song is heard";
    return played;
}

// One format: how its file is made and played, and its pictures' size (0 x 0
// for sound alone).
struct TFormat {
    std::string Name;  // the row's part of the test's name
    std::string File;  // its extension tells the container
    std::function<bool(const std::string& file)> Make;
    std::function<TPlayed(const std::string& file)> Play;  // as the show plays it; another player reports the same
    TVideoSize Size;
};

void PrintTo(const TFormat& format, std::ostream* out) { *out << format.File; }

test::TClipShape Shape(int width, int height)
{
    test::TClipShape shape;
    shape.Width = width;
    shape.Height = height;
    shape.Seconds = ClipSeconds;
    shape.Color = {0, 120, 200};
    shape.Audio = test::TAudioTrack::Sine;
    return shape;
}

TFormat Video(std::string name, std::string file, test::TVideoCodec codec, int width, int height)
{
    return {std::move(name), std::move(file),
            [=](const std::string& path) { return test::MakeVideoClip(path, Shape(width, height), codec); }, AsMovie,
            {width, height}};
}

TFormat RealClip(std::string name, test::TRealVideoCodec codec, int width, int height)
{
    return {name, name + ".rm",
            [=](const std::string& path) { return test::MakeRealClip(path, Shape(width, height), codec); }, AsMovie,
            {width, height}};
}

TFormat Song(std::string name, std::string file)
{
    return {std::move(name), std::move(file),
            [](const std::string& path) { return test::MakeSong(path, 440, ClipSeconds); }, AsSong, {}};
}

TFormat MidiSong(std::string name, std::string file, bool wrapped)
{
    return {std::move(name), std::move(file),
            [=](const std::string& path) {
                const std::string tune = MidiTune(1.0);
                test::WriteBytes(path, wrapped ? WrapAsRmid(tune) : tune);
                return true;
            },
            AsMidiSong, {}};
}

class MediaFormats : public ::testing::TestWithParam<TFormat> {};

TEST_P(MediaFormats, PlaysToItsEnd)
{
    const TFormat& format = GetParam();
    test::TTempFolder folder;
    const std::string file = folder.File(format.File);
    ASSERT_TRUE(format.Make(file));
    const TPlayed played = format.Play(file);
    ASSERT_TRUE(played.End.has_value());
    EXPECT_TRUE(*played.End == TPlaybackEnd::Finished) << "it failed";
    if (format.Size.HasVideo()) {
        // Its pictures were there: the size the engine read, and a frame on the surface.
        ASSERT_TRUE(played.Opened.has_value()) << "opened before its end";
        EXPECT_EQ(played.Opened->Width, format.Size.Width);
        EXPECT_EQ(played.Opened->Height, format.Size.Height);
        EXPECT_TRUE(played.Playing) << "a frame drawn before its end";
    } else if (played.Opened) {
        EXPECT_FALSE(played.Opened->HasVideo()) << "sound alone";
    }
}

using test::TRealVideoCodec;
using test::TVideoCodec;

INSTANTIATE_TEST_SUITE_P(OldShows, MediaFormats,
                         ::testing::Values(Video("Mpeg1ProgramStream", "mpeg1.mpg", TVideoCodec::Mpeg1, 352, 240),
                                           Video("Mpeg2ProgramStream", "mpeg2.mpg", TVideoCodec::Mpeg2, 352, 288),
                                           Video("AviMpeg4", "mpeg4.avi", TVideoCodec::Mpeg4, 320, 240),
                                           Video("AviMotionJpeg", "mjpeg.avi", TVideoCodec::MotionJpeg, 320, 240),
                                           Video("AviCinepak", "cinepak.avi", TVideoCodec::Cinepak, 176, 144),
                                           Video("AsfWmv1", "wmv1.asf", TVideoCodec::Wmv1, 320, 240),
                                           Video("AsfWmv2", "wmv2.wmv", TVideoCodec::Wmv2, 320, 240),
                                           Video("MovH264", "h264.mov", TVideoCodec::H264, 320, 240),
                                           Video("Mp4H264", "h264.mp4", TVideoCodec::H264, 320, 240),
                                           Video("FlashVideo", "flv1.flv", TVideoCodec::Flv1, 320, 240),
                                           RealClip("RealVideo10", TRealVideoCodec::Rv10, 320, 240),
                                           RealClip("RealVideo20", TRealVideoCodec::Rv20, 320, 240),
                                           Song("WavSong", "song.wav"), Song("Mp3Song", "song.mp3"),
                                           Song("WmaSong", "song.wma"), MidiSong("MidiSong", "song.mid", false),
                                           MidiSong("RiffMidiSong", "song.rmi", true)),
                         [](const ::testing::TestParamInfo<TFormat>& row) { return row.param.Name; });

}  // namespace
}  // namespace show
