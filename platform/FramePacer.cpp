// The pacing thread and the merged delivery of its ticks.
#include "platform/FramePacer.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>

namespace show {

TFramePacer::TFramePacer(TFrameCallback onFrame) : OnFrame(std::move(onFrame)) {}

TFramePacer::~TFramePacer() { Stop(); }

void TFramePacer::Start(int delayMs, std::int64_t lastFrame)
{
    Stop();
    DelayMs = static_cast<std::uint32_t>(std::max(delayMs, 1));
    LastFrame = std::max<std::int64_t>(lastFrame, 0);
    Delivered = 0;
    LatestFrame.store(0);
    TickPending.store(false);
    Stopping = false;  // no thread runs here: no lock needed
    ThreadTicking.store(true);
    const unsigned run = ++Run;
    Thread = std::thread(&TFramePacer::Pace, this, run, Clock, Clock());
}

void TFramePacer::Stop()
{
    ++Run;
    if (!Thread.joinable()) return;
    {
        const std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    Thread.join();
    ThreadTicking.store(false);
}

void TFramePacer::Pace(unsigned run, TTickClock clock, std::uint32_t origin)
{
    // Elapsed time is summed from unsigned differences so that the 32-bit tick
    // count's wrap does no harm.
    std::uint64_t elapsed = 0;
    std::uint32_t previous = origin;
    std::int64_t posted = 0;
    for (;;) {
        const std::uint32_t now = clock();
        elapsed += static_cast<std::uint32_t>(now - previous);
        previous = now;
        std::int64_t due = static_cast<std::int64_t>(elapsed / DelayMs);
        if (LastFrame > 0) due = std::min(due, LastFrame);
        if (due > posted) {
            posted = due;
            Post(run, due);
            if (due == LastFrame) break;
        }
        // Sleep until the next frame is due, counted from the start so that late
        // wake-ups do not add up.
        const std::uint64_t nextDue = static_cast<std::uint64_t>(posted + 1) * DelayMs;
        const std::uint64_t wait = nextDue > elapsed ? std::min<std::uint64_t>(nextDue - elapsed, DelayMs) : DelayMs;
        std::unique_lock lock(Mutex);
        if (Wake.wait_for(lock, std::chrono::milliseconds(wait), [this] { return Stopping; })) break;
    }
    ThreadTicking.store(false);
}

void TFramePacer::Post(unsigned run, std::int64_t frame)
{
    LatestFrame.store(frame);
    if (TickPending.exchange(true)) return;  // the delivery already queued will carry this frame
    // Queued with the pacer as context: it is dropped if the pacer is destroyed first.
    QMetaObject::invokeMethod(this, [this, run] { Deliver(run); }, Qt::QueuedConnection);
}

void TFramePacer::Deliver(unsigned run)
{
    if (run != Run) return;
    // Cleared before reading the frame: a tick that comes in between queues a
    // delivery of its own, so the newest frame is never left behind.
    TickPending.store(false);
    const std::int64_t frame = LatestFrame.load();
    if (frame <= Delivered) return;
    Delivered = frame;
    OnFrame(frame);  // last: the callback may stop or restart the pacer
}

}  // namespace show
