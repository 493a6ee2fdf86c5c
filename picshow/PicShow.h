// The picture view: holds the image on screen (one image pixel for each device
// pixel of the screen) and runs an animated transition
// from it to `Picture`, one frame every `Delay` milliseconds in steps of `Step`
// percent (25 frames in about a second). Its pacing thread, TAnimateThread (a
// TFramePacer), tells the GUI thread which frame is due; frames are rendered
// and painted only on the GUI thread, and late ones are skipped, never queued.
// Stopping joins the pacing thread; after a stop, or once the view is gone, no
// frame is drawn and no completion is raised.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "picshow/AnimateThread.h"
#include "platform/Clock.h"

namespace show {

enum class TPicShowState { Idle, Running };

class TPicShow : public QWidget {
public:
    explicit TPicShow(QWidget* parent = nullptr);
    ~TPicShow() override;

    int Style = 0;      // 0 immediate; 1..127 the catalogue; higher numbers wrap onto it
    QImage Picture;     // what the next transition leads to
    int Step = 4;       // percent per frame
    int Delay = 40;     // milliseconds per frame at least
    std::function<void()> OnComplete;  // raised on the GUI thread when a transition reaches its end
    TTickClock TickCount = MonotonicMilliseconds;  // the time frames are counted in

    // Begins a transition from the image on screen (black if none) to Picture;
    // does nothing while one runs or when Picture is empty.
    void Start();
    // Ends a running transition at once, waits for its pacing thread, raises nothing.
    void Stop();
    // When no transition runs, discards the image on screen: the view shows black.
    void Clear();
    bool Busy() const { return State == TPicShowState::Running; }
    // The image the view shows when idle (null when cleared or never shown).
    const QImage& Shown() const { return ShownImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawFrame(int progress);
    void Finish();

    TPicShowState State = TPicShowState::Idle;
    unsigned Run = 0;  // which transition the immediate completion belongs to; a stop or a new start outdates it
    QImage ShownImage;
    QImage From;
    QImage Target;
    QImage Frame;
    TAnimateThread AnimateThread;
};

}  // namespace show
