// The media engine (the real libmpv) that every offscreen media test of one
// test program shares: loaded once, on first use, and kept for the program.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "media/MediaEngine.h"

namespace show::test {

// The engine's functions; the test fails (and null comes back) when it cannot load.
inline const TMpvApi* SharedMediaEngine()
{
    constexpr int EngineWaitMs = 10000;
    static TMediaEngine* engine = [] {
        auto* loaded = new TMediaEngine;
        loaded->StartLoading();
        (void)QTest::qWaitFor([&] { return loaded->State() != TEngineState::Loading; }, EngineWaitMs);  // checked below
        return loaded;
    }();
    EXPECT_EQ(engine->State(), TEngineState::Ready) << engine->Error();
    return engine->Api();
}

}  // namespace show::test
