// showmaker's preview on an X server of the tests' own, with the real player:
// the show as it stands plays inside the window's pane from the person's own
// files (nothing copied, nothing of theirs written), the pointer's input stays
// with showmaker, Stop and Esc end the player and its private folder; an
// opened show's embedded media are written out once and found again by the
// next preview; another show holding the music makes the preview silent, and
// says so; full screen plays too; the preview's folder goes with the window.
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "authoring/ShowDocument.h"
#include "maker/ItemListModel.h"
#include "maker/MakerWindow.h"
#include "maker/PreviewPane.h"
#include "platform/RuntimeLock.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(50);
    }
    return true;
}

QColor ScreenColourAt(QPoint global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool Near(const QColor& seen, const QColor& wanted)
{
    return std::abs(seen.red() - wanted.red()) < 24 && std::abs(seen.green() - wanted.green()) < 24 &&
           std::abs(seen.blue() - wanted.blue()) < 24;
}

bool ProcessAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = test::ReadBytes(entry.path().string());
    return files;
}

// The private folders of player runs in `temp`, besides showmaker's own.
std::vector<fs::path> PlayerFolders(const fs::path& temp, const std::string& makersOwn)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(temp))
        if (entry.path().filename().string().starts_with("showplayer-") && entry.path() != fs::path(makersOwn))
            found.push_back(entry.path());
    return found;
}

void WritePicture(const std::string& path, QColor colour)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
}

class MakerPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Previews and player runs put their folders here, where the test sees them.
        fs::create_directories(Folder.File("temp"));
        fs::create_directories(Folder.File("user"));
        ::setenv("TMPDIR", Folder.File("temp").c_str(), 1);
        Window = std::make_unique<TMakerWindow>();
        Window->Preview().PlayerPath = SHOWPLAYER_PATH;
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    void TearDown() override
    {
        Window.reset();
        ::unsetenv("TMPDIR");
    }

    TPreviewPane& Pane() { return Window->Preview(); }
    QPoint PaneCentre() { return Pane().Screen().mapToGlobal(Pane().Screen().rect().center()); }

    void PlayAndWait(bool fullScreen)
    {
        const TPreviewState wanted = fullScreen ? TPreviewState::FullScreen : TPreviewState::InPane;
        Pane().Play(fullScreen);
        ASSERT_TRUE(WaitFor([&] { return Pane().State() == wanted || Pane().State() == TPreviewState::Stopped; }, 60s));
        ASSERT_EQ(Pane().State(), wanted) << Pane().Status().toStdString();
    }

    void StopAndWait()
    {
        const qint64 player = Pane().PlayerProcessId();
        Pane().Stop();
        ASSERT_TRUE(WaitFor([&] { return Pane().State() == TPreviewState::Stopped; }, 10s));
        EXPECT_FALSE(ProcessAlive(player)) << "the player is gone";
    }

    test::TTempFolder Folder;
    std::unique_ptr<TMakerWindow> Window;
};

TEST_F(MakerPreview, TheShowPlaysInThePaneFromThePersonsOwnFilesUntilStopped)
{
    const std::string picture = Folder.File("user/red.png");
    const std::string clip = Folder.File("user/clip.avi");
    const std::string song = Folder.File("user/song.mp3");
    WritePicture(picture, Qt::red);
    // A clip of noise, so that a copy of it would stand out among the preview's files.
    const test::TRunResult made = test::RunToEnd({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                                  "nullsrc=s=640x480:d=3,geq=random(1)*255:128:128", "-c:v", "mpeg4",
                                                  "-q:v", "2", clip});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    const auto clipBytes = fs::file_size(clip);
    ASSERT_GT(clipBytes, 1'000'000u);
    ASSERT_TRUE(test::MakeSong(song, 440, 2));
    EXPECT_TRUE(Window->VisualList().AddFiles({picture, clip}).empty());
    EXPECT_TRUE(Window->MusicList().AddFiles({song}).empty());
    ASSERT_TRUE(Window->SaveTo(QString::fromStdString(Folder.File("user/show.json"))));
    const auto before = Contents(Folder.File("user"));

    PlayAndWait(false);
    ASSERT_TRUE(Pane().Screen().isVisible()) << "the window shows the pane it plays in";
    EXPECT_TRUE(WaitFor([&] { return Near(ScreenColourAt(PaneCentre()), Qt::red); }, 20s))
        << "the show's first picture inside the pane";
    EXPECT_FALSE(Pane().Status().contains(QStringLiteral("without music"))) << Pane().Status().toStdString();

    // Nothing was copied: the show is the player and its settings, every item read where it is.
    const auto playerBytes = fs::file_size(SHOWPLAYER_PATH);
    for (const auto& entry : fs::recursive_directory_iterator(Pane().Folder())) {
        if (!entry.is_regular_file()) continue;
        const auto size = entry.file_size();
        const bool show = entry.path().filename() == "preview-show";
        EXPECT_LT(show ? size - playerBytes : size, clipBytes / 16) << entry.path();
    }
    std::vector<fs::path> runFolders;
    EXPECT_TRUE(WaitFor([&] { return !(runFolders = PlayerFolders(Folder.File("temp"), Pane().Folder())).empty(); }, 10s))
        << "the player run made its private folder";

    // The pointer's input over the pane is showmaker's: the player neither takes nor ends on it.
    int presses = 0;
    struct TPressCounter : QObject {
        int& Count;
        explicit TPressCounter(int& count) : Count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress) ++Count;
            return false;
        }
    } counter(presses);
    Pane().Screen().installEventFilter(&counter);
    const QPoint centre = PaneCentre();
    const test::TRunResult clicked = test::RunToEnd(
        {"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y()), "click", "1"});
    ASSERT_EQ(clicked.ExitCode, 0) << clicked.Err;
    EXPECT_TRUE(WaitFor([&] { return presses > 0; }, 5s)) << "the click reached showmaker's pane";
    Pane().Screen().removeEventFilter(&counter);
    EXPECT_EQ(Pane().State(), TPreviewState::InPane);
    EXPECT_TRUE(ProcessAlive(Pane().PlayerProcessId()));

    StopAndWait();
    EXPECT_TRUE(WaitFor([&] { return PlayerFolders(Folder.File("temp"), Pane().Folder()).empty(); }, 5s))
        << "the player's private folder went with it";

    // Esc in showmaker ends a preview too.
    PlayAndWait(false);
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    const qint64 player = Pane().PlayerProcessId();
    const test::TRunResult escape = test::RunToEnd({"xdotool", "key", "Escape"});
    ASSERT_EQ(escape.ExitCode, 0) << escape.Err;
    EXPECT_TRUE(WaitFor([&] { return Pane().State() == TPreviewState::Stopped; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(player); }, 5s));

    EXPECT_EQ(Contents(Folder.File("user")), before) << "the person's files are as they were";
}

TEST_F(MakerPreview, AnOpenedShowsMediaAreWrittenOutOnceAndTheFolderGoesWithTheWindow)
{
    // A show with its picture and song embedded, built from a manifest and opened.
    WritePicture(Folder.File("user/blue.png"), Qt::blue);
    ASSERT_TRUE(test::MakeSong(Folder.File("user/song.mp3"), 440, 2));
    test::WriteBytes(Folder.File("user/show.json"),
                     R"({"MediaList": [{"Kind": 1, "File": "blue.png"}], "MusicList": [{"File": "song.mp3"}]})");
    const std::string show = Folder.File("user/show");
    TShowDocument::Open(Folder.File("user/show.json")).Build(SHOWPLAYER_PATH, show);
    ASSERT_TRUE(Window->OpenPath(QString::fromStdString(show)));
    const auto before = Contents(Folder.File("user"));

    // Another show holds the music: the preview in the pane plays without it, and says so.
    const std::string lockPath = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + MusicLockName;
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    PlayAndWait(false);
    EXPECT_TRUE(Pane().Status().contains(QStringLiteral("without music"))) << Pane().Status().toStdString();
    EXPECT_TRUE(WaitFor([&] { return Near(ScreenColourAt(PaneCentre()), Qt::blue); }, 20s));
    StopAndWait();
    ::close(lock);

    const fs::path media = fs::path(Pane().Folder()) / "media";
    std::map<std::string, ino_t> copies;
    for (const auto& entry : fs::directory_iterator(media)) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        copies[entry.path().string()] = info.st_ino;
    }
    EXPECT_EQ(copies.size(), 2u) << "the picture and the song, each once";

    // The next preview, full screen, finds them there.
    PlayAndWait(true);
    EXPECT_TRUE(WaitFor([&] { return Near(ScreenColourAt({512, 384}), Qt::blue); }, 20s)) << "the whole screen is the show's";
    EXPECT_FALSE(Pane().Status().contains(QStringLiteral("without music")));
    StopAndWait();
    std::map<std::string, ino_t> after;
    for (const auto& entry : fs::directory_iterator(media)) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        after[entry.path().string()] = info.st_ino;
    }
    EXPECT_EQ(after, copies) << "written out once, not again";
    EXPECT_EQ(Contents(Folder.File("user")), before);

    const std::string folder = Pane().Folder();
    ASSERT_FALSE(folder.empty());
    Window.reset();
    EXPECT_FALSE(fs::exists(folder)) << "the preview's folder goes with showmaker";
}

}  // namespace
}  // namespace show
