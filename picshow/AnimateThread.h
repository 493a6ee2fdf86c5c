// The pacing thread of one transition: sleeps `Delay` ms, asks the view (on
// the GUI thread, queued) to draw the next frame, and after the frame at 100
// percent asks it to finish. Stop wakes it at once.
#pragma once

#include <QThread>
#include <condition_variable>
#include <mutex>

namespace show {

class TPicShow;

class TAnimateThread : public QThread {
public:
    TAnimateThread(TPicShow* view, unsigned run, int step, int delayMs);
    void RequestStop();

protected:
    void run() override;

private:
    TPicShow* View;
    unsigned Run;
    int Step;
    int DelayMs;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
};

}  // namespace show
