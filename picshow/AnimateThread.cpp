/*
 * Maps the pacer's frame numbers to percentages for the drawing callback, using the step that
 * Start sets before pacing begins.
 */
#include "picshow/AnimateThread.h"

#include <algorithm>

namespace show {

TAnimateThread::TAnimateThread(TDrawFrame drawFrame, TEnd end)
    : DrawFrame(std::move(drawFrame)), End(std::move(end)), Pacer([this](std::int64_t frame) { Frame(frame); })
{
}

void TAnimateThread::Start(int step, int delayMs, const TTickClock& clock)
{
    Step = std::clamp(step, 1, 100);
    Pacer.Clock = clock;
    // Rounded up: step 30 gives 4 frames, the last capped from 120 to 100.
    Pacer.Start(delayMs, (100 + Step - 1) / Step);
}

void TAnimateThread::Frame(std::int64_t frame)
{
    const int progress = static_cast<int>(std::min<std::int64_t>(frame * Step, 100));
    DrawFrame(progress);
    if (progress == 100) End();
}

}  // namespace show
