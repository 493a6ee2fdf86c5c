// The player end to end on a real X server (an Xvfb the tests start for
// themselves, 1024x768, through the shared harness E2EHarness.h): shows built
// with showpack are started, driven with xdotool and looked at through
// screenshots. Every show is ended by its own exit rules; one that does not
// end in time is killed by its process id.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "tests/e2e/E2EHarness.h"
#include "tests/e2e/X11Probe.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using namespace std::chrono_literals;
using test::MouseLocation;
using test::Output;
using test::RunCommand;
using test::Spawn;
using test::StillRunning;
using test::TJson;
using test::WaitForExit;

// Returns 0 when stat fails, so a path that does not exist never matches the inode of a real file.
// The options test compares the inode before and after OK: writing in place would keep it, while
// renaming a new file over the old one changes it, because both files exist until the rename.
ino_t FileInode(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class PlayerEndToEnd : public test::TEndToEndTest {
protected:
    // The manifests below name blue.jpg as a picture to pack, so it has to exist before a test
    // calls StartShow or showpack.
    void SetUp() override
    {
        const std::string picture = Folder.File("blue.jpg");
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    }
};

TEST_F(PlayerEndToEnd, CoversTheScreenParksTheCursorAndEndsOnASixPixelMove)
{
    // Without this check, the expectation that the saver stays off during the show would also pass
    // on a server whose saver never starts at all.
    EXPECT_TRUE(test::ScreenSaverStartsWhenIdle(Display)) << "the server's saver works before the show";
    // The caption colour 0x0000FF is looked for as red further down, so the manifest keeps red in
    // the lowest byte, the reverse of QRgb. The picture is blue and the gradient grey, which
    // leaves the caption as the one source of red pixels.
    const pid_t show = StartShow({{"BackgroundStyle", 1}, {"CaptionLocation", 5},
                                  {"CaptionFont", {{"Name", "DejaVu Sans"}, {"Color", 0x0000FF}, {"Size", 24}}},
                                  {"MediaList", {{{"Kind", 1}, {"Caption", "Bottom caption"}, {"File", "blue.jpg"}}}}});
    EXPECT_EQ(MouseLocation(), QPoint(1023, 767)) << "the cursor is parked";
    EXPECT_FALSE(test::ScreenSaverStartsWhenIdle(Display)) << "the screen saver is suspended while the show runs";

    const QImage shot = Screenshot();
    ASSERT_EQ(shot.size(), QSize(1024, 768));
    // The mask drops the alpha byte, which QImage::pixel reports as 255 for an opaque image.
    // Columns 0 and 3 must share one value, as the bands are several pixels wide.
    EXPECT_EQ(shot.pixel(0, 300) & 0xFFFFFF, qRgb(254, 254, 254) & 0xFFFFFF) << "the gradient's first band";
    EXPECT_EQ(shot.pixel(3, 300) & 0xFFFFFF, qRgb(254, 254, 254) & 0xFFFFFF);
    EXPECT_EQ(shot.pixel(1019, 300) & 0xFFFFFF, 0u) << "the gradient's last band";
    EXPECT_EQ(shot.pixel(1023, 10) & 0xFFFFFF, 0u);
    int redInBottomCentre = 0, redElsewhere = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const QRgb p = shot.pixel(x, y);
            // The thresholds accept the softened edges of the letters but no grey, whose three
            // channels are equal. Only columns 313 to 711 below row 700 count as the bottom
            // centre.
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++(y > 700 && x > 312 && x < 712 ? redInBottomCentre : redElsewhere);
        }
    EXPECT_GT(redInBottomCentre, 100) << "the caption is centred at the bottom";
    EXPECT_EQ(redElsewhere, 0);

    // The cursor is parked in the bottom right corner, so only negative moves can shift it. The
    // distance adds up from the parked position and each axis counts alone: after the first two
    // moves it is 5 and 5 and the show goes on, then the last single pixel makes the vertical
    // distance 6.
    Input({"mousemove_relative", "--", "-5", "0"});
    EXPECT_TRUE(StillRunning(show)) << "five pixels do not end the show";
    Input({"mousemove_relative", "--", "0", "-5"});
    EXPECT_TRUE(StillRunning(show));
    Input({"mousemove_relative", "--", "0", "-1"});
    EXPECT_TRUE(WaitForExit(show, 5s)) << "six pixels end it";
    EXPECT_EQ(MouseLocation(), QPoint(300, 200)) << "the cursor is back where it was";
    EXPECT_TRUE(test::ScreenSaverStartsWhenIdle(Display)) << "the screen saver works again";
    for (const auto& entry : std::filesystem::directory_iterator(SuiteFolder->Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("showplayer-")) << "the run's private folder is gone";
}

TEST_F(PlayerEndToEnd, KeysEndTheShowUnlessDisabledAndEscAlways)
{
    const pid_t show = StartShow({{"DisableKeyPress", 1}, {"DisableMouse", 1}});
    Input({"key", "a"});
    Input({"mousemove_relative", "--", "-100", "-100"});
    Input({"click", "1"});
    EXPECT_TRUE(StillRunning(show)) << "keys and the mouse are disabled";
    Input({"key", "Escape"});
    EXPECT_TRUE(WaitForExit(show, 5s)) << "Esc always ends the show";

    const pid_t second = StartShow({{"DisableMouse", 1}});
    // The letter here is the same one that ends the show below when pressed alone, so it is the
    // Alt modifier that makes the player ignore it.
    Input({"key", "alt+a"});
    Input({"key", "F10"});
    EXPECT_TRUE(StillRunning(second)) << "system keys never end the show";
    Input({"key", "a"});
    EXPECT_TRUE(WaitForExit(second, 5s));
}

TEST_F(PlayerEndToEnd, AClickEndsTheShowUnlessTheMouseIsDisabled)
{
    // Keys are disabled to leave the click as the input under test. Pure green reads the same in
    // either byte order.
    const pid_t show = StartShow({{"DisableKeyPress", 1}, {"BackgroundSolidColor", 0x00FF00}});
    EXPECT_EQ(Screenshot().pixel(512, 384) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
    Input({"click", "3"});
    EXPECT_TRUE(WaitForExit(show, 5s));
}

TEST_F(PlayerEndToEnd, APlayerWithoutAShowPaintsBlackAndEndsOnInput)
{
    // Runs the player binary itself, with no package built by showpack. The start position differs
    // from the 300, 200 of other tests, and the last check expects the cursor back there.
    const pid_t bare = StartProgram(SHOWPLAYER_PATH, {500, 500});
    const QImage shot = Screenshot();
    EXPECT_EQ(shot.pixel(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixel(1000, 700) & 0xFFFFFF, 0u);
    EXPECT_TRUE(StillRunning(bare));
    Input({"key", "space"});
    EXPECT_TRUE(WaitForExit(bare, 5s));
    EXPECT_EQ(MouseLocation(), QPoint(500, 500));
}

TEST_F(PlayerEndToEnd, PicturesPlayInTurnAndAMissingOneIsSkippedQuickly)
{
    // Uses EXPECT because a gtest ASSERT returns without a value, which a lambda that returns the
    // path cannot do.
    const auto save = [&](const char* name, QColor color) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(QString::fromStdString(Folder.File(name)), "JPEG", 95));
        return Folder.File(name);
    };
    save("red.jpg", QColor(255, 0, 0));
    const std::string green = save("green.jpg", QColor(0, 255, 0));
    const pid_t show = StartShow({{"ImageInterval", 1}, {"ImageEnlargeFit", 1}, {"CaptionLocation", 1},
                                  {"MediaList",
                                   {{{"Kind", 1}, {"Caption", "embedded"}, {"File", "red.jpg"}},
                                    {{"Kind", 1}, {"Caption", "by path"}, {"File", green}, {"Store", "path"}},
                                    {{"Kind", 1}, {"Caption", "missing"}, {"File", "gone.jpg"}, {"Store", "path-kept"}}}}},
                                 {300, 200});
    const auto samples = test::SamplePixel(Display, 512, 500, 4500, 10);
    // The shift by 16 is not masked, so both tests rely on samples that carry nothing above the
    // red byte. The margins allow for JPEG's inexact colours.
    const auto isRed = [](unsigned rgb) { return (rgb >> 16) > 200 && ((rgb >> 8) & 255) < 60; };
    const auto isGreen = [](unsigned rgb) { return ((rgb >> 8) & 255) > 200 && (rgb >> 16) < 60; };
    // Find a green stretch followed by red: the missing picture between them takes
    // about 100 ms, not a whole interval.
    int greenStart = -1, greenEnd = -1, redAfter = -1;
    // Red seen before any green is ignored, and samples of neither colour are passed over. With
    // green from 1000 to 1990 ms and red again at 2100, the stretch is 990 ms and the return takes
    // 1100. A missing picture that held its full second would bring the return to about 2000, over
    // the 1900 limit.
    for (const auto& sample : samples) {
        if (isGreen(sample.Rgb)) {
            if (greenStart < 0) greenStart = sample.AtMs;
            greenEnd = sample.AtMs;
        } else if (greenStart >= 0 && isRed(sample.Rgb)) {
            redAfter = sample.AtMs;
            break;
        }
    }
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [&](const auto& s) { return isRed(s.Rgb); }))
        << "the embedded picture is shown";
    // These two stop the test because a time left at -1 would make the differences below
    // meaningless.
    ASSERT_GE(greenStart, 0) << "the picture by path is shown";
    ASSERT_GE(redAfter, 0) << "the show goes round again";
    EXPECT_GE(greenEnd - greenStart, 700) << "a picture stays for its interval";
    EXPECT_LT(redAfter - greenStart, 1900) << "the missing picture is skipped after about 100 ms";
    Input({"key", "Escape"});
    EXPECT_TRUE(WaitForExit(show, 5s));
}

TEST_F(PlayerEndToEnd, OptionsDialogOkRewritesAShowThatStillPlays)
{
    const std::string manifest = Folder.File("options.json");
    test::WriteBytes(manifest, TJson{{"Title", "Dialog"}, {"ShowOptionTab", 1}, {"ShowLogo", 1},
                                     {"MediaList", {{{"Kind", 1}, {"File", "blue.jpg"}}}}}.dump());
    const std::string show = Folder.File("options-show");
    RunCommand({SHOWPACK_PATH, "build", manifest, "-o", show, "--player", SHOWPLAYER_PATH});
    // Contents and inode are taken before the dialog starts, since OK replaces the file.
    const std::string before = test::ReadBytes(show);
    const ino_t inodeBefore = FileInode(show);

    const pid_t dialog = Spawn({SHOWOPTIONS_PATH, show});
    std::string window;
    // Polls for at least 5 s (250 rounds of 20 ms); the search prints nothing until a visible
    // window has the title.
    for (int i = 0; i < 250 && window.empty(); ++i) {
        window = Output({"xdotool", "search", "--onlyvisible", "--name", "Dialog Properties"});
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(window.empty()) << "the dialog opens with the show's title";
    // The search may print several window ids, one a line; the first is used. With no newline,
    // find gives npos and the whole string stays.
    window = window.substr(0, window.find('\n'));
    std::this_thread::sleep_for(300ms);
    // OK sits at (472, 8), 81 x 25, in the dialog.
    RunCommand({"xdotool", "mousemove", "--window", window, "510", "20", "click", "1"});
    EXPECT_TRUE(WaitForExit(dialog, 10s)) << "OK closes the dialog";

    EXPECT_NE(FileInode(show), inodeBefore) << "OK wrote the show anew (through a renamed temporary file)";
    const std::string after = test::ReadBytes(show);
    EXPECT_EQ(after.size(), before.size()) << "the package took its old place";
    EXPECT_EQ(after.substr(0, 4096), before.substr(0, 4096)) << "the player is untouched";
    // The rewritten show is executed directly, so this also proves that the new file kept its
    // execute permission.
    const pid_t player = StartProgram(show, {300, 200});
    EXPECT_TRUE(StillRunning(player)) << "the show still plays";
    Input({"key", "Escape"});
    EXPECT_TRUE(WaitForExit(player, 5s));
}

}  // namespace
}  // namespace show
