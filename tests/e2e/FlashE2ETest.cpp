// Flash items end to end: movies made by the test tree's SWF writer, played by
// the real player on the suite's Xvfb. Each frame of a movie fills its stage
// with one colour, so the screen tells which frame shows and where; a movie
// with a soundtrack is heard through the sound output's WAV file
// (SHOW_AUDIO_OUTPUT) for as long as its item shows, and not after.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "swf/Movie.h"
#include "tests/e2e/E2EHarness.h"
#include "tests/e2e/ScreenProbes.h"
#include "tests/support/HeardSound.h"
#include "tests/support/Process.h"
#include "tools/swfwriter/SwfWriter.h"

namespace show {
namespace {

using namespace std::chrono_literals;
using test::Backdrop;
using test::CentreIs;
using test::Cyan;
using test::Green;
using test::Magenta;
using test::Misplaced;
using test::Near;
using test::PackageColor;
using test::Red;
using test::StillRunning;
using test::TJson;
using test::WaitForExit;
using test::Yellow;


// Alpha is fixed at 255, so a frame's colour reaches the screen unmixed.
swf::Rgba ToRgba(QRgb colour)
{
    return {static_cast<uint8_t>(qRed(colour)), static_cast<uint8_t>(qGreen(colour)), static_cast<uint8_t>(qBlue(colour)), 255};
}

struct TMovieShape {
    int Width = 550, Height = 400;
    double FrameRate = 12;
    std::vector<QRgb> Frames;  // the stage's colour in each frame
    bool StopAtLast = false;
    // A button over the whole stage whose release goes to frame 2 (and stops),
    // in a movie that stops on its first frame.
    bool ButtonToFrame2 = false;
    // A stream sound on the main timeline: a loud tone in every frame.
    bool Soundtrack = false;
    // An event sound started on the first frame that loops for minutes: it
    // goes on when the timeline stops, so only the item's end silences it.
    bool LongEventSound = false;
};

// One frame's block of the soundtrack: a square wave of 441 Hz, 16-bit mono
// at 44.1 kHz, uncompressed.
swf::writer::Bytes ToneBlock(size_t samples)
{
    swf::writer::Bytes block;
    for (size_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<uint16_t>((i / 50) % 2 == 0 ? 10000 : -10000);
        block.push_back(static_cast<uint8_t>(sample & 0xFF));
        block.push_back(static_cast<uint8_t>(sample >> 8));
    }
    return block;
}

swf::writer::Bytes MakeMovie(const TMovieShape& shape)
{
    const swf::Rect stage{0, shape.Width * 20, 0, shape.Height * 20};
    swf::writer::SwfWriter movie(8, stage, shape.FrameRate);
    movie.SetBackgroundColor({255, 255, 255, 255});
    for (size_t frame = 0; frame < shape.Frames.size(); ++frame) {
        swf::writer::ShapeBuilder fill;
        swf::FillStyle colour;
        colour.color = ToRgba(shape.Frames[frame]);
        fill.Rectangle(stage, fill.AddFill(colour));
        movie.DefineShape(static_cast<uint16_t>(frame + 1), 3, fill, stage);
    }
    if (shape.ButtonToFrame2) {
        swf::ButtonRecord record;
        record.states = swf::ButtonUp | swf::ButtonOver | swf::ButtonDown | swf::ButtonHit;
        record.characterId = 1;
        record.depth = 1;
        movie.DefineButton2(100, {record},
                            {swf::ButtonAction{swf::OverDownToOverUp, swf::writer::ActionBytes().GotoFrame(2).Stop().Finish()}});
    }
    const auto toneSamples = static_cast<uint16_t>(44100 / shape.FrameRate);
    const swf::writer::Bytes tone = ToneBlock(toneSamples);
    if (shape.Soundtrack) {
        swf::sound::TSoundFormat format;
        format.Codec = swf::sound::TSoundCodec::PcmLittle;
        format.RateHz = 44100;
        movie.SoundStreamHead(format, toneSamples);
    }
    if (shape.LongEventSound) {
        swf::sound::TSoundFormat format;
        format.Codec = swf::sound::TSoundCodec::PcmLittle;
        format.RateHz = 44100;
        movie.DefineSound(200, format, toneSamples, tone);
        swf::SoundInfo loop;
        loop.syncNoMultiple = true;  // a wrap does not start it again
        loop.loops = 60000;
        movie.StartSound(200, loop);
    }
    for (size_t frame = 0; frame < shape.Frames.size(); ++frame) {
        if (shape.Soundtrack) movie.SoundStreamBlock(tone);
        swf::PlaceObject place;
        place.depth = 1;
        place.move = frame > 0;
        place.characterId = static_cast<uint16_t>(frame + 1);
        if (shape.ButtonToFrame2 && frame == 0) {
            place.characterId = 100;
            movie.DoAction(swf::writer::ActionBytes().Stop().Finish());
        }
        if (shape.ButtonToFrame2 && frame > 0) {
            place.depth = 2;  // above the button
            place.move = false;
        }
        if (!(shape.ButtonToFrame2 && frame == 1)) movie.PlaceObject2(place);
        if (shape.StopAtLast && frame + 1 == shape.Frames.size()) movie.DoAction(swf::writer::ActionBytes().Stop().Finish());
        movie.ShowFrame();
    }
    return movie.Finish(swf::writer::Signature::Cws);
}

// Helpers that write media into the test's folder and return their manifest entries. A test
// collects the entries in playing order, wraps them with Settings and hands the result to
// StartShow.
class FlashEndToEnd : public test::TEndToEndTest {
protected:
    TJson MovieItem(const std::string& name, const TMovieShape& shape)
    {
        const swf::writer::Bytes bytes = MakeMovie(shape);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the show is packed.
        std::ofstream(Folder.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The bare name is enough because StartShow writes the manifest into the same folder.
        return {{"Kind", 2}, {"File", name}, {"Width", shape.Width}, {"Height", shape.Height}};
    }
    TJson PictureItem(const std::string& name, QRgb colour)
    {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(QString::fromStdString(Folder.File(name)), "PNG"));
        return {{"Kind", 1}, {"File", name}};
    }
    // Called at the end of a test, as TearDown counts a show still running as a failure.
    static void EndWithEscape(pid_t show)
    {
        Input({"key", "Escape"});
        EXPECT_TRUE(WaitForExit(show, 5s)) << "Esc ends the show";
    }
    // The two switches are 0 or 1. The items are taken by value, so the caller's list is left as
    // it was.
    static TJson Settings(int autoFlip, int allowMouse, TJson items)
    {
        return {{"BackgroundSolidColor", PackageColor(Backdrop)},
                {"FlashDisplaySize", 0},
                {"AutoFlip", autoFlip},
                {"FlashAllowMouse", allowMouse},
                {"ImageInterval", 1},  // seconds a picture stays
                {"TransitionStyles", TJson::array({0})},
                {"MediaList", std::move(items)}};
    }
};

// Puts a missing movie first, so seeing the second one at all shows that the first was skipped.
// Then the single-frame movie must give way to the picture.
TEST_F(FlashEndToEnd, AMovieFillsItsStoredSizeAndAutoFlipMovesOnFromAStillOneAndAMissingOneIsSkipped)
{
    TJson items = TJson::array();
    items.push_back({{"Kind", 2}, {"File", Folder.File("gone.swf")}, {"Store", "path-kept"}, {"Width", 550}, {"Height", 400}});
    items.push_back(MovieItem("still.swf", {550, 400, 12, {Red}}));
    items.push_back(PictureItem("green.png", Green));
    const pid_t show = StartShow(Settings(1, 0, items));

    // 550 x 400 at its own size, centred on 1024 x 768: (237, 184) to (787, 584).
    const QRect place(237, 184, 550, 400);
    // Holds the latest grab for the failure message, which then says how the movie was misplaced.
    QImage last;
    const std::optional<QImage> playing = WaitForScreen(
        [&](const QImage& grab) { return Misplaced(grab, place, Red, Backdrop).empty(); }, 10s,
        [&last](const QImage& grab) { last = grab; });
    ASSERT_TRUE(playing) << "the movie never filled its place: " << (last.isNull() ? "" : Misplaced(last, place, Red, Backdrop));
    // Timed from the first grab that shows the movie, so a slow start of the player does not count
    // against the three seconds.
    const auto shown = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForScreen(CentreIs(Green), 10s)) << "AutoFlip ends the one-frame movie";
    EXPECT_LT(std::chrono::steady_clock::now() - shown, 3s) << "within about a second of loading";
    EndWithEscape(show);
}

// Judges by the colours seen on the way, not by timing: the last frames of each movie must have
// been on screen before the picture came.
TEST_F(FlashEndToEnd, AutoFlipWaitsForAMovieToStopOrToWrap)
{
    // Ten frames at 10 fps ending on yellow, where it stops; then a picture;
    // then a loop of a second of magenta and a second of cyan; then the
    // picture again. The check notices a wrap within its half-second period,
    // so the frames after a wrap may never reach the screen: what shows that
    // the loop was waited for is its last second, seen before the picture.
    TMovieShape stopping{550, 400, 10, {Red, Red, Red, Red, Red, Red, Red, Red, Red, Yellow}, true};
    // Six frames at 6 fps make each colour last one second.
    TMovieShape looping{550, 400, 6, {Magenta, Magenta, Magenta, Magenta, Magenta, Magenta,
                                      Cyan, Cyan, Cyan, Cyan, Cyan, Cyan}};
    TJson items = TJson::array();
    items.push_back(MovieItem("stopping.swf", stopping));
    items.push_back(PictureItem("green.png", Green));
    items.push_back(MovieItem("looping.swf", looping));
    const pid_t show = StartShow(Settings(1, 0, items));

    std::vector<QRgb> centres;
    // Records the centre of the 1024 x 768 screen for each grab, including the one that ends the
    // wait.
    const auto note = [&centres](const QImage& grab) { centres.push_back(grab.pixel(512, 384)); };
    ASSERT_TRUE(WaitForScreen(CentreIs(Green), 15s, note)) << "the picture follows the movie";
    EXPECT_TRUE(std::any_of(centres.begin(), centres.end(), [](QRgb c) { return Near(c, Yellow); }))
        << "the movie was left only after it stopped on its last frame";

    // Drops the colours of the first movie, so the check for cyan rests on the second alone.
    centres.clear();
    // The picture is still on screen at this point. Waiting for magenta first keeps that old green
    // from being taken for the picture after the loop.
    ASSERT_TRUE(WaitForScreen(CentreIs(Magenta), 15s)) << "the looping movie plays";
    ASSERT_TRUE(WaitForScreen(CentreIs(Green), 15s, note)) << "and ends after it wraps";
    EXPECT_TRUE(std::any_of(centres.begin(), centres.end(), [](QRgb c) { return Near(c, Cyan); }))
        << "it was left only after it played its last frames";
    EndWithEscape(show);
}

// The counterpart of the first test: the same one-frame movie and picture, but with AutoFlip at 0.
TEST_F(FlashEndToEnd, WithoutAutoFlipAMovieStays)
{
    TJson items = TJson::array();
    items.push_back(MovieItem("still.swf", {550, 400, 12, {Red}}));
    items.push_back(PictureItem("green.png", Green));
    const pid_t show = StartShow(Settings(0, 0, items));
    ASSERT_TRUE(WaitForScreen(CentreIs(Red), 10s)) << "the movie plays";
    // Three seconds is the time within which the same movie had to be gone with AutoFlip on.
    EXPECT_FALSE(WaitForScreen(CentreIs(Green), 3s)) << "and nothing follows it";
    // Rules out that no picture came simply because the show had ended.
    EXPECT_TRUE(StillRunning(show));
    EndWithEscape(show);
}

// With the mouse given to the movie, neither movement nor a click may end the show, and the click
// has to reach the button.
TEST_F(FlashEndToEnd, FlashAllowMouseGivesTheMouseToTheMovie)
{
    // Yellow belongs to the second frame, which places nothing in a button movie, so the screen
    // goes straight from red to cyan.
    TMovieShape buttonMovie{550, 400, 12, {Red, Yellow, Cyan}};
    buttonMovie.ButtonToFrame2 = true;
    TJson items = TJson::array();
    items.push_back(MovieItem("button.swf", buttonMovie));
    const pid_t show = StartShow(Settings(0, 1, items));
    ASSERT_TRUE(WaitForScreen(CentreIs(Red), 10s)) << "the movie waits on its button";
    // Both points lie inside the movie, which covers (237, 184) to (787, 584), and the distance
    // between them would end a show that minds the mouse.
    Input({"mousemove", "500", "400"});
    Input({"mousemove", "560", "420"});
    EXPECT_TRUE(StillRunning(show)) << "moving the mouse over the movie does not end the show";
    // xdotool sends a press and a release, and the button's action runs on the release.
    Input({"click", "1"});
    EXPECT_TRUE(WaitForScreen(CentreIs(Cyan), 5s)) << "the click reached the button, whose action went to frame 2";
    EXPECT_TRUE(StillRunning(show));
    EndWithEscape(show);
}

TEST_F(FlashEndToEnd, AMoviesSoundtrackIsHeardWhileItsItemShowsAndNotAfterItRetires)
{
    // A loop of a second and a half with a tone on its stream and an event
    // sound that would outlast it, which AutoFlip ends once it wraps; then a
    // picture that stays.
    TMovieShape looping{550, 400, 12, std::vector<QRgb>(18, Magenta)};
    looping.Soundtrack = true;
    looping.LongEventSound = true;
    TJson items = TJson::array();
    items.push_back(MovieItem("sounding.swf", looping));
    items.push_back(PictureItem("green.png", Green));
    TJson settings = Settings(1, 0, items);
    settings["ImageInterval"] = 60;
    const std::string heard = Folder.File("heard.wav");
    ::setenv("SHOW_AUDIO_OUTPUT", ("wav:" + heard).c_str(), 1);  // for the show only
    const pid_t show = StartShow(settings);
    ::unsetenv("SHOW_AUDIO_OUTPUT");

    ASSERT_TRUE(WaitForScreen(CentreIs(Magenta), 10s)) << "the movie plays";
    ASSERT_TRUE(WaitForScreen(CentreIs(Green), 15s)) << "and its item retires once it wraps";
    // The sound up to the retirement, and two seconds of the picture after it.
    const size_t retiredAt = test::ReadWavSamples(heard).size();
    constexpr size_t TwoSeconds = 2 * 44100 * 2;
    std::vector<int16_t> samples;
    for (const auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
        samples = test::ReadWavSamples(heard);
        if (samples.size() >= retiredAt + TwoSeconds) break;
        std::this_thread::sleep_for(50ms);
    }
    EndWithEscape(show);
    ASSERT_GE(samples.size(), retiredAt + TwoSeconds) << "the output goes on writing while the picture shows";

    const auto loud = [](int16_t sample) { return sample > 2000 || sample < -2000; };
    const size_t toneSamples = static_cast<size_t>(std::count_if(samples.begin(), samples.end(), loud));
    EXPECT_GE(toneSamples, size_t{44100 * 2}) << "at least a second of the tone (two channels a frame)";
    EXPECT_LE(toneSamples, retiredAt) << "all of it before the item retired";
    EXPECT_EQ(std::count_if(samples.begin() + static_cast<std::ptrdiff_t>(retiredAt), samples.end(), loud), 0)
        << "nothing after it retired, in two seconds of samples";
    const std::vector<test::TSoundStretch> stretches = test::SoundStretches(samples);
    ASSERT_EQ(stretches.size(), 1U) << "the soundtrack is one stretch of sound";
    EXPECT_GE(stretches[0].Seconds(), 1.3) << "the loop played through";
}

}  // namespace
}  // namespace show
