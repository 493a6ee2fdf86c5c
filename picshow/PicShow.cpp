#include "picshow/PicShow.h"

#include <QMetaObject>
#include <QPainter>

#include "picshow/AnimateThread.h"
#include "picshow/Transitions.h"

namespace show {

TPicShow::TPicShow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TPicShow::~TPicShow() { Stop(); }

void TPicShow::Start()
{
    if (State == TPicShowState::Running || Picture.isNull()) return;
    Target = Picture.convertToFormat(QImage::Format_RGB32);
    From = QImage(Target.size(), QImage::Format_RGB32);
    From.fill(Qt::black);
    if (!ShownImage.isNull()) {
        QPainter painter(&From);
        painter.drawImage(0, 0, ShownImage);
    }
    Frame = From;
    State = TPicShowState::Running;
    const unsigned run = ++Run;
    if (EffectiveTransitionStyle(Style) == 0) {
        // The immediate replacement: shown now, completed through the event queue like any transition.
        ShownImage = Frame = Target;
        update();
        QMetaObject::invokeMethod(this, [this, run] { Finish(run); }, Qt::QueuedConnection);
        return;
    }
    Thread = std::make_unique<TAnimateThread>(this, run, Step, Delay);
    Thread->start();
}

void TPicShow::JoinThread()
{
    if (!Thread) return;
    Thread->RequestStop();
    Thread->wait();
    Thread.reset();
}

void TPicShow::Stop()
{
    JoinThread();
    if (State == TPicShowState::Running) {
        ++Run;  // frames and the completion still queued for this transition are dropped
        State = TPicShowState::Idle;
        ShownImage = Frame;  // the transition stops where it stood
        update();
    }
}

void TPicShow::Clear()
{
    if (State == TPicShowState::Running) return;
    ShownImage = QImage();
    update();
}

void TPicShow::DrawFrame(unsigned run, int progress)
{
    if (run != Run || State != TPicShowState::Running) return;
    RenderTransition(Style, From, Target, progress, Frame);
    update();
}

void TPicShow::Finish(unsigned run)
{
    if (run != Run || State != TPicShowState::Running) return;
    JoinThread();
    State = TPicShowState::Idle;
    ShownImage = Target;
    From = QImage();
    Frame = QImage();
    update();
    if (OnComplete) OnComplete();
}

void TPicShow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& image = State == TPicShowState::Running ? Frame : ShownImage;
    if (image.isNull()) painter.fillRect(rect(), Qt::black);
    else painter.drawImage(0, 0, image);
}

}  // namespace show
