// How far a media engine has come, for the parts that play through it: still
// loading, ready, or failed (not there). An engine loaded in the background
// answers later, so its status says when its state changes.
#pragma once

#include <QObject>

namespace show {

enum class TEngineState { Loading, Ready, Failed };

class TEngineStatus : public QObject {
    Q_OBJECT

public:
    explicit TEngineStatus(TEngineState initial = TEngineState::Failed) : Current(initial) {}

    TEngineState State() const { return Current; }
    // Stores the new state and, when it differs, announces it.
    void SetState(TEngineState state);

signals:
    void StateChanged(show::TEngineState state);

private:
    TEngineState Current;
};

}  // namespace show
