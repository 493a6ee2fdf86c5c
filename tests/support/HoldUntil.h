// Holding a test's thread, without handling its events, until another thread
// has made a condition true: how a test keeps the GUI thread busy while a
// worker runs ahead of it.
#pragma once

#include <chrono>
#include <thread>

namespace show::test {

// False when the condition still does not hold after five seconds.
template <typename TCondition>
bool HoldUntil(TCondition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace show::test
