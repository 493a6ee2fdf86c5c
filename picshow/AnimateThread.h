// TAnimateThread: the pacing of the transition view, on a TFramePacer. Frame n
// of a transition is drawn at n x Step percent, the frame at 100 percent is
// always drawn, and right after it the transition ends. A frame that is slow
// to draw makes the next ones skip ahead rather than queue behind it, so a
// transition keeps to about 100 / Step x Delay milliseconds.
#pragma once

#include <functional>

#include "platform/Clock.h"
#include "platform/FramePacer.h"

namespace show {

class TAnimateThread {
public:
    using TDrawFrame = std::function<void(int progress)>;  // progress in percent, 1..100
    using TEnd = std::function<void()>;

    // Both callbacks run on the thread that owns this object.
    TAnimateThread(TDrawFrame drawFrame, TEnd end);

    // Begins pacing a transition, stopping one in progress.
    void Start(int step, int delayMs, const TTickClock& clock);
    // Ends the pacing at once; neither callback runs after it returns.
    void Stop() { Pacer.Stop(); }

private:
    void Frame(std::int64_t frame);

    TDrawFrame DrawFrame;
    TEnd End;
    int Step = 4;
    TFramePacer Pacer;
};

}  // namespace show
