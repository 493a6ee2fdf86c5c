// A show context for the window tests: the primary (offscreen) screen, no show
// file, no media engines.
#pragma once

#include "player/ShowContext.h"

namespace show::test {

struct TScreenContext : TShowContext {
    TScreenContext() { Screen = PrimaryScreenSize(); }
};

}  // namespace show::test
