// The player in a desktop session, end to end: a session bus of the test's own
// (a real dbus-daemon) with the stand-in screen-saver service on it, and the
// real player built with showpack. The show holds an idle inhibition while it
// runs and releases the same one at its end (Esc, SIGTERM); it asks the desktop
// portal where no screen-saver service is there; an answer that comes after
// the end is released at once, and a service that never answers does not keep
// the show from ending; without a bus the show plays and no bus gets started;
// a show in a screen-saver host's window leaves the session to the host.
// On a headless Weston without X the show plays (its pictures step on the
// compositor's own screenshots) and ends cleanly; where X is there too, the
// player takes X.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>

#include "tests/e2e/E2EHarness.h"
#include "tests/e2e/SessionBus.h"
#include "tests/e2e/WestonServer.h"
#include "tests/e2e/X11Probe.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::TCall;
using test::TJson;
using test::WaitForExit;

// Environment variables changed for the programs a test starts, and put back
// as they were when it ends.
class TScopedEnvironment {
public:
    ~TScopedEnvironment()
    {
        for (const auto& [name, value] : Saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value)
    {
        Save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name)
    {
        Save(name);
        ::unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name)
    {
        if (Saved.contains(name)) return;
        const char* value = std::getenv(name.c_str());
        Saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> Saved;
};

bool Near(QRgb pixel, QColor colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40;
}

bool ScreenIs(const QImage& shot, QColor colour)
{
    if (shot.width() < 1024 || shot.height() < 768) return false;
    for (const QPoint p : {QPoint(512, 384), QPoint(40, 40), QPoint(980, 720)})
        if (!Near(shot.pixel(p), colour)) return false;
    return true;
}

class PlayerSession : public test::TEndToEndTest {
protected:
    void SetUp() override
    {
        for (const auto& [name, colour] : {std::pair{"red.png", QColor(Qt::red)}, std::pair{"green.png", QColor(Qt::green)}}) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(QString::fromStdString(Folder.File(name))));
        }
        // No session of the caller's reaches the shows.
        Environment.Unset("DBUS_SESSION_BUS_ADDRESS");
    }

    // A bus with the stand-in on it (started with `options`), in a folder of its own.
    std::unique_ptr<test::TSessionBus> StartBus(const std::vector<std::string>& options = {},
                                                const std::string& socketName = "session-bus")
    {
        BusFolders.push_back(std::make_unique<test::TTempFolder>());
        const test::TTempFolder& folder = *BusFolders.back();
        auto bus = std::make_unique<test::TSessionBus>(folder.Path().string(), folder.File(socketName));
        EXPECT_FALSE(bus->Address().empty()) << "dbus-daemon did not start";
        EXPECT_TRUE(bus->StartStandIn(options)) << "the stand-in did not take its name";
        return bus;
    }

    // The runs' private folders in the suite's temporary folder (a host's
    // instances leave their music lock file beside them, which is no folder).
    static std::vector<std::string> PrivateFolders()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(SuiteFolder->Path()))
            if (entry.is_directory() && entry.path().filename().string().starts_with("showplayer-"))
                names.push_back(entry.path().filename().string());
        return names;
    }

    // The show `manifest` built with showpack, as Folder/show.
    std::string BuildShow(const TJson& manifest)
    {
        const std::string manifestPath = Folder.File("show.json");
        test::WriteBytes(manifestPath, manifest.dump());
        const std::string show = Folder.File("show");
        test::RunCommand({SHOWPACK_PATH, "build", manifestPath, "-o", show, "--player", SHOWPLAYER_PATH});
        return show;
    }

    // Ends the show: with Esc when `signalNumber` is 0, else by that signal.
    // Expects a normal end (status 0) and the run's private folder gone.
    void EndShow(pid_t show, int signalNumber)
    {
        if (signalNumber == 0) Input({"key", "Escape"});
        else ::kill(show, signalNumber);
        int exitCode = -1;
        EXPECT_TRUE(WaitForExit(show, 10s, &exitCode)) << "the show ends";
        EXPECT_EQ(exitCode, 0) << "a normal end";
        EXPECT_EQ(PrivateFolders(), std::vector<std::string>{}) << "the run's private folder is gone";
    }

    const TJson Black = {{"BackgroundStyle", 0}};
    TScopedEnvironment Environment;
    std::vector<std::unique_ptr<test::TTempFolder>> BusFolders;
};

struct TInhibitCase {
    const char* Name;
    std::string Title;
    std::string Reason;       // what the service is told
    bool BusInRuntimeFolder;  // found as $XDG_RUNTIME_DIR/bus, not through DBUS_SESSION_BUS_ADDRESS
    int Signal;               // what ends the show; 0: Esc
};

TEST_F(PlayerSession, HoldsAnInhibitionWhileTheShowRunsAndReleasesItAtTheEnd)
{
    const std::vector<TInhibitCase> cases = {
        {"title, Esc", "Holiday at the sea", "Holiday at the sea", false, 0},
        {"no title: the file name, SIGTERM", "", "show", false, SIGTERM},
        {"accented title, bus in the runtime folder, SIGHUP", "\xC3\x89t\xC3\xA9 \xE2\x80\x93 Nice", "\xC3\x89t\xC3\xA9 \xE2\x80\x93 Nice",
         true, SIGHUP},
    };
    for (const TInhibitCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TScopedEnvironment environment;
        const auto bus = StartBus({}, row.BusInRuntimeFolder ? "bus" : "session-bus");
        if (row.BusInRuntimeFolder) environment.Set("XDG_RUNTIME_DIR", BusFolders.back()->Path().string());
        else environment.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());

        const pid_t show = StartShow({{"Title", row.Title}, {"BackgroundStyle", 0}});
        const std::vector<TCall> asked = bus->WaitForCalls(1, 10s);
        ASSERT_EQ(asked.size(), 1u) << "one inhibition is asked for";
        ASSERT_EQ(asked[0].size(), 4u);
        EXPECT_EQ(asked[0][0], "Inhibit");
        EXPECT_EQ(asked[0][1], "show") << "the application: the program's file name";
        EXPECT_EQ(asked[0][2], row.Reason);
        EXPECT_TRUE(test::StillRunning(show));
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(bus->Calls().size(), 1u) << "held while the show runs";

        EndShow(show, row.Signal);
        // Read at once: the release reached the service before the player ended.
        EXPECT_EQ(bus->Calls(), (std::vector<TCall>{asked[0], {"UnInhibit", asked[0][3]}}));
    }
}

TEST_F(PlayerSession, AsksTheDesktopPortalWhereNoScreenSaverServiceIsThere)
{
    const auto bus = StartBus({"--portal"});
    Environment.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
    const pid_t show = StartShow({{"Title", "Portal show"}, {"BackgroundStyle", 0}});
    const std::vector<TCall> asked = bus->WaitForCalls(1, 10s);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 5u);
    EXPECT_EQ(asked[0][0], "PortalInhibit");
    EXPECT_EQ(asked[0][1], "") << "no parent window";
    EXPECT_EQ(asked[0][2], "8") << "idle";
    EXPECT_EQ(asked[0][3], "Portal show");
    EXPECT_TRUE(asked[0][4].starts_with("/org/freedesktop/portal/desktop/request/")) << asked[0][4];

    EndShow(show, 0);
    EXPECT_EQ(bus->Calls(), (std::vector<TCall>{asked[0], {"Close", asked[0][4]}}));
}

TEST_F(PlayerSession, AnInhibitionGrantedAfterTheEndIsReleasedAtOnce)
{
    const std::string answer = Folder.File("answer");
    const auto bus = StartBus({"--hold", answer});
    Environment.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
    const pid_t show = StartShow(Black);
    const std::vector<TCall> asked = bus->WaitForCalls(1, 10s);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0][0], "Inhibit");

    ::kill(show, SIGTERM);
    std::this_thread::sleep_for(100ms);  // the show is ending: now the service answers
    test::WriteBytes(answer, "");
    int exitCode = -1;
    EXPECT_TRUE(WaitForExit(show, 10s, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(bus->Calls(), (std::vector<TCall>{asked[0], {"UnInhibit", asked[0][3]}}));
}

TEST_F(PlayerSession, AServiceThatNeverAnswersDoesNotKeepTheShowFromEnding)
{
    const auto bus = StartBus({"--hold", Folder.File("never")});
    Environment.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
    const pid_t show = StartShow(Black, {300, 200});
    ASSERT_EQ(bus->WaitForCalls(1, 10s).size(), 1u);

    Input({"key", "Escape"});
    int exitCode = -1;
    // The release waits a second at most; five are generous.
    EXPECT_TRUE(WaitForExit(show, 5s, &exitCode)) << "the show ends although the service never answered";
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(PrivateFolders(), std::vector<std::string>{});
    EXPECT_EQ(test::MouseLocation(), QPoint(300, 200)) << "the cursor is back";
    EXPECT_EQ(bus->Calls().size(), 1u) << "nothing to release: no cookie was given";
}

TEST_F(PlayerSession, WithoutASessionBusTheShowPlaysAndStartsNoBus)
{
    // Neither an address nor a socket in the runtime folder.
    test::TTempFolder runtime;
    Environment.Set("XDG_RUNTIME_DIR", runtime.Path().string());
    // Whatever the player starts inherits this mark.
    const std::string mark = std::to_string(::getpid()) + "-no-bus";
    Environment.Set("SHOW_SESSION_TEST_RUN", mark);
    const std::string marker = "SHOW_SESSION_TEST_RUN=" + mark;

    const pid_t show = StartShow({{"ImageEnlargeFit", 1}, {"MediaList", {{{"Kind", 1}, {"File", "red.png"}}}}});
    EXPECT_TRUE(WaitForScreen([](const QImage& shot) { return ScreenIs(shot, Qt::red); }, 10s))
        << "the show plays its picture";
    EXPECT_EQ(test::ProcessesWithEnvironment(marker), std::vector<pid_t>{show}) << "the player started nothing";
    EndShow(show, 0);
    EXPECT_EQ(test::ProcessesWithEnvironment(marker), std::vector<pid_t>{}) << "and left nothing behind";
    EXPECT_FALSE(fs::exists(runtime.Path() / "bus"));
}

TEST_F(PlayerSession, AShowInAScreenSaverHostsWindowLeavesTheSessionToTheHost)
{
    const auto bus = StartBus();
    Environment.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
    test::TTestWindow host(Display, 100, 80, 640, 360, 0x00FF00);
    ASSERT_NE(host.Id(), 0u);
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", host.Id());
    const pid_t show = StartShow({{"BackgroundSolidColor", 0x0000FF}}, {300, 200}, {"-window-id", window});
    const auto hostShowsRed = [](const QImage& shot) {
        return Near(shot.pixel(420, 260), Qt::red) && Near(shot.pixel(110, 90), Qt::red);
    };
    ASSERT_TRUE(WaitForScreen(hostShowsRed, 10s).has_value()) << "the show plays in the host's window";
    std::this_thread::sleep_for(500ms);  // a show of its own has asked long before now
    EXPECT_EQ(bus->Calls(), std::vector<TCall>{}) << "the host keeps the session as it sees fit";
    ::kill(show, SIGTERM);
    int exitCode = -1;
    EXPECT_TRUE(WaitForExit(show, 10s, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(bus->Calls(), std::vector<TCall>{});
}

TEST_F(PlayerSession, PlaysOnWaylandWithoutXAndEndsCleanlyOnSigterm)
{
    const test::TWestonServer weston(Folder.File("wayland"), "wl-show");
    ASSERT_TRUE(weston.Running()) << "weston did not start";
    const auto bus = StartBus();
    const std::string show = BuildShow({{"Title", "On Wayland"}, {"ImageEnlargeFit", 1}, {"ImageInterval", 1},
                                        {"TransitionStyles", {0}},
                                        {"MediaList", {{{"Kind", 1}, {"File", "red.png"}}, {{"Kind", 1}, {"File", "green.png"}}}}});
    ASSERT_TRUE(weston.Screenshot().size() == QSize(1024, 768)) << "weston-screenshooter reads the output";

    TScopedEnvironment environment;
    environment.Unset("DISPLAY");
    environment.Set("WAYLAND_DISPLAY", weston.SocketName());
    environment.Set("XDG_RUNTIME_DIR", weston.RuntimeFolder());
    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
    const pid_t player = test::Spawn({show});
    ASSERT_GT(player, 0);

    const std::vector<TCall> asked = bus->WaitForCalls(1, 10s);
    ASSERT_EQ(asked.size(), 1u) << "the window was made and the session inhibited";
    EXPECT_EQ(asked[0][0], "Inhibit");
    EXPECT_EQ(asked[0][2], "On Wayland");
    // It plays: the first picture comes on the compositor's output, then the next.
    const auto shows = [&weston](QColor colour) {
        for (int i = 0; i < 200; ++i) {
            if (ScreenIs(weston.Screenshot(), colour)) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    };
    EXPECT_TRUE(shows(Qt::red)) << "the first picture";
    EXPECT_TRUE(shows(Qt::green)) << "the second picture after its interval";
    EXPECT_TRUE(test::StillRunning(player));

    ::kill(player, SIGTERM);
    int exitCode = -1;
    EXPECT_TRUE(WaitForExit(player, 10s, &exitCode));
    EXPECT_EQ(exitCode, 0) << "a normal end";
    EXPECT_EQ(bus->Calls(), (std::vector<TCall>{asked[0], {"UnInhibit", asked[0][3]}}));
    EXPECT_EQ(PrivateFolders(), std::vector<std::string>{}) << "the run's private folder is gone";
}

TEST_F(PlayerSession, UnderWaylandWithXThePlayerTakesX)
{
    const test::TWestonServer weston(Folder.File("wayland"), "wl-show");
    ASSERT_TRUE(weston.Running()) << "weston did not start";
    // A Wayland session: the toolkit alone would pick Wayland here.
    TScopedEnvironment environment;
    environment.Set("WAYLAND_DISPLAY", weston.SocketName());
    environment.Set("XDG_RUNTIME_DIR", weston.RuntimeFolder());
    environment.Set("XDG_SESSION_TYPE", "wayland");
    const pid_t show = StartShow(Black, {300, 200});
    EXPECT_FALSE(test::Output({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(show)}).empty())
        << "the window is on the X display";
    EXPECT_EQ(test::MouseLocation(), QPoint(1023, 767)) << "the cursor is parked, which only X allows";
    EndShow(show, 0);
    EXPECT_EQ(test::MouseLocation(), QPoint(300, 200));
}

}  // namespace
}  // namespace show
