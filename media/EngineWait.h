// Waiting for a media engine that loads in the background, for whatever must
// play through it: WhenDecided says the engine's state now and, while it is
// still loading, keeps what to do once it is there (ready, or failed) and runs
// it then, once, on the engine's thread. One wait at a time: a newer one
// replaces an older one; Cancel (and the waiter's end) drops it.
#pragma once

#include <QObject>
#include <functional>

#include "media/EngineStatus.h"

namespace show {

class TEngineWait {
public:
    explicit TEngineWait(const TEngineStatus& engine) : Engine(engine) {}
    TEngineWait(const TEngineWait&) = delete;
    TEngineWait& operator=(const TEngineWait&) = delete;

    // The engine's state; when Loading, `decided` runs once it is not.
    TEngineState WhenDecided(std::function<void()> decided);
    void Cancel();

private:
    const TEngineStatus& Engine;
    std::function<void()> Decided;
    QObject Receiver;  // the watch ends with the waiter
    QMetaObject::Connection Watch;
};

}  // namespace show
