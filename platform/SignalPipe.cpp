// The handler behind TSignalPipe. It can reach only static storage: the write
// end of the living pipe is kept in one lock-free atomic, set and cleared by TSignalPipe.
#include "platform/SignalPipe.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace show {

namespace {
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> SignalWriteEnd{-1};

extern "C" void WriteSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = SignalWriteEnd.load();
    const char byte = static_cast<char>(signalNumber);
    if (fd >= 0) (void)!::write(fd, &byte, 1);  // a full pipe already holds a request to end
    errno = savedErrno;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : EndingSignals) ::sigaction(number, &action, nullptr);
}
}  // namespace

TSignalPipe::TSignalPipe()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot make a pipe for signals");
    ReadEnd = ends[0];
    WriteEnd = ends[1];
    SignalWriteEnd.store(WriteEnd);
    SetHandler(WriteSignalToPipe);
}

TSignalPipe::~TSignalPipe()
{
    SetHandler(SIG_DFL);
    SignalWriteEnd.store(-1);
    ::close(ReadEnd);
    ::close(WriteEnd);
}

}  // namespace show
