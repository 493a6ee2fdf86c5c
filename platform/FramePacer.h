// TFramePacer: the frame clock of an animated view (a picture transition, a
// movie). A pacing thread wakes every `Delay` ms and hands the number of the
// frame due by then (time since the start on the tick clock, divided by the
// delay) to a callback on the thread the pacer belongs to. Ticks never pile up
// in that thread's event queue: while one waits there, newer ones only raise
// the frame number it will deliver, so a frame that is slow to draw makes the
// next ones skip ahead instead of queueing behind it. Stop wakes and joins the
// thread at once; no callback runs after Stop returns or after the pacer is
// destroyed. Start, Stop and the destructor belong to the pacer's own thread.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Clock.h"

namespace show {

class TFramePacer : public QObject {
public:
    // Receives frame numbers from 1 on, each larger than the last one delivered.
    using TFrameCallback = std::function<void(std::int64_t frame)>;

    explicit TFramePacer(TFrameCallback onFrame);
    ~TFramePacer() override;
    TFramePacer(const TFramePacer&) = delete;
    TFramePacer& operator=(const TFramePacer&) = delete;

    TTickClock Clock = MonotonicMilliseconds;  // read when a run starts and at every tick

    // Stops a run in progress and starts counting from now: frame n is due
    // n x delayMs (at least 1) later. With a positive lastFrame the run ends by
    // itself once that frame is posted; it is always delivered, exactly once.
    void Start(int delayMs, std::int64_t lastFrame = 0);
    // Wakes and joins the pacing thread; a tick still queued is dropped.
    void Stop();
    // Whether the pacing thread still has frames to post.
    bool Ticking() const { return ThreadTicking.load(); }

private:
    void Pace(unsigned run, TTickClock clock, std::uint32_t origin);
    // Stores the newest frame and queues a delivery unless one is pending.
    void Post(unsigned run, std::int64_t frame);
    void Deliver(unsigned run);

    TFrameCallback OnFrame;
    std::uint32_t DelayMs = 1;
    std::int64_t LastFrame = 0;
    unsigned Run = 0;            // outdates deliveries queued before a Stop or a new Start
    std::int64_t Delivered = 0;  // the last frame handed to OnFrame in this run
    std::atomic<std::int64_t> LatestFrame{0};
    std::atomic<bool> TickPending{false};
    std::atomic<bool> ThreadTicking{false};
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;  // guarded by Mutex
    std::thread Thread;
};

}  // namespace show
