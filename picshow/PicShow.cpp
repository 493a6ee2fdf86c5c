#include "picshow/PicShow.h"

#include <QMetaObject>
#include <QPainter>

#include "picshow/AnimateThread.h"
#include "picshow/Transitions.h"

namespace show {

TPicShow::TPicShow(QWidget* parent)
    : QWidget(parent), AnimateThread([this](int progress) { DrawFrame(progress); }, [this] { Finish(); })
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
        QMetaObject::invokeMethod(this, [this, run] { if (run == Run) Finish(); }, Qt::QueuedConnection);
        return;
    }
    AnimateThread.Start(Step, Delay, TickCount);
}

void TPicShow::Stop()
{
    AnimateThread.Stop();
    if (State == TPicShowState::Running) {
        ++Run;  // an immediate completion still queued is dropped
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

void TPicShow::DrawFrame(int progress)
{
    if (State != TPicShowState::Running) return;
    RenderTransition(Style, From, Target, progress, Frame);
    update();
}

void TPicShow::Finish()
{
    if (State != TPicShowState::Running) return;
    AnimateThread.Stop();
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
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Pictures are made of device pixels and drawn one for one, so that a
    // high-density screen shows them as sharp as it can.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(0, 0, image);
}

}  // namespace show
