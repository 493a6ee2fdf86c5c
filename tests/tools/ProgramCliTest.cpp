// The programs' command lines without any display: --help and --version on
// standard output, a one-line message and status 1 where a window would be
// needed, and plain words for a file the options dialog cannot open.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/Version.h"
#include "tests/support/Process.h"
#include "tests/support/StreamBuilder.h"

namespace show {
namespace {

// Takes the display variables away for the lifetime of the object.
class TNoDisplay {
public:
    // Programs started while the object lives inherit the changed environment, so it has to be
    // constructed before the first RunToEnd.
    TNoDisplay()
    {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, since the pointer getenv returned need not stay
            // valid afterwards. nullopt keeps "was not set" apart from "was set to an empty
            // string".
            Saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~TNoDisplay()
    {
        // Saved[i] belongs to Names[i]. A variable that was unset before stays unset instead of
        // coming back empty.
        for (std::size_t i = 0; i < std::size(Names); ++i)
            if (Saved[i]) ::setenv(Names[i], Saved[i]->c_str(), 1);
    }

private:
    // QT_QPA_PLATFORM is in the list because a value such as "offscreen" would let Qt start with
    // no display at all.
    static constexpr const char* Names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::optional<std::string>> Saved;
};

std::size_t LineCount(const std::string& text)
{
    // Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ProgramCommandLine, HelpAndVersionNeedNoDisplay)
{
    const TNoDisplay noDisplay;
    // The leading space and the closing newline make the match strict: "showpack" + version cannot
    // match a longer version that merely begins the same way.
    const std::string version = std::string(" ") + ShowVersion + "\n";
    // Help is asked for at the top level, after a subcommand, and after another argument ("extract
    // x -h", "-s --help"), so the flag must win wherever it stands and before the named file is
    // looked at.
    const struct {
        std::vector<std::string> Command;
        std::string Expected;
    } cases[] = {
        {{SHOWPACK_PATH, "--help"}, "showpack set-package SHOW PKG"},
        {{SHOWPACK_PATH, "--version"}, "showpack" + version},
        {{SHOWPACK_PATH, "build", "--help"}, "showpack build MANIFEST.json -o OUT"},
        {{SHOWPACK_PATH, "info", "--help"}, "showpack info SHOW [--json | --manifest]"},
        {{SHOWPACK_PATH, "extract", "x", "-h"}, "showpack extract SHOW DIR [--force]"},
        {{SHOWPACK_PATH, "export-package", "--help"}, "showpack export-package SHOW OUT.pkg"},
        {{SHOWPACK_PATH, "set-package", "--help"}, "showpack set-package SHOW PKG"},
        {{SHOWPACK_PATH, "info", "--version"}, "showpack" + version},
        {{SHOWPLAYER_PATH, "--help"}, "usage: showplayer"},
        {{SHOWPLAYER_PATH, "--version"}, "showplayer" + version},
        {{SHOWPLAYER_PATH, "-s", "--help"}, "usage: showplayer"},
        {{SHOWOPTIONS_PATH, "--help"}, "usage: showoptions"},
        {{SHOWOPTIONS_PATH, "--version"}, "showoptions" + version},
        {{SHOWMAKER_PATH, "--help"}, "usage: showmaker [FILE]"},
        {{SHOWMAKER_PATH, "--version"}, "showmaker" + version},
    };
    for (const auto& c : cases) {
        const test::TRunResult run = test::RunToEnd(c.Command);
        const std::string name = c.Command.back();
        EXPECT_EQ(run.ExitCode, 0) << c.Command[0] << " " << name << ": " << run.Err;
        EXPECT_NE(run.Out.find(c.Expected), std::string::npos) << c.Command[0] << " " << name << ": " << run.Out;
        // Nothing may go to standard error, not even a toolkit warning about the absent display.
        EXPECT_EQ(run.Err, "") << c.Command[0] << " " << name;
    }
}

TEST(ProgramCommandLine, WithoutADisplayTheGuiProgramsEndWithOneLine)
{
    const TNoDisplay noDisplay;
    test::TTempFolder folder;
    // The package is a valid one, so the failure expected below comes from the display and not
    // from the file.
    const std::string package = folder.File("show.pkg");
    test::WriteBytes(package, test::FullPackage());
    const std::vector<std::string> commands[] = {
        {SHOWPLAYER_PATH},
        {SHOWPLAYER_PATH, "--any", "argument"},  // changes nothing
        {SHOWOPTIONS_PATH, package},
        {SHOWMAKER_PATH},
        {SHOWMAKER_PATH, package},
    };
    for (const auto& command : commands) {
        const test::TRunResult run = test::RunToEnd(command);
        EXPECT_EQ(run.ExitCode, 1) << command.back() << ": " << run.Err;
        // One newline exactly: the toolkit's own complaints about the display would add lines and
        // fail here.
        EXPECT_EQ(LineCount(run.Err), 1u) << command.back() << ": " << run.Err;
        EXPECT_NE(run.Err.find("no display"), std::string::npos) << run.Err;
    }
}

TEST(ProgramCommandLine, OptionsSaysWhatIsWrongWithTheFile)
{
    const TNoDisplay noDisplay;
    test::TTempFolder folder;
    const std::string text = folder.File("notes.txt");
    test::WriteBytes(text, "just text");
    // The display is away here too, yet the message about the file is expected: the file has to be
    // judged before the display is needed.
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {folder.File("missing.pkg"), folder.File("missing.pkg") + ": no such file"},
        {folder.Path().string(), folder.Path().string() + " is not a regular file"},
        {text, text + " is neither a show nor a package file"},
    };
    for (const auto& c : cases) {
        const test::TRunResult run = test::RunToEnd({SHOWOPTIONS_PATH, c.Path});
        EXPECT_EQ(run.ExitCode, 1) << c.Path;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Path << ": " << run.Err;
    }
}

TEST(ProgramCommandLine, InfoOnAFileThatIsNeitherSaysSoFirst)
{
    test::TTempFolder folder;
    const std::string text = folder.File("notes.txt");
    test::WriteBytes(text, "just text");
    const test::TRunResult run = test::RunToEnd({SHOWPACK_PATH, "info", text});
    // Status 3 sets "read, but neither kind of file" apart from success, although the listing is
    // still printed.
    EXPECT_EQ(run.ExitCode, 3);
    // The notice has to be on the first line, ahead of the values. Without a newline find gives
    // npos and substr takes the whole text.
    const std::string firstLine = run.Out.substr(0, run.Out.find('\n'));
    EXPECT_NE(firstLine.find("neither a show nor a package file"), std::string::npos) << firstLine;
    EXPECT_NE(firstLine.find("fresh package"), std::string::npos) << firstLine;
    EXPECT_NE(run.Out.find("ImageInterval           15"), std::string::npos) << "the reset values follow";
}

// Whether `pid` has a handler for `signalNumber` (its SigCgt mask in /proc).
bool CatchesSignal(pid_t pid, int signalNumber)
{
    // The stream fails to open when the process is gone; the loop then reads nothing and the
    // answer is false. In the mask, signal n is bit n - 1: SIGTERM is 15, so bit 14, 0x4000.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signalNumber - 1)) & 1u;
    return false;
}

TEST(ProgramCommandLine, OptionsStartsQuietlyWithoutARuntimeFolder)
{
    test::TTempFolder folder;
    const std::string show = folder.File("show");
    // Sixteen bytes stand where the player would be, then the package, then a trailer whose first
    // number, 16, equals the length of that front part.
    test::WriteBytes(show, std::string(16, 'p') + test::FullPackage() + test::TStreamBuilder().Plain(16).Plain(0xFFEEFFEE).Bytes);
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    // Copied before unsetenv, as the pointer may not outlive it. savedRuntime itself is used later
    // just to tell whether the variable was set.
    const std::string runtime = savedRuntime ? savedRuntime : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TMPDIR", folder.Path().c_str(), 1);
    const std::string errors = folder.File("errors");
    const int errorFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The dialog takes over the environment as it is at this moment, so the variables are changed
    // before this call and put back right after it.
    const pid_t dialog = test::Spawn({SHOWOPTIONS_PATH, show}, -1, errorFd);
    ::close(errorFd);
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("TMPDIR");
    if (savedRuntime) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // Checked after the environment is restored, because a failing ASSERT leaves the test at once
    // and would leave the changes to later tests.
    ASSERT_GT(dialog, 0);
    // The dialog is up once it answers SIGTERM; the toolkit has started by then.
    for (int i = 0; i < 1000 && !CatchesSignal(dialog, SIGTERM); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(dialog, SIGTERM);
    // Status 0 needs the dialog's own handler to end it in an orderly way. A SIGTERM sent before
    // the handler was in place would kill the process by default, hence the wait above.
    int exitCode = -1;
    EXPECT_TRUE(test::WaitForExit(dialog, std::chrono::seconds(20), &exitCode));
    EXPECT_EQ(exitCode, 0);
    // Read after the exit, when whatever the dialog wrote is in the file.
    const std::string written = test::ReadBytes(errors);
    EXPECT_EQ(written.find("XDG_RUNTIME_DIR"), std::string::npos) << written;
}

}  // namespace
}  // namespace show
