// Playing Flash items in the SWF engine's movie view.
#include "player/FlashPresenter.h"

#include <QWidget>

#include "package/MediaSource.h"
#include "package/ScreenSaverFile.h"
#include "player/Geometry.h"
#include "player/ShowContext.h"
#include "swf/FrameClock.h"
#include "swf/render/MovieView.h"

namespace show {

namespace {
constexpr std::int32_t NextStepDelayMs = 10;
}  // namespace

TFlashPresenter::TFlashPresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context)
    : Stage(stage), Package(package), Context(context)
{
    Control = new swf::TMovieView(&stage);
    Control->hide();
    Control->SetMenu(false);
    Control->lower();  // behind the other controls
    Control->SetBackgroundColor(0);
    Control->SetRoutesMouse(Package.FlashAllowMouse != 0);
    // Where the user may reach the movie with the mouse, its text fields and
    // key handlers hear the keyboard too (the exit rules still see every key).
    Control->SetRoutesKeys(Package.FlashAllowMouse != 0);
    Control->setCursor(Package.FlashAllowMouse != 0 ? Qt::ArrowCursor : Qt::BlankCursor);
    // A movie sounds on the show's output, where this instance plays music at all.
    if (Context.PlaysMusic) Control->SetSoundOutput(Context.SoundOutput);
    QObject::connect(Control, &swf::TMovieView::LoadFailed, Control, [this] { Skip(); });
    CheckTimer.setInterval(FlashCheckIntervalMs);
    QObject::connect(&CheckTimer, &QTimer::timeout, Control, [this] { FlashCheckTimer(); });
}

TFlashPresenter::~TFlashPresenter() { Close(); }

void TFlashPresenter::BringUp()
{
    if (Control != nullptr) Control->show();
}

void TFlashPresenter::Play(const TItemRecord& item)
{
    if (Closed || Control == nullptr) return;
    PlayFlash(item);
}

void TFlashPresenter::PlayFlash(const TItemRecord& item)
{
    TRect rect = MediaDisplayRect(item.Width, item.Height, Package.FlashDisplaySize, Context.Screen());
    if (Package.FlashRandomPosition != 0) rect = MoveToRandomPosition(rect, Context.Screen());
    PlaceOnStage(*Control, rect, Context.Stage);
    Control->show();
    Control->setFocus();
    CheckTimer.stop();
    QObject::disconnect(ReadyConnection);
    ReadyConnection = QObject::connect(Control, &swf::TMovieView::ReadyStateChanged, Control,
                                       [this](int state) { FlashReadyStateChange(state); });
    if (Package.FlashAllowMouse != 0) Control->setCursor(Qt::ArrowCursor);
    const TMediaSource source = ResolveMedia(item, Context.MediaFolders());
    switch (source.Place) {
    case TMediaPlace::File: Control->LoadMovie(source.Path); break;
    case TMediaPlace::Embedded:
        // Read in place from the show; the range is checked when read.
        Control->LoadMovie(source.Path, static_cast<std::uint64_t>(source.Offset), source.Length);
        break;
    case TMediaPlace::Nowhere: Skip(); return;
    }
    Control->Play();
}

void TFlashPresenter::FlashReadyStateChange(int newState)
{
    if (newState != swf::TMovieView::ReadyStateComplete) return;
    FrameWatch.Start(swf::FramePeriodMs(Control->FrameRate()));
    CheckTimer.start();
}

void TFlashPresenter::FlashCheckTimer()
{
    if (Package.AutoFlip != 0 && FrameWatch.Tick(Control->CurrentFrame())) {
        CheckTimer.stop();
        QObject::disconnect(ReadyConnection);
        Control->Stop();
        EndItem(NextStepDelayMs);
    }
    // The show stays in front while a movie plays, unless it plays in a
    // screen-saver host's window: stacking is the host's there.
    QWidget* window = Stage.window();
    if (window != nullptr && !Context.Stage.Hosted() && !window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void TFlashPresenter::Skip()
{
    CheckTimer.stop();
    QObject::disconnect(ReadyConnection);
    EndItem(NextStepDelayMs);
}

void TFlashPresenter::Retire()
{
    CheckTimer.stop();
    QObject::disconnect(ReadyConnection);
    if (Control == nullptr) return;
    Control->Stop();
    Control->GotoFrame(0);
    Control->hide();
}

bool TFlashPresenter::TakesMouse() const { return Package.FlashAllowMouse != 0; }

void TFlashPresenter::Close()
{
    if (Closed) return;
    Closed = true;
    CheckTimer.stop();
    QObject::disconnect(ReadyConnection);
    if (Control != nullptr) Control->Stop();
    delete Control;
    Control = nullptr;
}

}  // namespace show
