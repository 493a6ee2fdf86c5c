#include "picshow/AnimateThread.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>

#include "picshow/PicShow.h"

namespace show {

TAnimateThread::TAnimateThread(TPicShow* view, unsigned run, int step, int delayMs)
    : View(view), Run(run), Step(std::max(step, 1)), DelayMs(std::max(delayMs, 0))
{
}

void TAnimateThread::RequestStop()
{
    {
        const std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
}

void TAnimateThread::run()
{
    TPicShow* view = View;
    const unsigned run = Run;
    for (int progress = Step;; progress += Step) {
        progress = std::min(progress, 100);
        {
            std::unique_lock lock(Mutex);
            if (Wake.wait_for(lock, std::chrono::milliseconds(DelayMs), [this] { return Stopping; })) return;
        }
        // Queued with the view as context: nothing runs if the view is gone by then.
        QMetaObject::invokeMethod(view, [view, run, progress] { view->DrawFrame(run, progress); }, Qt::QueuedConnection);
        if (progress == 100) break;
    }
    QMetaObject::invokeMethod(view, [view, run] { view->Finish(run); }, Qt::QueuedConnection);
}

}  // namespace show
