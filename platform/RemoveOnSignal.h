// Files that must not outlive a process ended by SIGINT, SIGTERM or SIGHUP
// (Ctrl-C, kill, a closed terminal): while a TRemoveOnSignal lives, its path is
// unlinked by the signal handler, which then ends the process with the signal's
// own default action. A signal the program already handles (the GUI programs turn
// them into a normal quit, where destructors clean up) or ignores is left alone.
#pragma once

#include <string>

namespace show {

class TRemoveOnSignal {
public:
    // Registers `path`; the handler is installed on first use. When every slot
    // is taken (more files in flight than any writer here makes) nothing is registered.
    explicit TRemoveOnSignal(const std::string& path);
    ~TRemoveOnSignal();
    TRemoveOnSignal(const TRemoveOnSignal&) = delete;
    TRemoveOnSignal& operator=(const TRemoveOnSignal&) = delete;

private:
    int Slot = -1;
};

}  // namespace show
