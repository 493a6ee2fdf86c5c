// The media engine offscreen, with the real libmpv and media made by ffmpeg:
// loading the engine (and failing to), what a playback reports for files,
// embedded ranges, lists of targets and media that cannot be played, the
// software surface's pixels, and the video, RealMedia and music players of
// the window on top of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "imaging/PictureLoader.h"
#include "media/SoftwareVideoSurface.h"
#include "media/VideoSurface.h"
#include "media/MediaEngine.h"
#include "media/MediaPlayback.h"
#include "package/ScreenSaverFile.h"
#include "player/FormMain.h"
#include "player/MoviePresenter.h"
#include "player/MusicPlaylist.h"
#include "player/PlaylistSequencer.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScreenContext.h"
#include "tests/support/SharedMediaEngine.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using namespace std::chrono_literals;

// These are upper limits. A wait returns as soon as its condition holds, so they cost time only
// when something has gone wrong.
constexpr int EngineWaitMs = 10000;
constexpr int PlayWaitMs = 20000;

// The engine of the program's media tests.
const TMpvApi& Engine()
{
    const TMpvApi* api = test::SharedMediaEngine();
    // gtest reports the exception as a failure of the test that asked, where using the null
    // pointer would end the whole run.
    if (api == nullptr) throw std::runtime_error("no media engine");
    return *api;
}

// Wider than coding noise needs, since only plain colours are told apart: for a green of 200 the
// values 161 to 239 pass.
bool Near(QRgb pixel, int r, int g, int b)
{
    return std::abs(qRed(pixel) - r) < 40 && std::abs(qGreen(pixel) - g) < 40 && std::abs(qBlue(pixel) - b) < 40;
}

// Media of the tests, made once per test in a folder of its own.
class Media : public ::testing::Test {
protected:
    // Returns the full path of the new clip. A function with a return value cannot use ASSERT, so
    // a failed make is recorded and the test goes on with a path that may name no file.
    std::string Clip(const std::string& name, int width, int height, test::TRgb color, double seconds = 0.6)
    {
        const std::string file = Folder.File(name);
        test::TClipShape shape;
        shape.Width = width;
        shape.Height = height;
        shape.Seconds = seconds;
        shape.Color = color;
        EXPECT_TRUE(test::MakeVideoClip(file, shape));
        return file;
    }

    std::string Song(const std::string& name, double seconds = 0.4)
    {
        const std::string file = Folder.File(name);
        EXPECT_TRUE(test::MakeSong(file, 440, seconds));
        return file;
    }

    // A member of the fixture, so it is destroyed after the locals of the test body: the folder
    // outlasts the playbacks that read from it.
    test::TTempFolder Folder;
};

// What one playback reported, in order.
struct TReport {
    // "opened", "playing", "finished" or "failed", in the order of the callbacks.
    std::vector<std::string> Events;
    TVideoSize Size;
    std::optional<TPlaybackEnd> End;
};

// The callbacks hold a reference to `report`, so it must outlive the playback they are given to.
// The tests declare the report first for this reason; locals are destroyed in reverse order.
TPlaybackEvents Recorder(TReport& report)
{
    TPlaybackEvents events;
    events.Opened = [&report](TVideoSize size) {
        report.Events.push_back("opened");
        report.Size = size;
    };
    events.Playing = [&report] { report.Events.push_back("playing"); };
    events.Ended = [&report](TPlaybackEnd end) {
        report.Events.push_back(end == TPlaybackEnd::Finished ? "finished" : "failed");
        report.End = end;
    };
    return events;
}

TEST(MediaEngine, LoadsTheLibraryOrSaysWhyNot)
{
    const struct {
        const char* Library;
        TEngineState State;
    } cases[] = {{MediaEngineLibrary, TEngineState::Ready}, {"libmpv-not-installed.so.9", TEngineState::Failed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Library);
        // An engine of its own and not the shared one, because the test follows the states from
        // before the first load.
        TMediaEngine engine(c.Library);
        std::vector<TEngineState> heard;
        QObject::connect(&engine, &TEngineStatus::StateChanged, [&](TEngineState state) { heard.push_back(state); });
        engine.StartLoading();
        engine.StartLoading();  // once only
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine.State() != TEngineState::Loading; }, EngineWaitMs));
        // Exactly two states: a second load started by the second call would have added to the
        // list.
        EXPECT_EQ(heard, (std::vector<TEngineState>{TEngineState::Loading, c.State}));
        // The interface and the error text exclude each other. A ready engine has the interface
        // and no text; a failed one has no interface and says why.
        EXPECT_EQ(engine.Api() != nullptr, c.State == TEngineState::Ready);
        EXPECT_EQ(engine.Error().empty(), c.State == TEngineState::Ready);
    }
}

// Linux lists the path of each library mapped into the process in this file, so finding the name
// there shows that the library is loaded.
bool Mapped(const std::string& library)
{
    return test::ReadBytes("/proc/self/maps").find(library) != std::string::npos;
}

TEST(MediaEngine, ThePicturesDecodersAreLoadedBeforeTheEngine)
{
    // What the player does before it loads the engine: a decoder that only a
    // plugin provides is in the process afterwards.
    if (Mapped("libqtga.so")) GTEST_SKIP() << "the TGA decoder is loaded already";
    // The unknown format is in the list to show that a name no decoder answers to does no harm.
    LoadDecodersFor({"tga", "jpg", "no-such-format"});
    EXPECT_TRUE(Mapped("libqtga.so"));
}

TEST_F(Media, PlaybackReportsOpenPlayingAndTheEnd)
{
    const std::string video = Clip("red.mp4", 320, 240, {255, 0, 0});
    const std::string song = Song("tone.mp3");
    const std::string corrupt = Folder.File("corrupt.mp4");
    ASSERT_TRUE(test::MakeCorruptMedia(corrupt));
    // An embedded video: the clip's bytes inside a larger file, read in place.
    const std::string clipBytes = test::ReadBytes(video);
    // The clip lies between filler bytes, from offset 1000. Playback has to honour both the offset
    // and the length: a read from the start of the file would meet 1000 bytes of "x" first.
    const std::string container = Folder.File("show");
    test::WriteBytes(container, std::string(1000, 'x') + clipBytes + std::string(500, 'y'));
    const TMediaSource embedded{TMediaPlace::Embedded, container, 1000, static_cast<std::int32_t>(clipBytes.size()), "v.mp4"};
    // 1 << 30 is a length of 1 GiB, far beyond the end of the small container, so the range is not
    // inside the file.
    const TMediaSource outside{TMediaPlace::Embedded, container, 1000, 1 << 30, "v.mp4"};
    // A file of its own is played whole; the offset and length stay 0.
    const auto file = [](const std::string& path) { return TMediaSource{TMediaPlace::File, path, 0, 0, path}; };

    const struct {
        const char* Name;
        std::vector<TMediaSource> Targets;
        std::vector<std::string> Events;
        TVideoSize Size;
    } cases[] = {
        {"a video", {file(video)}, {"opened", "playing", "finished"}, {320, 240}},
        {"a song", {file(song)}, {"finished"}, {0, 0}},
        {"an embedded video", {embedded}, {"opened", "playing", "finished"}, {320, 240}},
        {"a range outside the show file", {outside}, {"failed"}, {0, 0}},
        {"a missing file", {file(Folder.File("none.mp4"))}, {"failed"}, {0, 0}},
        {"a corrupt file", {file(corrupt)}, {"failed"}, {0, 0}},
        {"nothing to play", {TMediaSource{}}, {"failed"}, {0, 0}},
        {"what cannot play is skipped", {file(corrupt), file(Folder.File("none.mp4")), file(video)},
         {"opened", "playing", "finished"}, {320, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReport report;
        // A new playback for each case, so that neither events nor registered ranges carry over
        // from the one before.
        TMediaPlayback playback(Engine(), TMpvPurpose::Video, Recorder(report), {{"ao", "null"}});
        ASSERT_TRUE(playback.IsValid());
        // Made from the playback's mpv handle, so it is declared after the playback and destroyed
        // before it.
        TSoftwareVideoSurface surface(playback.Mpv(), nullptr);  // a video plays only where its pictures can go
        // The playback does not see the drawing itself. Through this call it learns that a frame
        // is on the surface, which is what "playing" stands for with a video.
        surface.OnFrameDrawn = [&] { playback.FrameDrawn(); };
        std::vector<std::string> targets;
        // The order is kept, as the playback tries its targets from the first on. In the last case
        // two of them fail without an event, and the report reads as if the third had been the
        // only one.
        for (const TMediaSource& source : c.Targets) targets.push_back(playback.TargetFor(source));
        playback.Play(targets);
        ASSERT_TRUE(QTest::qWaitFor([&] { return report.End.has_value(); }, PlayWaitMs));
        if (c.Size.HasVideo()) {
            EXPECT_EQ(report.Events, c.Events);
        } else {
            // Without a picture "opened" and "playing" may come, or a short file may
            // end first: only the end is certain, and nothing after it.
            EXPECT_EQ(report.Events.back(), c.Events.back());
            // At most "opened", "playing" and one end.
            EXPECT_LE(report.Events.size(), 3u);
        }
        // A case without a picture expects 0 x 0, whether "opened" came with that size or did not
        // come at all.
        EXPECT_EQ(report.Size.Width, c.Size.Width);
        EXPECT_EQ(report.Size.Height, c.Size.Height);
        EXPECT_EQ(playback.State(), TPlaybackState::Idle);
        EXPECT_EQ(playback.Mpv().StreamUrlCount(), 0u) << "an ended item keeps no embedded range registered";
    }
}

TEST_F(Media, AStoppedPlaybackReportsNothingMoreAndKeepsNothingRegistered)
{
    // Three seconds long, so that the clip is still playing when the stop comes.
    const std::string video = Clip("long.mp4", 320, 240, {0, 0, 255}, 3.0);
    const std::string clipBytes = test::ReadBytes(video);
    const std::string container = Folder.File("show");
    test::WriteBytes(container, std::string(100, 'x') + clipBytes);
    TReport report;
    TMediaPlayback playback(Engine(), TMpvPurpose::Video, Recorder(report), {{"ao", "null"}});
    // No OnFrameDrawn is set here, so "playing" is not reported and "opened" stays the single
    // event to compare with at the end.
    TSoftwareVideoSurface surface(playback.Mpv(), nullptr);
    playback.Play({playback.TargetFor(
        {TMediaPlace::Embedded, container, 100, static_cast<std::int32_t>(clipBytes.size()), "long.mp4"})});
    // An embedded source is read through a stream address registered with the engine. One is
    // registered while the clip plays, and the stop has to give it back.
    EXPECT_EQ(playback.Mpv().StreamUrlCount(), 1u);
    // Stopping before the first event would not show that a playback already under way falls
    // silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report.Events.empty(); }, PlayWaitMs));
    playback.Stop();
    EXPECT_EQ(playback.Mpv().StreamUrlCount(), 0u) << "a stopped item keeps no embedded range registered";
    // Two flags, so that an answer of "not muted" is told apart from no answer.
    bool muted = false, answered = false;
    // The handle still takes requests after a stop. Setting the flag and reading it back makes a
    // round trip through the engine, which also gives a late end event time to arrive before the
    // report is compared.
    playback.SetMute(true);
    playback.ReadFlag("mute", [&](bool value) {
        muted = value;
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, PlayWaitMs));  // the engine has handled what came before
    EXPECT_TRUE(muted);
    EXPECT_EQ(report.Events, (std::vector<std::string>{"opened"})) << "no end after a stop";
}

TEST_F(Media, TheSurfaceShowsTheVideosPixels)
{
    const std::string video = Clip("green.mp4", 320, 240, {0, 200, 0}, 2.0);
    QWidget stage;
    stage.resize(400, 300);
    TReport report;
    TMediaPlayback playback(Engine(), TMpvPurpose::Video, Recorder(report), {{"ao", "null"}});
    TSoftwareVideoSurface surface(playback.Mpv(), &stage);
    ASSERT_TRUE(surface.IsValid());
    surface.OnFrameDrawn = [&] { playback.FrameDrawn(); };
    // The same size as the clip, so its pixels are not scaled, and away from the stage's corner,
    // so that a picture placed by the stage's coordinates would show.
    surface.setGeometry(10, 10, 320, 240);
    stage.show();
    playback.Play({playback.TargetFor({TMediaPlace::File, video, 0, 0, video})});
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.Events.size() >= 2; }, PlayWaitMs));
    EXPECT_EQ(report.Events, (std::vector<std::string>{"opened", "playing"})) << "playing once a frame is drawn";
    const QImage frame = surface.Frame();
    ASSERT_EQ(frame.size(), QSize(320, 240));
    // The centre and two opposite corners, one pixel in from the edge: a border, a shift or a
    // picture drawn only in part would miss the colour at one of them.
    for (const QPoint p : {QPoint(1, 1), QPoint(160, 120), QPoint(318, 238)})
        EXPECT_TRUE(Near(frame.pixel(p), 0, 200, 0)) << p.x() << "," << p.y() << " " << std::hex << frame.pixel(p);
    playback.Stop();
}

// The movie presenters on a bare stage the size of the screen, with the item's
// end recorded; and the window, for what only the window does.
class MoviesInTheShow : public Media {
protected:
    void AddItem(std::uint8_t kind, const std::string& path)
    {
        TItemRecord& item = Package.MediaList.Add();
        item.Kind = kind;
        item.FileName = path;
        // FileName is then taken as a complete path on disk, not as something to look for inside
        // the show.
        item.Position = LocationFullPath;
    }

    // A shown stage covering the screen, as the window's.
    void ShowStage()
    {
        Stage.setGeometry(Context.Stage.Window);
        Stage.show();
    }

    // The presenter of `kind`, its item's end recorded into `ended`.
    std::unique_ptr<TMoviePresenter> PresenterOf(std::uint8_t kind, std::optional<std::int32_t>& ended)
    {
        // A kind other than MediaVideo becomes a RealMedia presenter, so the caller must pass one
        // of the two movie kinds.
        auto presenter = std::make_unique<TMoviePresenter>(
            kind == MediaVideo ? TMovieKind::Video : TMovieKind::RealMedia, Stage, Package, Context);
        // The presenter keeps a reference to `ended`, which therefore has to outlive it. The value
        // is the delay in milliseconds before the next step; an empty optional means that the item
        // has not ended.
        presenter->SetItemEnded([&ended](std::int32_t delay) { ended = delay; });
        return presenter;
    }

    // The presenters and the window are built on these members, which outlive them because a
    // test's locals go first.
    TSingleFile Package;
    test::TScreenContext Context;
    QWidget Stage;
};

TEST_F(MoviesInTheShow, VideosAndClipsArePlacedByTheMovieSettingsAndEndTheirItem)
{
    test::TRgb colour{255, 0, 0};
    const std::string video = Clip("video.mp4", 320, 240, colour);
    const std::string clip = Folder.File("clip.rm");
    test::TClipShape shape;
    shape.Seconds = 0.6;
    ASSERT_TRUE(test::MakeRealClip(clip, shape, test::TRealVideoCodec::Rv10));
    // The places follow from a stage of 1024 x 768. The video keeps its size: (1024 - 320) / 2 =
    // 352 and (768 - 240) / 2 = 264. Half the screen is 512 x 384, which leaves 256 at each side
    // and 192 above and below.
    const struct {
        const char* Name;
        std::uint8_t Kind;
        std::string File;
        std::uint8_t Mode;
        QRect Place;
    } cases[] = {
        {"a video in its own size, centred", MediaVideo, video, DisplayOriginal, QRect(352, 264, 320, 240)},
        {"a RealMedia clip on half the screen", MediaRealMedia, clip, DisplayHalfScreen, QRect(256, 192, 512, 384)},
    };
    // Nothing waits for the load here. The first Play may come before the engine is ready, and the
    // presenter then holds the item back until it is.
    Context.MediaEngine.StartLoading();
    ShowStage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Package.MovieDisplaySize = c.Mode;
        std::optional<std::int32_t> ended;
        const std::unique_ptr<TMoviePresenter> movies = PresenterOf(c.Kind, ended);
        TItemRecord item;
        item.Kind = c.Kind;
        item.FileName = c.File;
        item.Position = LocationFullPath;
        movies->Play(item);
        // There is no surface until playback has begun, so the null check has to come before the
        // widget is asked for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return movies->Surface() != nullptr && movies->Surface()->Widget().isVisible(); }, PlayWaitMs));
        EXPECT_EQ(movies->Surface()->Widget().geometry(), c.Place);
        // At its end the surface hides and the next step follows 10 ms later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, PlayWaitMs));
        EXPECT_EQ(*ended, 10);
        // Surface() still answers after the end: the surface is hidden then, and stays until
        // Close.
        EXPECT_FALSE(movies->Surface()->Widget().isVisible());
        movies->Close();
    }
}

TEST_F(MoviesInTheShow, AMovieWaitsForTheEngineAndIsSkippedWithoutOne)
{
    const std::string video = Clip("video.mp4", 320, 240, {0, 0, 255});
    TItemRecord item;
    item.Kind = MediaVideo;
    item.FileName = video;
    item.Position = LocationFullPath;
    ShowStage();
    {
        // The state is only set and no load is running, so the engine cannot become ready by
        // itself while the test checks that the item waits.
        Context.MediaEngine.SetState(TEngineState::Loading);  // the show needs it; it loads after the first frame
        std::optional<std::int32_t> ended;
        const std::unique_ptr<TMoviePresenter> videos = PresenterOf(MediaVideo, ended);
        videos->Play(item);
        // Lets queued events run, so that a playback started too early would show in the two
        // checks below.
        QApplication::processEvents();
        EXPECT_EQ(videos->Surface(), nullptr) << "nothing plays before the engine is there";
        EXPECT_FALSE(ended.has_value()) << "the item waits";
        // The state already reads Loading, yet this call has to do the actual load. The waiting
        // item then starts without a second Play.
        Context.MediaEngine.StartLoading();
        EXPECT_TRUE(QTest::qWaitFor([&] { return videos->Surface() != nullptr && videos->Surface()->Widget().isVisible(); },
                                    PlayWaitMs));
        videos->Close();
    }
    test::TScreenContext noEngine;  // its media engine stays failed
    TMoviePresenter videos(TMovieKind::Video, Stage, Package, noEngine);
    std::optional<std::int32_t> ended;
    videos.SetItemEnded([&ended](std::int32_t delay) { ended = delay; });
    videos.Play(item);
    // No event loop runs between Play and this check, so the end has to be reported from within
    // Play itself.
    ASSERT_TRUE(ended.has_value()) << "skipped at once";
    EXPECT_EQ(*ended, 10);
    EXPECT_EQ(videos.Surface(), nullptr);
}

TEST_F(MoviesInTheShow, RealMediaWithoutTheEngineEndsTheShowWithAMessage)
{
    Package.Title = "Holiday";
    // Neither of the two files is made: the message depends on the kinds in the list and the state
    // of the engine, not on what the files hold.
    AddItem(MediaPicture, Folder.File("a.jpg"));
    AddItem(MediaRealMedia, Folder.File("b.rm"));
    // Set before the window is built, so that the show starts while the engine still counts as on
    // its way.
    Context.MediaEngine.SetState(TEngineState::Loading);
    TFormMain form(Package, Context);
    ASSERT_TRUE(test::ShowAndStart(form));
    Context.MediaEngine.SetState(TEngineState::Failed);  // as a library that cannot be loaded leaves it
    QMessageBox* box = nullptr;
    // SetState has to return with the message still open, or this wait would never be reached. The
    // box belongs to the window's code, so it is looked for among the application's top-level
    // widgets.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible()) box = found;
        return box != nullptr;
    }, EngineWaitMs));
    EXPECT_EQ(box->windowTitle(), "Holiday");
    EXPECT_EQ(box->text(), "RealMedia clips cannot be played: the media library (libmpv) is not installed.");
    EXPECT_FALSE(form.Sequencer().TimerPlayer().isActive()) << "the show has stopped";
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor) << "the cursor shows";
    // Accepting the box stands in for the user's click. The window closes only after it, through
    // the event loop, hence the wait.
    box->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.State() == TFormState::Closed; }, 5000)) << "then the show ends";
}

TEST_F(Media, MusicPlaysItsListInTurnWithTheGapAndItsSound)
{
    TSingleFile package;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        TItemRecord& song = package.MusicList.Add();
        song.FileName = Song(name, 0.2);
        song.Position = LocationFullPath;
    }
    package.MusicInterval = 0;
    package.MusicMute = 1;
    test::TScreenContext context;
    context.MediaEngine.StartLoading();
    TMusicPlaylist music(package, context);
    // Without a sound device and without timing, a song takes only as long as its decoding.
    music.ExtraOptions = {{"ao", "null"}, {"untimed", "yes"}};
    EXPECT_FALSE(music.TimerMusic().isActive());
    // Start plays nothing itself: it arms the timer, and the song begins when the event loop runs
    // it. That is why the timer can be checked right after the call.
    music.Start();
    EXPECT_TRUE(music.TimerMusic().isActive()) << "the first song is armed";
    EXPECT_EQ(music.TimerMusic().interval(), 1) << "and starts at once";
    std::vector<std::int32_t> started;  // the index after each song's start: the song was the one before it
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The condition is polled many times during one song, so an index is noted only when it
        // differs from the last one noted.
        if (music.State() == TMusicState::Playing && (started.empty() || started.back() != music.MusicIndex()))
            started.push_back(music.MusicIndex());
        // Five starts in a list of three show the wrap. After the last song the index stands at 3,
        // past the end, and the next start goes back to song 0 and leaves it at 1.
        return started.size() >= 5;
    }, 4 * PlayWaitMs));
    EXPECT_EQ(started, (std::vector<std::int32_t>{1, 2, 3, 1, 2})) << "songs 0, 1, 2, 0, 1";
    bool muted = false, answered = false;
    music.Player()->ReadFlag("mute", [&](bool value) {
        muted = value;
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, PlayWaitMs));
    EXPECT_TRUE(muted) << "MusicMute mutes the music";
    // Close has to stop both timers, or one of them could start a song in a playlist that is
    // finished.
    music.Close();
    EXPECT_FALSE(music.TimerMusic().isActive());
    EXPECT_FALSE(music.CheckMusic().isActive());
}

TEST_F(Media, ASongThatCannotPlayIsSkippedAfterAtLeastASecond)
{
    TSingleFile package;
    TItemRecord& broken = package.MusicList.Add();
    // The file is never made, so the song fails each time it is tried.
    broken.FileName = Folder.File("missing.mp3");
    broken.Position = LocationFullPath;
    package.MusicInterval = 0;
    test::TScreenContext context;
    context.MediaEngine.StartLoading();
    TMusicPlaylist music(package, context);
    music.ExtraOptions = {{"ao", "null"}};
    // With the clock held still, the time since the song's end is 0 and the remaining wait is
    // exactly 1000. A running clock could make it a few milliseconds less.
    music.SetTickCount([] { return std::uint32_t{5000}; });  // no time passes between the end and the check
    music.Start();
    // Gap is the pause between two songs, and a song that failed leads there as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return music.State() == TMusicState::Gap; }, PlayWaitMs));
    EXPECT_TRUE(music.TimerMusic().isActive());
    EXPECT_EQ(music.TimerMusic().interval(), 1000) << "a list of broken songs never spins";
}

}  // namespace
}  // namespace show
