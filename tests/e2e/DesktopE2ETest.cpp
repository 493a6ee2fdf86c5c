// The show on today's desktops, each on an X server shaped for it: two
// monitors (the show on the primary one, the other covered black, the exit
// rules on both); a high-density screen (a picture shown at its size keeps its
// one-pixel detail, the mouse threshold and the cursor park count device
// pixels); and a screen-saver host's window (the show fills it at its size,
// leaves input and the cursor to the host, and only one of a host's instances
// plays music).
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2EHarness.h"
#include "tests/e2e/ScreenProbes.h"
#include "tests/e2e/X11Probe.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"

namespace show {
namespace {

using namespace std::chrono_literals;
using test::Backdrop;
using test::Green;
using test::MouseLocation;
using test::Near;
using test::StillRunning;
using test::TJson;
using test::WaitForExit;

// Serves twice: as the dark squares of the checkerboard and as what the screen must show where a
// cover or nothing at all is drawn.
const QRgb Black = qRgb(0, 0, 0);

// A picture whose every pixel differs from its neighbours: white and black in
// a checkerboard, with a red first column so that a shifted copy cannot pass.
QImage CheckerPicture(int width, int height)
{
    // Starting from the left, row 0 reads red, black, white, black and so on, and row 1 reads red,
    // white, black. Without the red column a copy shifted by two pixels, or by one across and one
    // down, would match nearly everywhere.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, x == 0 ? qRgb(255, 0, 0) : (x + y) % 2 == 0 ? qRgb(255, 255, 255) : Black);
    return picture;
}

// How many pixels of `picture` differ on `shot` when placed at `corner`.
int PixelsOff(const QImage& shot, const QImage& picture, QPoint corner)
{
    // Compares exactly, with no tolerance, so 0 means that the picture is on screen unscaled and
    // unblended at that very place.
    int off = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint at = corner + QPoint(x, y);
            // The bounds test comes first because a pixel outside the image must not be read; such
            // a pixel counts as off, so a picture hanging over the edge cannot pass. The mask
            // drops the alpha byte, which says nothing about the colour seen.
            if (!shot.rect().contains(at) || (shot.pixel(at) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF)) ++off;
        }
    return off;
}

// Whether every pixel of `area` on `shot` is near `colour`.
bool AllNear(const QImage& shot, const QRect& area, QRgb colour)
{
    // The count has to reach the full size of the area, so a single pixel of another colour fails
    // it. The slack of 4 is for backgrounds and plain windows; pictures go through PixelsOff
    // instead.
    return test::CountNear(shot, colour, area, 4) == area.width() * area.height();
}

// Writes a window id in the form the -window-id argument is given here, so 4194305 becomes
// 0x400001. A 64-bit id needs at most 19 bytes with its prefix and final zero, well within the
// buffer.
std::string HexWindow(unsigned long window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// Shared base of the desktop suites. Its one helper saves a picture in the test's own folder and
// returns the manifest that StartShow packs, so the picture must be made before the show is
// started. The file name is fixed: a second call in the same test replaces the first picture.
class DesktopEndToEnd : public test::TEndToEndTest {
protected:
    // A show of the backdrop colour with one picture, shown at its size for a minute.
    TJson PictureShow(const QImage& picture)
    {
        const std::string file = Folder.File("picture.png");
        // PNG loses nothing, which the exact comparison in PixelsOff depends on.
        EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
        return {{"BackgroundStyle", 0},
                {"BackgroundSolidColor", test::PackageColor(Backdrop)},
                {"ImageInterval", 60},
                {"ImageEnlargeFit", 0},
                {"MediaList", TJson::array({{{"Kind", 1}, {"File", file}}})}};
    }
};

// ---------------------------------------------------------------- two monitors

class TwoMonitors : public DesktopEndToEnd {
public:
    // Hides the base class's set-up, so this suite gets one screen of 2048 pixels, twice 1024,
    // instead of the usual size.
    static void SetUpTestSuite()
    {
        StartXServer("2048x768x24");
        // Two RandR monitors side by side on the one screen: the toolkit sees two screens.
        test::RunCommand({"xrandr", "--setmonitor", "Left", "1024/270x768/203+0+0", "screen"});
        // The geometry is width in pixels/millimetres by height in the same form, then the offset.
        // The server's one output already belongs to Left, so Right is made without any.
        test::RunCommand({"xrandr", "--setmonitor", "Right", "1024/270x768/203+1024+0", "none"});
    }

protected:
    // These two must match the split made in the suite's set-up: the primary ends at x = 1023 and
    // the second begins at 1024.
    const QRect Primary{0, 0, 1024, 768};
    const QRect Second{1024, 0, 1024, 768};
};

// Follows one run from start to end: both monitors while the show plays, then the exit by mouse,
// then the pointer and the desktop as they were before.
TEST_F(TwoMonitors, TheShowPlaysOnThePrimaryAndTheOtherIsCoveredUntilItEnds)
{
    // RunCommand drops the result of xrandr, so a split that failed would first be noticed here.
    ASSERT_NE(test::Output({"xrandr", "--listmonitors"}).find("Monitors: 2"), std::string::npos);
    // A green window plays the desktop. A bare screen is black already, so only against the green
    // does black prove a cover, and green afterwards prove that the cover is gone.
    test::TTestWindow desktop(Display, Second.x(), Second.y(), Second.width(), Second.height(), Green);
    const pid_t show = StartShow({{"BackgroundStyle", 0}, {"BackgroundSolidColor", test::PackageColor(Backdrop)}},
                                 {1500, 300});
    // Both conditions are tested on the same grab, so the monitors must be right at the same
    // moment and not merely one after the other.
    const std::optional<QImage> shot = WaitForScreen(
        [&](const QImage& s) { return AllNear(s, Primary, Backdrop) && AllNear(s, Second, Black); }, 5s);
    ASSERT_TRUE(shot.has_value()) << "the primary monitor shows the show, the second is black";
    // The pointer was started on the second monitor, so parking has to carry it across to the last
    // pixel of the primary, 1024 - 1 and 768 - 1.
    EXPECT_EQ(MouseLocation(), QPoint(1023, 767)) << "the cursor is parked on the primary monitor";

    // Movement over the second monitor counts as it does over the show.
    Input({"mousemove", "1500", "300"});
    Input({"mousemove", "1600", "400"});
    EXPECT_TRUE(WaitForExit(show, 5s)) << "moving the mouse over the covered monitor ends the show";
    // The last move sent the pointer to (1600, 400), so finding it at the place StartShow gave it
    // means that the show put it back. This is read only after the exit, since the show restores
    // it on its way out.
    EXPECT_EQ(MouseLocation(), QPoint(1500, 300)) << "the cursor is back where it was";
    EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return AllNear(s, Second, Green); }, 5s).has_value())
        << "the desktop on the second monitor shows again";
}

// Sends the input with the pointer over the second monitor, in a show told to ignore keys and the
// mouse. Esc is the exception that must still work there.
TEST_F(TwoMonitors, TheExitRulesHoldOnTheCoveredMonitor)
{
    const pid_t show = StartShow({{"DisableKeyPress", 1}, {"DisableMouse", 1}}, {300, 200});
    ASSERT_TRUE(WaitForScreen([&](const QImage& s) { return AllNear(s, Second, Black); }, 5s).has_value());
    Input({"mousemove", "1500", "300"});
    Input({"click", "1"});
    Input({"key", "a"});
    // Each Input call has already waited a quarter second, which gives a wrong exit time to happen
    // before this check.
    EXPECT_TRUE(StillRunning(show)) << "a click and a key over the covered monitor do not end a show that ignores them";
    Input({"key", "Escape"});
    EXPECT_TRUE(WaitForExit(show, 5s)) << "Esc over the covered monitor ends the show";
}

// ------------------------------------------------------- a high-density screen

class HighDensity : public DesktopEndToEnd {
public:
    static void SetUpTestSuite()
    {
        // With a scale of 2 the toolkit sees 1024 x 768 units on these 2048 x 1536 pixels. Any
        // place or distance worked out in the wrong unit is therefore off by a factor of two.
        StartXServer("2048x1536x24");
        ::setenv("QT_SCALE_FACTOR", "2", 1);  // the toolkit's units are two device pixels wide
    }
    // The variable belongs to the test process and is inherited by what it starts, so left set it
    // would scale the shows of later suites too.
    static void TearDownTestSuite()
    {
        ::unsetenv("QT_SCALE_FACTOR");
        // This function hides the base class's, so the server and the suite's folder are given up
        // only because of this call.
        TEndToEndTest::TearDownTestSuite();
    }
};

// Checks the picture, the reach of the background, the cursor park and the mouse threshold in one
// run, all in device pixels.
TEST_F(HighDensity, APictureKeepsItsOnePixelDetailAndDistancesAreDevicePixels)
{
    const QImage picture = CheckerPicture(200, 100);
    const pid_t show = StartShow(PictureShow(picture), {300, 200});
    // Comes to (924, 718). A picture scaled up by two, or centred in toolkit units, would miss it.
    const QPoint corner((2048 - 200) / 2, (1536 - 100) / 2);
    const std::optional<QImage> shot = WaitForScreen(
        [&](const QImage& s) { return PixelsOff(s, picture, corner) == 0; }, 10s);
    EXPECT_TRUE(shot.has_value()) << "the picture is shown pixel for pixel, centred on the whole screen";
    // Grabs afresh rather than using the shot, which is empty if the wait above ran out; that
    // failure does not stop the test.
    const QImage last = GrabScreen();
    // A window sized in toolkit units as if they were pixels would fill only a quarter of the
    // screen and leave three of these corners bare.
    for (const QPoint probe : {QPoint(0, 0), QPoint(2047, 0), QPoint(0, 1535), QPoint(2047, 1535)})
        EXPECT_TRUE(Near(last.pixel(probe), Backdrop, 4)) << "the background reaches the corner " << probe.x() << ","
                                                          << probe.y();
    EXPECT_EQ(MouseLocation(), QPoint(2047, 1535)) << "the cursor is parked in the last device pixel";

    // The moves add up from the park at (2047, 1535): first to (2042, 1535), then to (2042, 1530).
    // That is five pixels on each axis and still no exit, so the axes are not summed. One more, to
    // y = 1529, makes six on one axis and ends the show. The "--" keeps xdotool from reading -5 as
    // an option.
    Input({"mousemove_relative", "--", "-5", "0"});
    EXPECT_TRUE(StillRunning(show)) << "five device pixels do not end the show";
    Input({"mousemove_relative", "--", "0", "-5"});
    EXPECT_TRUE(StillRunning(show));
    Input({"mousemove_relative", "--", "0", "-1"});
    EXPECT_TRUE(WaitForExit(show, 5s)) << "six device pixels end it";
    EXPECT_EQ(MouseLocation(), QPoint(300, 200)) << "the cursor is back where it was";
}

// The same demand for a video: its own size in device pixels, centred, with the background around
// it.
TEST_F(HighDensity, AVideoIsPlacedAndDrawnInDevicePixels)
{
    test::TClipShape shape;
    shape.Width = 320;
    shape.Height = 240;
    // Longer than the 15 seconds allowed for the wait below, so the clip does not run out while
    // the screen is being polled.
    shape.Seconds = 20;
    shape.Color = {220, 210, 40};  // test::Yellow
    const std::string clip = Folder.File("clip.mp4");
    ASSERT_TRUE(test::MakeVideoClip(clip, shape));
    const pid_t show = StartShow({{"BackgroundStyle", 0},
                                  {"BackgroundSolidColor", test::PackageColor(Backdrop)},
                                  {"MovieDisplaySize", 0},
                                  {"MediaList", TJson::array({{{"Kind", 3}, {"File", clip}}})}});
    // At its own size, 320 x 240 device pixels, centred on the 2048 x 1536 screen.
    const QRect place((2048 - 320) / 2, (1536 - 240) / 2, 320, 240);
    // Keeps the latest grab, so that a failed wait can still say what was wrong with the screen.
    QImage last;
    const std::optional<QImage> shot = WaitForScreen(
        [&](const QImage& s) { return test::Misplaced(s, place, test::Yellow, Backdrop).empty(); }, 15s,
        [&last](const QImage& s) { last = s; });
    EXPECT_TRUE(shot.has_value()) << (last.isNull() ? std::string("nothing grabbed")
                                                    : test::Misplaced(last, place, test::Yellow, Backdrop));
    Input({"key", "Escape"});
    EXPECT_TRUE(WaitForExit(show, 5s));
}

// ------------------------------------------------------ a screen-saver host

class ScreenSaverHost : public DesktopEndToEnd {
protected:
    // Whether process `pid` has the media engine loaded.
    static bool HasMediaEngine(pid_t pid)
    {
        // The kernel lists each mapped library here by its path. For a process that is gone the
        // file cannot be read, the text stays empty and the answer is no, so a "no" alone does not
        // prove that the process is alive.
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::stringstream text;
        text << maps.rdbuf();
        return text.str().find("libmpv") != std::string::npos;
    }

    // Polls until the library is mapped. The check comes before the deadline test, so even a limit
    // of zero looks once; a process that dies early uses up the whole limit.
    static bool WaitForMediaEngine(pid_t pid, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!HasMediaEngine(pid)) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
};

// Runs the same show through each way a host can name its window, and once with none named, where
// it must fill the root window. Each round checks the drawing, sends input that must be ignored,
// and ends the show by signal as a host does.
TEST_F(ScreenSaverHost, TheShowFillsTheHostsWindowAndLeavesInputToTheHost)
{
    const QImage picture = CheckerPicture(200, 100);
    const TJson manifest = PictureShow(picture);
    test::TTestWindow host(Display, 100, 80, 640, 360, Green);
    ASSERT_NE(host.Id(), 0u);
    const QRect inHost(100, 80, 640, 360);
    // Area is where the show must appear. Only the last case has no host window, so it expects the
    // whole screen.
    struct {
        const char* Way;
        std::vector<std::string> Arguments;
        bool VariableNamesHost;  // XSCREENSAVER_WINDOW
        QRect Area;
    } cases[] = {
        {"-window-id", {"-window-id", HexWindow(host.Id())}, false, inHost},
        {"XSCREENSAVER_WINDOW", {}, true, inHost},
        {"-root with XSCREENSAVER_WINDOW, as xscreensaver starts its modes", {"-root"}, true, inHost},
        {"-root alone", {"-root"}, false, {0, 0, 1024, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        // The variable carries the id in decimal, the argument in hexadecimal, so both spellings
        // are covered. It is removed right after the start, when the child has its own copy;
        // otherwise "-root alone" would inherit the window of the case before.
        if (c.VariableNamesHost) ::setenv("XSCREENSAVER_WINDOW", std::to_string(host.Id()).c_str(), 1);
        const pid_t show = StartShow(manifest, {300, 200}, c.Arguments);
        ::unsetenv("XSCREENSAVER_WINDOW");
        // For the host's window this gives (320, 210), for the whole screen (412, 334).
        const QPoint corner = c.Area.topLeft() + QPoint((c.Area.width() - 200) / 2, (c.Area.height() - 100) / 2);
        const std::optional<QImage> shot = WaitForScreen(
            [&](const QImage& s) { return PixelsOff(s, picture, corner) == 0; }, 10s);
        ASSERT_TRUE(shot.has_value()) << "the picture is centred in the window, at its size";
        const QRect above(c.Area.x(), c.Area.y(), c.Area.width(), corner.y() - c.Area.y());
        EXPECT_TRUE(AllNear(*shot, above, Backdrop)) << "the show's background fills the window";
        if (c.Area.width() < 1024) {
            EXPECT_TRUE(AllNear(*shot, QRect(0, 0, 1024, c.Area.y()), Black)) << "nothing is drawn outside it";
            // QRect::right() is the last column inside, 739 here, so the strip starts at 740 and
            // is 284 wide.
            EXPECT_TRUE(AllNear(*shot, QRect(c.Area.right() + 1, 0, 1024 - c.Area.right() - 1, 768), Black));
        }
        // The start point lies inside the host's window, so a show that parked the cursor would be
        // caught in each case.
        EXPECT_EQ(MouseLocation(), QPoint(300, 200)) << "the cursor is the host's: not parked";

        Input({"key", "a"});
        // Forty pixels each way is far beyond the six that end a show running on its own.
        Input({"mousemove_relative", "--", "40", "40"});
        Input({"click", "1"});
        EXPECT_TRUE(StillRunning(show)) << "input is the host's: it does not end the show";
        ::kill(show, SIGTERM);
        int exitCode = -1;
        EXPECT_TRUE(WaitForExit(show, 10s, &exitCode)) << "the host ends it";
        EXPECT_EQ(exitCode, 0);
        // On the root window there is no green host to come back to.
        if (c.Area.width() < 1024) {
            EXPECT_TRUE(WaitForScreen([&](const QImage& s) { return AllNear(s, c.Area, Green); }, 5s).has_value())
                << "the host's window is its own again";
        }
    }
}

// Starts three instances of one show: the first gets the music, the second must go without while
// the first lives, and the third must get it once the first has ended. Whether the media engine is
// loaded stands for whether music plays.
TEST_F(ScreenSaverHost, OnlyOneOfTheHostsInstancesPlaysMusic)
{
    const std::string song = Folder.File("song.mp3");
    ASSERT_TRUE(test::MakeSong(song, 440, 30));
    TJson manifest = PictureShow(CheckerPicture(20, 10));
    manifest["MusicList"] = TJson::array({{{"File", song}}});
    test::TTestWindow left(Display, 0, 0, 512, 768, Green);
    test::TTestWindow right(Display, 512, 0, 512, 768, Green);

    const pid_t first = StartShow(manifest, {300, 200}, {"-window-id", HexWindow(left.Id())});
    // The second instance must not start before this holds, or chance would decide which of the
    // two gets the lock.
    ASSERT_TRUE(WaitForMediaEngine(first, 15s)) << "the first instance takes the music lock and plays the music";
    // Uses the show file already built. StartShow would build it anew over the one the first
    // instance is running from.
    const pid_t second = StartProgram(ShowFile(), {300, 200}, {"-window-id", HexWindow(right.Id())});
    // That something does not happen cannot be polled for, so the test gives the second instance a
    // fixed time to go wrong.
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(HasMediaEngine(second)) << "the second plays none (so it never loads the media engine)";
    // Needed beside the check above, which a dead process would pass as well.
    EXPECT_TRUE(StillRunning(second));

    ::kill(first, SIGTERM);
    // The lock must be free before the third instance asks for it.
    EXPECT_TRUE(WaitForExit(first, 10s));
    const pid_t third = StartProgram(ShowFile(), {300, 200}, {"-window-id", HexWindow(left.Id())});
    EXPECT_TRUE(WaitForMediaEngine(third, 15s)) << "the lock goes with the instance that held it";
    for (const pid_t pid : {second, third}) {
        ::kill(pid, SIGTERM);
        EXPECT_TRUE(WaitForExit(pid, 10s));
    }
}

// Runs the player itself to its end, with no show built, since it should stop at once with an
// error that repeats the id as given.
TEST_F(ScreenSaverHost, AWindowThatDoesNotExistIsNamed)
{
    const test::TRunResult run = test::RunToEnd({SHOWPLAYER_PATH, "-window-id", "0x7ffffff0"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("no window 0x7ffffff0"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace show
