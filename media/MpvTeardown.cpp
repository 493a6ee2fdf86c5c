/*
 * Keeps a count of running teardowns under a mutex, so a waiter can sleep until it reaches zero or
 * time runs out.
 */
#include "media/MpvTeardown.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace show {

namespace {
struct TTeardowns {
    std::mutex Mutex;
    std::condition_variable Done;
    int Running = 0;
};

// Never destroyed: a teardown thread that outlives the wait must still find it.
TTeardowns& Teardowns()
{
    static auto* teardowns = new TTeardowns;
    return *teardowns;
}
}  // namespace

void TearDownInBackground(std::function<void()> teardown)
{
    TTeardowns& all = Teardowns();
    {
        // Counted before the thread starts, so a wait that follows this call cannot miss it.
        const std::lock_guard lock(all.Mutex);
        ++all.Running;
    }
    std::thread([teardown = std::move(teardown), &all] {
        teardown();
        // Locked only after the teardown, so a slow one holds up nobody else.
        const std::lock_guard lock(all.Mutex);
        --all.Running;
        all.Done.notify_all();
    }).detach();
}

bool WaitForTeardowns(std::chrono::milliseconds limit)
{
    TTeardowns& all = Teardowns();
    std::unique_lock lock(all.Mutex);
    // Returns true at once when nothing is running.
    return all.Done.wait_for(lock, limit, [&] { return all.Running == 0; });
}

}  // namespace show
