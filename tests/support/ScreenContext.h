// What the window tests need: a show context on the primary (offscreen) screen
// with no show file and no media engines, and a window shown until its show
// has started (the first frame painted, caption placed, timers armed).
#pragma once

#include <QTest>

#include "player/FormMain.h"
#include "player/ShowContext.h"

namespace show::test {

struct TScreenContext : TShowContext {
    TScreenContext() { Stage = PrimaryScreenStage(); }
};

inline bool ShowAndStart(TFormMain& form)
{
    form.show();
    return QTest::qWaitFor([&] { return form.State() == TFormState::Running; }, 5000);
}

}  // namespace show::test
