// Ending mpv handles without making anyone wait: a handle is terminated on a
// thread of its own (an open that hangs on the network cannot hold up the
// window), and at the end of the process the player waits a bounded time for
// the ones still ending.
#pragma once

#include <chrono>
#include <functional>

namespace show {

// Runs `teardown` on a thread of its own.
void TearDownInBackground(std::function<void()> teardown);

// Waits until every teardown has finished or `limit` has passed; true when all finished.
bool WaitForTeardowns(std::chrono::milliseconds limit);

}  // namespace show
