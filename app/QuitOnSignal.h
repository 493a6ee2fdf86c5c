// The GUI programs' answer to SIGINT, SIGTERM and SIGHUP: the signal pipe is
// watched by the event loop, and a signal runs `end` on the GUI thread (the
// player closes its window as on Esc, the options dialog is cancelled), so the
// program ends by its normal path.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <unistd.h>

#include "platform/SignalPipe.h"

namespace show {

class TQuitOnSignal {
public:
    explicit TQuitOnSignal(std::function<void()> end)
        : Notifier(Pipe.ReadFd(), QSocketNotifier::Read), End(std::move(end))
    {
        QObject::connect(&Notifier, &QSocketNotifier::activated, [this] {
            char bytes[16];
            while (::read(Pipe.ReadFd(), bytes, sizeof bytes) > 0) {
            }
            if (End) End();
        });
    }

private:
    TSignalPipe Pipe;
    QSocketNotifier Notifier;
    std::function<void()> End;
};

}  // namespace show
