// Turning the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP) into
// a byte on a pipe, so that a program with an event loop ends the normal way:
// its loop watches the read end and quits there, on its own thread, where every
// destructor (the private folder, the cursor, the screen saver) runs as usual.
// One per process: the handler writes to the pipe of the one that lives.
#pragma once

namespace show {

class TSignalPipe {
public:
    // Installs the handler; throws std::system_error when no pipe can be made.
    TSignalPipe();
    // Gives the signals back their default action.
    ~TSignalPipe();
    TSignalPipe(const TSignalPipe&) = delete;
    TSignalPipe& operator=(const TSignalPipe&) = delete;

    // Readable once a signal came; each signal leaves one byte (its number).
    int ReadFd() const { return ReadEnd; }

private:
    int ReadEnd = -1;
    int WriteEnd = -1;
};

}  // namespace show
