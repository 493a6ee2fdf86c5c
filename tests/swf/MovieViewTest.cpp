// The movie widget as a show drives it: loading from a byte range of a larger
// file on a worker, the queued ready event, show-all painting with the
// background colour, play/stop/goto on the frame pacer's clock, load
// failures, a load overtaken by the next, the mouse and keys reaching the
// movie only when the host routes them, and loads from the movie's own folder
// only for a movie that is a file of its own.
#include "swf/render/MovieView.h"
#include "tools/swfwriter/ActionAssembler.h"
#include "tools/swfwriter/SwfWriter.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace show::swf {
namespace {

using writer::ActionBytes;
using writer::Int;
using writer::Op;
using writer::Bytes;
using writer::ShapeBuilder;
using writer::SwfWriter;

const Rgba Green{0, 128, 0, 255};
const Rgba Red{255, 0, 0, 255};
constexpr double FrameRate = 10;  // 100 ms a frame
constexpr uint32_t PeriodMs = 100;

// The green background and the red square from (100,100) to (200,200) px, shape 1.
void DefineSquare(SwfWriter& movie)
{
    movie.SetBackgroundColor(Green);
    ShapeBuilder square;
    FillStyle red;
    red.color = Red;
    square.Rectangle({2000, 4000, 2000, 4000}, square.AddFill(red));
    movie.DefineShape(1, 3, square, {2000, 4000, 2000, 4000});
}

// A 550x400 movie on green with a red square from (100,100) to (200,200) px;
// `frames` frames; with `button`, the square is a button whose release goes
// to frame 2, and the first frame stops.
Bytes SquareMovie(uint16_t frames, bool button = false)
{
    SwfWriter movie(8, {0, 11000, 0, 8000}, FrameRate);
    DefineSquare(movie);
    PlaceObject place;
    place.depth = 1;
    place.characterId = 1;
    if (button) {
        ButtonRecord record;
        record.states = ButtonUp | ButtonOver | ButtonDown | ButtonHit;
        record.characterId = 1;
        record.depth = 1;
        movie.DefineButton2(2, {record}, {ButtonAction{OverDownToOverUp, ActionBytes().GotoFrame(2).Stop().Finish()}});
        place.characterId = 2;
        movie.DoAction(ActionBytes().Stop().Finish());
    }
    movie.PlaceObject2(place);
    for (uint16_t frame = 0; frame < frames; ++frame) movie.ShowFrame();
    return movie.Finish(writer::Signature::Cws);
}

// The square movie of three frames, stopped on its first; a sprite holding the
// square sends the main timeline to frame 3 (index 2) on a key press.
Bytes KeyPressMovie()
{
    SwfWriter movie(8, {0, 11000, 0, 8000}, FrameRate);
    DefineSquare(movie);
    writer::TagWriter inner(8);
    PlaceObject inside;
    inside.depth = 1;
    inside.characterId = 1;
    inner.PlaceObject2(inside).ShowFrame();
    movie.DefineSprite(2, inner);
    PlaceObject place;
    place.depth = 1;
    place.characterId = 2;
    writer::ActionAssembler toFrame3;
    toFrame3.SetTarget("/").GotoFrame(2).SetTarget("");
    place.clipActions.push_back({ClipKeyDown, 0, toFrame3.Bytes()});
    movie.DoAction(ActionBytes().Stop().Finish());
    movie.PlaceObject2(place);
    for (int frame = 0; frame < 3; ++frame) movie.ShowFrame();
    return movie.Finish(writer::Signature::Cws);
}

// A three-frame movie on green that loads picture.png into a clip at the stage's corner.
Bytes PictureLoadingMovie()
{
    SwfWriter movie(8, {0, 11000, 0, 8000}, FrameRate);
    movie.SetBackgroundColor(Green);
    writer::ActionAssembler load;
    load.Push({Int{1}, "holder", Int{2}, "this"}).Do(Op::GetVariable).Push({"createEmptyMovieClip"}).Do(Op::CallMethod).Do(Op::Pop);
    load.Push({"picture.png", Int{1}, "holder"}).Do(Op::GetVariable).Push({"loadMovie"}).Do(Op::CallMethod).Do(Op::Pop);
    movie.DoAction(load.Bytes());
    for (int frame = 0; frame < 3; ++frame) movie.ShowFrame();
    return movie.Finish(writer::Signature::Cws);
}

QRgb Pixel(QWidget& view, int x, int y) { return view.grab().toImage().pixel(x, y) & 0xFFFFFF; }

class MovieViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        View.resize(1100, 400);  // the 550x400 stage fits 1:1, centred at x 275
        View.Clock = [this] { return Now.load(); };
    }

    // The movie stored between other bytes, as a show embeds it.
    void LoadEmbedded(const Bytes& movie)
    {
        const std::string path = Folder.filePath("show.bin").toStdString();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "player bytes before the movie";
        file.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        file << "package and trailer after it";
        file.close();
        View.LoadMovie(path, 29, static_cast<int64_t>(movie.size()));
    }

    void LoadAndWait(const Bytes& movie)
    {
        QSignalSpy ready(&View, &TMovieView::ReadyStateChanged);
        LoadEmbedded(movie);
        ASSERT_TRUE(ready.wait(10000));
    }

    void AdvanceClock(uint32_t periods) { Now += periods * PeriodMs; }

    QTemporaryDir Folder;
    std::atomic<uint32_t> Now{1000};
    TMovieView View;
};

TEST_F(MovieViewTest, LoadsARangeAndPaintsTheStageShownWhole)
{
    QSignalSpy ready(&View, &TMovieView::ReadyStateChanged);
    QSignalSpy failed(&View, &TMovieView::LoadFailed);
    LoadEmbedded(SquareMovie(1));
    EXPECT_EQ(ready.count(), 0);  // never from inside LoadMovie
    ASSERT_TRUE(ready.wait(10000));
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready[0][0].toInt(), TMovieView::ReadyStateComplete);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(View.LoadState(), TMovieView::TLoadState::Ready);
    EXPECT_EQ(View.FrameCount(), 1);

    struct Probe { int x, y; QRgb movieOwn, black; } probes[] = {
        {425, 150, 0xFF0000, 0xFF0000},  // the square, 275 + 150
        {300, 300, 0x008000, 0x000000},  // stage background
        {20, 200, 0x008000, 0x000000},   // left border
        {1080, 200, 0x008000, 0x000000}, // right border
    };
    for (const auto& p : probes) EXPECT_EQ(Pixel(View, p.x, p.y), p.movieOwn) << p.x << "," << p.y;
    View.SetBackgroundColor(0);  // a colour set replaces the movie's own
    for (const auto& p : probes) EXPECT_EQ(Pixel(View, p.x, p.y), p.black) << p.x << "," << p.y;
    View.SetBackgroundColor(-1);
    EXPECT_EQ(Pixel(View, 20, 200), 0x008000u);
}

TEST_F(MovieViewTest, FilesThatAreNoMovieFailTheLoad)
{
    const QString text = Folder.filePath("notes.txt"), empty = Folder.filePath("empty.swf"), fifo = Folder.filePath("pipe.swf");
    std::ofstream(text.toStdString()) << "this is not a movie at all";
    std::ofstream(empty.toStdString()).close();
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString cases[] = {Folder.filePath("missing.swf"), empty, text, fifo};
    for (const QString& path : cases) {
        QSignalSpy ready(&View, &TMovieView::ReadyStateChanged);
        QSignalSpy failed(&View, &TMovieView::LoadFailed);
        View.LoadMovie(path.toStdString());
        ASSERT_TRUE(failed.wait(10000)) << path.toStdString();
        EXPECT_FALSE(failed[0][0].toString().isEmpty());
        EXPECT_EQ(ready.count(), 0);
        EXPECT_EQ(View.LoadState(), TMovieView::TLoadState::Failed);
        EXPECT_EQ(View.CurrentFrame(), 0);
    }
}

TEST_F(MovieViewTest, PlaysOnItsClockAndObeysPlayStopAndGoto)
{
    LoadAndWait(SquareMovie(10));
    EXPECT_EQ(View.CurrentFrame(), 0);
    QTest::qWait(300);  // ticks come, but no frame is due on the held clock
    EXPECT_EQ(View.CurrentFrame(), 0);

    AdvanceClock(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.CurrentFrame() == 1; }, 5000)) << "frame " << View.CurrentFrame();
    AdvanceClock(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.CurrentFrame() == 3; }, 5000)) << "frame " << View.CurrentFrame();

    View.Stop();
    AdvanceClock(2);
    QTest::qWait(300);
    EXPECT_EQ(View.CurrentFrame(), 3);
    View.GotoFrame(7);
    EXPECT_EQ(View.CurrentFrame(), 7);
    View.Play();
    AdvanceClock(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.CurrentFrame() == 8; }, 5000)) << "frame " << View.CurrentFrame();

    // Late by many frames: one tick advances a few at most.
    View.GotoFrame(0);
    AdvanceClock(8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.CurrentFrame() > 0; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(View.CurrentFrame(), 3);
}

TEST_F(MovieViewTest, AHiddenViewDoesNotPlay)
{
    View.show();
    LoadAndWait(SquareMovie(10));
    AdvanceClock(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.CurrentFrame() == 1; }, 5000)) << "frame " << View.CurrentFrame();
    View.hide();
    AdvanceClock(2);
    QTest::qWait(300);
    EXPECT_EQ(View.CurrentFrame(), 1);
    View.show();  // its clock starts again from now
    QTest::qWait(200);
    EXPECT_EQ(View.CurrentFrame(), 1);
    AdvanceClock(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.CurrentFrame() == 2; }, 5000)) << "frame " << View.CurrentFrame();
}

TEST_F(MovieViewTest, ControlsBeforeReadyTakeEffectWhenReady)
{
    QSignalSpy ready(&View, &TMovieView::ReadyStateChanged);
    LoadEmbedded(SquareMovie(10));
    View.GotoFrame(5);
    View.Stop();
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_EQ(View.CurrentFrame(), 5);
    AdvanceClock(3);
    QTest::qWait(300);
    EXPECT_EQ(View.CurrentFrame(), 5);
}

TEST_F(MovieViewTest, ASecondLoadOvertakesTheFirst)
{
    QSignalSpy ready(&View, &TMovieView::ReadyStateChanged);
    LoadEmbedded(SquareMovie(4));
    const std::string second = Folder.filePath("second.swf").toStdString();
    const Bytes movie = SquareMovie(6);
    std::ofstream(second, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    View.LoadMovie(second);
    ASSERT_TRUE(ready.wait(10000));
    QTest::qWait(200);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(View.FrameCount(), 6);
}

TEST_F(MovieViewTest, TheMouseReachesButtonsOnlyWhenRouted)
{
    LoadAndWait(SquareMovie(3, true));
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    const QPoint square(425, 150);
    QTest::mouseMove(&View, square);
    QTest::mouseClick(&View, Qt::LeftButton, {}, square);
    EXPECT_EQ(View.CurrentFrame(), 0);

    View.SetRoutesMouse(true);
    QTest::mouseMove(&View, square);
    QTest::mouseClick(&View, Qt::LeftButton, {}, square);
    EXPECT_EQ(View.CurrentFrame(), 2);
}

}  // namespace
}  // namespace show::swf

namespace show::swf {
namespace {

TEST_F(MovieViewTest, KeysReachTheMovieOnlyWhenRouted)
{
    LoadAndWait(KeyPressMovie());
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    View.setFocus();
    QTest::keyClick(&View, Qt::Key_A);
    EXPECT_EQ(View.CurrentFrame(), 0);

    View.SetRoutesKeys(true);
    View.setFocus();
    QTest::keyClick(&View, Qt::Key_A);
    EXPECT_EQ(View.CurrentFrame(), 2);
}

}  // namespace
}  // namespace show::swf

namespace show::swf {
namespace {

TEST_F(MovieViewTest, OnlyAMovieThatIsAFileOfItsOwnLoadsFromItsFolder)
{
    QImage blue(100, 100, QImage::Format_RGB32);
    blue.fill(0x0000ff);
    ASSERT_TRUE(blue.save(Folder.filePath("picture.png")));
    const Bytes movie = PictureLoadingMovie();
    const std::string file = Folder.filePath("loads.swf").toStdString();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    const struct {
        bool embedded;
        QRgb wanted;  // inside the picture's place
    } cases[] = {{false, 0x0000ffu}, {true, 0x008000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.embedded ? "embedded" : "a file of its own");
        QSignalSpy ready(&View, &TMovieView::ReadyStateChanged);
        if (c.embedded) LoadEmbedded(movie);
        else View.LoadMovie(file);
        ASSERT_TRUE(ready.wait(10000));
        AdvanceClock(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return View.CurrentFrame() == 2; }, 5000)) << "frame " << View.CurrentFrame();
        EXPECT_EQ(Pixel(View, 275 + 50, 50), c.wanted);
        EXPECT_EQ(Pixel(View, 275 + 150, 150), 0x008000u) << "outside the picture";
    }
}

}  // namespace
}  // namespace show::swf
