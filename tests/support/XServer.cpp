#include "tests/support/XServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include "tests/support/Process.h"

namespace show::test {

TXServer::TXServer(const std::vector<std::string>& extraArguments)
{
    int displayPipe[2];
    if (::pipe(displayPipe) != 0) return;
    std::vector<std::string> command{"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp", "-terminate"};
    command.insert(command.end(), extraArguments.begin(), extraArguments.end());
    Pid = Spawn(command);
    ::close(displayPipe[1]);
    // The server writes its display number once it takes connections; the
    // read ends with nothing if it fails (the pipe's last writer is gone).
    char number[16] = {};
    const ssize_t got = Pid > 0 ? ::read(displayPipe[0], number, sizeof number - 1) : 0;
    ::close(displayPipe[0]);
    if (got > 0) Name = ":" + std::to_string(std::atoi(number));
}

TXServer::~TXServer()
{
    if (Pid <= 0) return;
    ::kill(Pid, SIGTERM);
    WaitForExit(Pid, std::chrono::seconds(5));
}

}  // namespace show::test
