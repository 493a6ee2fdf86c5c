/*
 * Runs PulseAudio as a child process and works it through the command line tools pactl and parec,
 * which reach it by the socket that Address names. The constructor starts the daemon and polls it
 * before returning, so Running is settled by then. Server and Recorder hold child process ids,
 * with -1 for none.
 */
#include "tests/support/SoundServer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/Process.h"

namespace show::test {

namespace {
using namespace std::chrono_literals;

// SIGTERM comes first, then SIGKILL if the child has not gone within 3 s. The reset to -1 makes a
// second call do nothing, as when the destructor follows Kill.
void End(pid_t& pid)
{
    // To kill(), 0 and -1 would mean a group or many processes, not one child.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!WaitForExit(pid, 3s)) ::kill(pid, SIGKILL);
    pid = -1;
}
}  // namespace

TSoundServer::TSoundServer()
{
    const std::string runtime = Folder.File("runtime");
    ::mkdir(runtime.c_str(), 0700);
    const std::string socket = Folder.File("native");
    // Its warnings (run as root, no session bus, no cookie) are no concern of the tests.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Server = Spawn({"env", "HOME=" + Folder.Path().string(), "XDG_RUNTIME_DIR=" + runtime, "pulseaudio", "-n",
                    "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                    "--disable-shm", "-L", "module-null-sink sink_name=heard rate=44100 channels=2",
                    "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
                   quiet, quiet);
    if (quiet >= 0) ::close(quiet);
    // Up to 100 tries 50 ms apart, so about 5 s plus the time pactl takes; a failed spawn skips
    // the loop.
    for (int tries = 0; tries < 100 && Server > 0 && !Ready; ++tries) {
        std::this_thread::sleep_for(50ms);
        Ready = RunToEnd({"pactl", "--server=" + Address(), "info"}).ExitCode == 0;
    }
}

TSoundServer::~TSoundServer()
{
    End(Recorder);
    End(Server);
}

std::string TSoundServer::Address() const { return "unix:" + Folder.File("native"); }

void TSoundServer::Record(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Recorder = Spawn({"parec", "--server=" + Address(), "--device=heard.monitor", "--format=s16le", "--rate=44100",
                      "--channels=2", "--raw", "--latency-msec=20"},
                     file, -1);
    ::close(file);
}

int TSoundServer::Streams() const
{
    const TRunResult listed = RunToEnd({"pactl", "--server=" + Address(), "list", "short", "sink-inputs"});
    std::istringstream lines(listed.Out);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.empty() ? 0 : 1;
    return count;
}

void TSoundServer::Kill()
{
    End(Recorder);
    End(Server);
}

}  // namespace show::test
