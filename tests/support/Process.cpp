/*
 * Starts child processes with posix_spawnp and waits for them by polling. RunToEnd joins the two
 * steps, sending the child's output to temporary files that it reads back after the wait. Files,
 * unlike pipes, need no reader while the child runs, so much output cannot stall it.
 */
#include "tests/support/Process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace show::test {

namespace {
// The command must hold at least the program name, as argv[0] is what gets searched for in PATH.
pid_t SpawnWith(const std::vector<std::string>& command, int stdoutFd, int stderrFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
    else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    // argv points into the strings of args, a writable copy that must stay unchanged until the
    // spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A file for a child's output, removed when read.
class TCaptureFile {
public:
    TCaptureFile()
    {
        char pattern[] = "/tmp/showcapture-XXXXXX";
        // mkstemp fills in the X's in place, so the path is copied only afterwards.
        Fd = ::mkstemp(pattern);
        Path = pattern;
    }
    ~TCaptureFile()
    {
        if (Fd >= 0) ::close(Fd);
        ::unlink(Path.c_str());
    }
    std::string Read() const
    {
        // Opening by path gives a fresh offset at the start; Fd shares its offset with the child,
        // whose writes have moved it.
        std::ifstream in(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int Fd = -1;
    std::string Path;
};
}  // namespace

pid_t Spawn(const std::vector<std::string>& command, int stdoutFd, int stderrFd)
{
    return SpawnWith(command, stdoutFd, stderrFd);
}

bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout, int* exitCode)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The blocking wait after the kill reaps the child, so no zombie stays behind; exitCode is
    // then normally 128 + 9 = 137.
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

TRunResult RunToEnd(const std::vector<std::string>& command)
{
    TCaptureFile out, err;
    TRunResult result;
    const pid_t pid = SpawnWith(command, out.Fd, err.Fd);
    // If the spawn fails, ExitCode keeps its initial -1, which Run treats as a failure.
    if (pid > 0) WaitForExit(pid, std::chrono::minutes(2), &result.ExitCode);
    result.Out = out.Read();
    result.Err = err.Read();
    return result;
}

}  // namespace show::test
