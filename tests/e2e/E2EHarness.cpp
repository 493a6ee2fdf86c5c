/*
 * Runs real shows against a private X server and reads back what the screen does. The server and
 * the suite's folder are static and shared by a suite's tests, while each test has its own folder
 * and list of started programs. StartXServer must come first, as it sets the environment the later
 * programs inherit. StartShow packs a manifest and passes the result to StartProgram, which
 * records the process so that TearDown can end it.
 */
#include "tests/e2e/E2EHarness.h"

#include <fcntl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/e2e/X11Probe.h"
#include "tests/support/Process.h"

namespace show::test {

using namespace std::chrono_literals;

// waitpid gives 0 only for a child that has not ended. One already reaped gives an error, which
// also reads as not running.
bool StillRunning(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

std::string Output(const std::vector<std::string>& command) { return RunToEnd(command).Out; }

// Drops the exit code, so a failed command shows only in a later check.
void RunCommand(const std::vector<std::string>& command) { RunToEnd(command); }

QPoint MouseLocation()
{
    const std::string out = Output({"xdotool", "getmouselocation", "--shell"});
    // Stays (-1, -1), a place on no screen, if the output cannot be parsed.
    int x = -1, y = -1;
    std::sscanf(out.c_str(), "X=%d\nY=%d", &x, &y);
    return {x, y};
}

void TEndToEndTest::StartXServer(const std::string& screen)
{
    // An X server of our own, whatever display the caller has.
    int displayPipe[2];
    ASSERT_EQ(::pipe(displayPipe), 0);
    XServer = Spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", screen, "-nolisten", "tcp",
                     "-noreset"});
    ::close(displayPipe[1]);
    ASSERT_GT(XServer, 0);
    char number[16] = {};
    // Blocks until Xvfb writes its number, which it does once it is ready. The parent's write end
    // is closed by now, so a server that dies gives end of file, not an endless wait.
    const ssize_t got = ::read(displayPipe[0], number, sizeof number - 1);
    ::close(displayPipe[0]);
    ASSERT_GT(got, 0) << "Xvfb did not start";
    Display = ":" + std::to_string(std::atoi(number));
    ::setenv("DISPLAY", Display.c_str(), 1);
    // The shows' temporary folders go into a folder of the suite, where the
    // tests can see that each run cleans up after itself.
    SuiteFolder = std::make_unique<TTempFolder>();
    ::setenv("XDG_RUNTIME_DIR", SuiteFolder->Path().c_str(), 1);
    ::setenv("TMPDIR", SuiteFolder->Path().c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("WAYLAND_DISPLAY");
    // The shows ask no session of the developer's for idle inhibition.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void TEndToEndTest::TearDownTestSuite()
{
    ::unsetenv("TMPDIR");
    SuiteFolder.reset();
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (XServer > 0) {
        ::kill(XServer, SIGTERM);
        WaitForExit(XServer, 5s);
    }
}

void TEndToEndTest::TearDown()
{
    for (const pid_t pid : Started) {
        if (!StillRunning(pid)) continue;
        // A test that already failed is not blamed twice; one that otherwise passed fails here.
        if (!HasFailure()) ADD_FAILURE() << "the test left show " << pid << " running";
        Input({"key", "Escape"});
        WaitForExit(pid, 5s);  // killed if Esc did not end it
    }
}

pid_t TEndToEndTest::StartShow(const TJson& manifest, QPoint start, const std::vector<std::string>& arguments)
{
    // Fixed names, so a second call in one test replaces the show file.
    const std::string manifestPath = Folder.File("show.json");
    WriteBytes(manifestPath, manifest.dump());
    const std::string show = Folder.File("show");
    RunCommand({SHOWPACK_PATH, "build", manifestPath, "-o", show, "--player", SHOWPLAYER_PATH});
    return StartProgram(show, start, arguments);
}

pid_t TEndToEndTest::StartProgram(const std::string& program, QPoint start, const std::vector<std::string>& arguments)
{
    // Done before the start, so the show finds the pointer there from the beginning.
    RunCommand({"xdotool", "mousemove", std::to_string(start.x()), std::to_string(start.y())});
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int output = OutputFile.empty() ? -1 : ::open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t pid = Spawn(command, output, output);
    if (output >= 0) ::close(output);
    EXPECT_GT(pid, 0);
    if (pid > 0) Started.push_back(pid);
    // At least five seconds (250 x 20 ms), then it goes on without a failure.
    for (int i = 0; i < 250; ++i) {
        if (!Output({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}).empty()) break;
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(400ms);  // the first paint and the first mouse report
    return pid;
}

QImage TEndToEndTest::Screenshot()
{
    const std::string file = Folder.File("shot.png");
    RunCommand({"import", "-display", Display, "-window", "root", file});
    return QImage(QString::fromStdString(file));
}

QImage TEndToEndTest::GrabScreen() const { return GrabRootWindow(Display); }

std::optional<QImage> TEndToEndTest::WaitForScreen(const std::function<bool(const QImage&)>& shows,
                                                   std::chrono::milliseconds limit,
                                                   const std::function<void(const QImage&)>& seen) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        QImage shot = GrabScreen();
        if (!shot.isNull()) {
            // Called before the test of the grab, so the accepted grab is handed over too.
            if (seen) seen(shot);
            if (shows(shot)) return shot;
        }
        // Checked after the grab, so even a zero limit looks once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

void TEndToEndTest::Input(const std::vector<std::string>& xdotoolArgs)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), xdotoolArgs.begin(), xdotoolArgs.end());
    RunCommand(command);
    std::this_thread::sleep_for(250ms);
}

}  // namespace show::test
