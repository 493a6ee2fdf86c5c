/*
 * Hands back the engine's state at once and, while that is Loading, parks one callback behind a
 * single connection.
 */
#include "media/EngineWait.h"

#include <utility>

namespace show {

TEngineState TEngineWait::WhenDecided(std::function<void()> decided)
{
    const TEngineState state = Engine.State();
    if (state != TEngineState::Loading) return state;
    Decided = std::move(decided);
    if (!Watch) {
        Watch = QObject::connect(&Engine, &TEngineStatus::StateChanged, &Receiver, [this](TEngineState now) {
            if (now == TEngineState::Loading) return;
            QObject::disconnect(Watch);
            // Emptied before it runs, so the callback may itself start a new wait.
            if (auto run = std::exchange(Decided, nullptr)) run();
        });
    }
    return state;
}

void TEngineWait::Cancel()
{
    QObject::disconnect(Watch);
    Decided = nullptr;
}

}  // namespace show
