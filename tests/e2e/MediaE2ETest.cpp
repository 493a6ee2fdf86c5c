// The player's media end to end: videos and RealMedia clips made with ffmpeg,
// played by the real player through libmpv on the suite's Xvfb. Clips are one
// solid colour each, so the screen's pixels tell which one plays and where.
// Every show is ended by its exit rules; one that overruns is killed by its
// process id.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2EHarness.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using namespace std::chrono_literals;
using test::StillRunning;
using test::TJson;
using test::WaitForExit;

// The colours of the clips, pictures and background, far enough apart that
// lossy coding never makes one look like another.
const QRgb Backdrop = qRgb(40, 56, 104);
const QRgb Red = qRgb(220, 40, 40);
const QRgb Green = qRgb(40, 200, 60);
const QRgb Blue = qRgb(50, 70, 220);
const QRgb Yellow = qRgb(220, 210, 40);
const QRgb Cyan = qRgb(40, 200, 210);
const QRgb Magenta = qRgb(210, 50, 200);
const QRgb CaptionWhite = qRgb(255, 255, 255);

// Video coding shifts a solid colour by a few levels.
constexpr int ColourTolerance = 28;

bool Near(QRgb pixel, QRgb expected, int tolerance = ColourTolerance)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

std::string Hex(QRgb pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", pixel & 0xFFFFFFu);
    return text;
}

// A colour as a show stores it: 0x00BBGGRR.
std::int32_t PackageColor(QRgb rgb) { return qBlue(rgb) << 16 | qGreen(rgb) << 8 | qRed(rgb); }

test::TRgb FixtureColor(QRgb rgb)
{
    return {static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
            static_cast<std::uint8_t>(qBlue(rgb))};
}

// Whether the screen's centre shows `colour`.
std::function<bool(const QImage&)> CentreIs(QRgb colour)
{
    return [colour](const QImage& shot) { return Near(shot.pixel(512, 384), colour); };
}

int CountNear(const QImage& shot, QRgb colour, const QRect& area, int tolerance = ColourTolerance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += Near(shot.pixel(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// A clip fills `place` exactly: every pixel just inside its edges has the
// clip's colour, every pixel just outside them the background's.
void ExpectFills(const QImage& shot, const QRect& place, QRgb clip, QRgb around)
{
    const int left = place.left(), top = place.top(), right = place.right(), bottom = place.bottom();
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    struct TProbe {
        int X, Y;
        bool Inside;
        const char* Where;
    };
    const TProbe probes[] = {
        {left, top, true, "top-left corner"},
        {right, top, true, "top-right corner"},
        {left, bottom, true, "bottom-left corner"},
        {right, bottom, true, "bottom-right corner"},
        {left, midY, true, "left edge"},
        {right, midY, true, "right edge"},
        {midX, top, true, "top edge"},
        {midX, bottom, true, "bottom edge"},
        {left - 1, midY, false, "left of the left edge"},
        {right + 1, midY, false, "right of the right edge"},
        {midX, top - 1, false, "above the top edge"},
        {midX, bottom + 1, false, "below the bottom edge"},
        {left - 1, top - 1, false, "beyond the top-left corner"},
        {right + 1, bottom + 1, false, "beyond the bottom-right corner"},
    };
    for (const TProbe& probe : probes) {
        const QRgb pixel = shot.pixel(probe.X, probe.Y);
        if (probe.Inside)
            EXPECT_TRUE(Near(pixel, clip)) << probe.Where << " (" << probe.X << ", " << probe.Y << ") is " << Hex(pixel)
                                           << ", not the clip's " << Hex(clip);
        else
            EXPECT_EQ(pixel & 0xFFFFFFu, around & 0xFFFFFFu)
                << probe.Where << " (" << probe.X << ", " << probe.Y << ") is " << Hex(pixel) << ", not the background";
    }
}

class MediaEndToEnd : public test::TEndToEndTest {
protected:
    void MakeClip(const std::string& name, QRgb colour, double seconds)
    {
        test::TClipShape shape;
        shape.Seconds = seconds;
        shape.Color = FixtureColor(colour);
        ASSERT_TRUE(test::MakeVideoClip(Folder.File(name), shape)) << name;
    }

    void MakeRealClip(const std::string& name, QRgb colour, double seconds, test::TRealVideoCodec codec)
    {
        test::TClipShape shape;
        shape.Seconds = seconds;
        shape.Color = FixtureColor(colour);
        ASSERT_TRUE(test::MakeRealClip(Folder.File(name), shape, codec)) << name;
    }

    void MakePicture(const std::string& name, QRgb colour, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(Folder.File(name)), "JPEG", 95)) << name;
    }

    // The private folders of the runs (showplayer-XXXXXX under the suite's TMPDIR).
    static std::vector<std::filesystem::path> PrivateFolders()
    {
        std::vector<std::filesystem::path> folders;
        for (const auto& entry : std::filesystem::directory_iterator(SuiteFolder->Path()))
            if (entry.path().filename().string().starts_with("showplayer-")) folders.push_back(entry.path());
        return folders;
    }

    // While an embedded clip plays, the run's private folder holds nothing:
    // the clip is read in place from the show file.
    static void ExpectNothingCopiedOut()
    {
        const std::vector<std::filesystem::path> folders = PrivateFolders();
        ASSERT_EQ(folders.size(), 1u) << "one private folder for the run";
        EXPECT_TRUE(std::filesystem::is_empty(folders.front())) << folders.front() << " holds a copy";
    }

    static void EndWithEscape(pid_t show)
    {
        Input({"key", "Escape"});
        EXPECT_TRUE(WaitForExit(show, 5s)) << "Esc ends the show";
    }
};

TEST_F(MediaEndToEnd, AClipFillsItsPlaceBesideTheCaptionPlaysInPlaceAndItsEndBringsTheNextItem)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip("red.mp4", Red, 2.0));
    ASSERT_NO_FATAL_FAILURE(MakePicture("green.jpg", Green, 160, 120));
    const pid_t show =
        StartShow({{"BackgroundSolidColor", PackageColor(Backdrop)},
                   {"CaptionLocation", 5},
                   {"CaptionFont", {{"Name", "DejaVu Sans"}, {"Color", PackageColor(CaptionWhite)}, {"Size", 20}}},
                   {"MovieDisplaySize", 0},
                   {"ImageInterval", 60},
                   {"TransitionStyles", TJson::array({0})},
                   {"MediaList",
                    {{{"Kind", 3}, {"Caption", "Red clip"}, {"File", "red.mp4"}},
                     {{"Kind", 1}, {"Caption", "Green picture"}, {"File", "green.jpg"}}}}});

    const std::optional<QImage> playing = WaitForScreen(CentreIs(Red), 10s);
    ASSERT_TRUE(playing) << "the clip comes on screen";
    // 320 x 240 at its original size, centred on 1024 x 768.
    ExpectFills(*playing, QRect(352, 264, 320, 240), Red, Backdrop);
    const QRect captionBand(312, 720, 400, 48);
    EXPECT_GT(CountNear(*playing, CaptionWhite, captionBand, 40), 100) << "the caption is drawn at the bottom middle";
    EXPECT_EQ(CountNear(*playing, CaptionWhite, QRect(0, 0, 1024, 720), 40), 0) << "and nowhere else";
    ExpectNothingCopiedOut();

    const std::optional<QImage> next = WaitForScreen(CentreIs(Green), 10s);
    ASSERT_TRUE(next) << "the picture follows the clip";
    EXPECT_EQ(next->pixel(360, 272) & 0xFFFFFFu, Backdrop & 0xFFFFFFu)
        << "where the clip was and the smaller picture is not, the background shows again";
    EXPECT_EQ(CountNear(*next, Red, QRect(0, 0, 1024, 768)), 0) << "nothing of the clip is left";
    EndWithEscape(show);
}

TEST_F(MediaEndToEnd, VideosThatCannotBePlayedAreSkipped)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip("blue.mp4", Blue, 1.5));
    ASSERT_TRUE(test::MakeCorruptMedia(Folder.File("notmedia.avi")));
    // A real clip cut in half: its index, written last, is missing.
    ASSERT_NO_FATAL_FAILURE(MakeClip("whole.mp4", Red, 2.0));
    const std::string whole = test::ReadBytes(Folder.File("whole.mp4"));
    test::WriteBytes(Folder.File("cut.mp4"), whole.substr(0, whole.size() / 2));

    const pid_t show = StartShow(
        {{"BackgroundSolidColor", PackageColor(Backdrop)},
         {"MediaList",
          {{{"Kind", 3}, {"Caption", "missing"}, {"File", Folder.File("gone.mp4")}, {"Store", "path-kept"}},
           {{"Kind", 3}, {"Caption", "not media"}, {"File", "notmedia.avi"}},
           {{"Kind", 3}, {"Caption", "cut short"}, {"File", Folder.File("cut.mp4")}, {"Store", "path"}},
           {{"Kind", 3}, {"Caption", "good"}, {"File", "blue.mp4"}}}}});

    // Until the good clip plays, the screen's centre shows the background (or
    // the black of a surface waiting for its first frame), never the clip cut short.
    std::vector<QRgb> before;
    const auto note = [&before](const QImage& shot) { before.push_back(shot.pixel(512, 384)); };
    ASSERT_TRUE(WaitForScreen(CentreIs(Blue), 10s, note)) << "the good clip plays after the three that cannot";
    for (const QRgb pixel : before)
        EXPECT_TRUE(Near(pixel, Blue) || (pixel & 0xFFFFFFu) == (Backdrop & 0xFFFFFFu) || (pixel & 0xFFFFFFu) == 0u)
            << "the centre showed " << Hex(pixel);
    EXPECT_FALSE(std::any_of(before.begin(), before.end(), [](QRgb pixel) { return Near(pixel, Red); }));

    // Round again: the good clip ends, the three are skipped once more, and it plays again.
    ASSERT_TRUE(WaitForScreen([](const QImage& shot) { return !Near(shot.pixel(512, 384), Blue); }, 10s))
        << "the good clip ends";
    EXPECT_TRUE(WaitForScreen(CentreIs(Blue), 10s)) << "and comes back after the others are skipped again";
    EndWithEscape(show);
}

TEST_F(MediaEndToEnd, InputOverAFullScreenVideoEndsTheShowByTheExitRules)
{
    ASSERT_NO_FATAL_FAILURE(MakeClip("green.mp4", Green, 3.0));
    using TArgs = std::vector<std::string>;
    struct TCase {
        const char* Name;
        int DisableKeyPress;
        int DisableMouse;
        std::vector<TArgs> Ignored;  // each leaves the show running
        TArgs Ending;
    };
    const TCase cases[] = {
        {"keys and mouse disabled: a letter, a click and a move are ignored, Esc ends",
         1, 1, {{"key", "a"}, {"click", "1"}, {"mousemove_relative", "--", "-40", "-40"}}, {"key", "Escape"}},
        {"keys disabled: a letter is ignored, a click ends", 1, 0, {{"key", "a"}}, {"click", "1"}},
        {"mouse disabled: a click is ignored, a letter ends", 0, 1, {{"click", "3"}}, {"key", "a"}},
        {"keys disabled: moves of five pixels are ignored, the sixth pixel ends", 1, 0,
         {{"mousemove_relative", "--", "-5", "0"}, {"mousemove_relative", "--", "0", "-5"}},
         {"mousemove_relative", "--", "0", "-1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const pid_t show = StartShow({{"BackgroundSolidColor", PackageColor(Backdrop)},
                                      {"DisableKeyPress", c.DisableKeyPress},
                                      {"DisableMouse", c.DisableMouse},
                                      {"MovieDisplaySize", 6},
                                      {"MediaList", {{{"Kind", 3}, {"File", "green.mp4"}}}}});
        // Full screen: the clip covers everything, the parked cursor included.
        const auto coversTheScreen = [](const QImage& shot) {
            return Near(shot.pixel(0, 0), Green) && Near(shot.pixel(1023, 767), Green) &&
                   Near(shot.pixel(512, 384), Green);
        };
        const bool covered = WaitForScreen(coversTheScreen, 10s).has_value();
        EXPECT_TRUE(covered) << "the clip covers the screen";
        for (const TArgs& input : c.Ignored) {
            Input(input);
            EXPECT_TRUE(StillRunning(show)) << "after " << input.front() << " " << input.back();
        }
        Input(c.Ending);
        EXPECT_TRUE(WaitForExit(show, 5s)) << c.Ending.front() << " " << c.Ending.back() << " ends the show";
    }
}

TEST_F(MediaEndToEnd, RealMediaClipsFillHalfTheScreenAndAListPlaysItsEntriesInTurn)
{
    ASSERT_NO_FATAL_FAILURE(MakeRealClip("yellow.rm", Yellow, 2.0, test::TRealVideoCodec::Rv10));
    ASSERT_NO_FATAL_FAILURE(MakeRealClip("cyan.rm", Cyan, 1.5, test::TRealVideoCodec::Rv20));
    ASSERT_NO_FATAL_FAILURE(MakeRealClip("magenta.rm", Magenta, 1.5, test::TRealVideoCodec::Rv10));
    // The list names its clips relative to its own folder.
    test::WriteBytes(Folder.File("list.ram"), "cyan.rm\nmagenta.rm\n");

    const pid_t show = StartShow(
        {{"BackgroundSolidColor", PackageColor(Backdrop)},
         {"MovieDisplaySize", 4},
         {"MediaList",
          {{{"Kind", 4}, {"Caption", "embedded clip"}, {"File", "yellow.rm"}},
           {{"Kind", 4}, {"Caption", "a list"}, {"File", Folder.File("list.ram")}, {"Store", "path"}}}}});
    // Half the screen, 512 x 384, centred.
    const QRect halfScreen(256, 192, 512, 384);
    const std::optional<QImage> embedded = WaitForScreen(CentreIs(Yellow), 10s);
    ASSERT_TRUE(embedded) << "the embedded clip plays";
    ExpectFills(*embedded, halfScreen, Yellow, Backdrop);
    ExpectNothingCopiedOut();

    for (const QRgb entry : {Cyan, Magenta}) {
        SCOPED_TRACE("the list's entry " + Hex(entry));
        const std::optional<QImage> shot = WaitForScreen(CentreIs(entry), 10s);
        ASSERT_TRUE(shot) << "plays in its turn";
        ExpectFills(*shot, halfScreen, entry, Backdrop);
    }
    EndWithEscape(show);
}

}  // namespace
}  // namespace show
