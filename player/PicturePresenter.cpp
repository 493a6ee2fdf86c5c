/*
 * Shows picture items: Play sets the transition style and starts a worker that loads the picture,
 * and the worker's completion composes the frame and starts the transition. When the transition
 * completes, the item ends with the delay computed from the image interval. PictureJob numbers the
 * preparations, so a result that arrives after a newer Play or a Retire is ignored.
 */
#include "player/PicturePresenter.h"

#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "package/ScreenSaverFile.h"
#include "picshow/PicShow.h"
#include "platform/Random.h"
#include "player/PictureFrame.h"
#include "player/ShowContext.h"

namespace show {

// Background refers to the owner's pointer, not to an image, so the owner must outlive the
// presenter. It is read anew for each frame, and a null pointer gives a black background.
TPicturePresenter::TPicturePresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context,
                                     const std::unique_ptr<QImage>& background)
    : Package(package), Context(context), Background(background), View(new TPicShow(&stage))
{
    View->lower();  // the caption and every movie control lie over the picture view
    View->hide();
    View->setCursor(Qt::BlankCursor);
    View->setGeometry(QRect(QPoint(0, 0), context.Stage.Window.size()));
    View->OnComplete = [this] { PicShowComplete(); };
}

TPicturePresenter::~TPicturePresenter() { Close(); }

void TPicturePresenter::BringUp()
{
    if (!View->isVisible()) View->show();
}

void TPicturePresenter::Play(const TItemRecord& item)
{
    NextTransitionStyle();
    PlayPicture(item);
}

// The worker is not interrupted; its result fails the job comparison in PlayPicture when it
// arrives.
void TPicturePresenter::Retire()
{
    ++PictureJob;  // a picture still being prepared is not shown
    if (View->Busy()) View->Stop();
    View->hide();
}

void TPicturePresenter::Close()
{
    if (Closed) return;
    Closed = true;
    // Destroying the watcher does not wait for the worker, which works on its own copies of the
    // item and sources.
    PictureWatcher.reset();     // a picture still being prepared is dropped
    View->OnComplete = nullptr;  // detached first, so that stopping ends no item
    if (View->Busy()) View->Stop();
}

void TPicturePresenter::NextTransitionStyle()
{
    TTransitionStyles styles{};
    const int count = Package.GetTransitions(styles);
    if (Package.TransitionOrder == 0 && count > 0) {
        // Wraps on the next use, not after the last one, which also covers a list that has become
        // shorter.
        if (TransitionIndex >= count) TransitionIndex = 0;
        View->Style = styles[static_cast<std::size_t>(TransitionIndex)] & 0xFF;
        ++TransitionIndex;
    } else if (Package.TransitionOrder == 1 && count > 0) {
        View->Style = styles[static_cast<std::size_t>(Random(count))] & 0xFF;
    } else {
        View->Style = 0;
    }
}

// Does the loading on the calling thread and returns the interval, where PlayPicture hands the
// same loading to a worker.
std::int32_t TPicturePresenter::PreparePicture(const TItemRecord& item)
{
    const std::uint32_t started = TickCount();
    const TPictureSources sources{Context.MediaFolders(), Context.Screen(), Package.ImageEnlargeFit != 0};
    return FinishPicture(PictureAtDisplaySize(item, sources), started);
}

// Returns -1 for a picture that failed, which cannot be mistaken for a delay because
// DisplayInterval returns positive values. The time since started covers both loading and
// composing.
std::int32_t TPicturePresenter::FinishPicture(const QImage& picture, std::uint32_t started)
{
    if (picture.isNull()) {
        View->Stop();
        View->Clear();
        return -1;
    }
    const TPictureLayout layout{Package.ImageTile != 0, Package.ImageRandomPosition != 0};
    View->Picture = ComposeFrame(Background.get(), picture, Context.Screen(), layout);
    return DisplayInterval(Package.ImageInterval, TickCount() - started);
}

void TPicturePresenter::PlayPicture(const TItemRecord& item)
{
    const std::uint32_t started = TickCount();
    const unsigned job = ++PictureJob;
    auto watcher = std::make_unique<QFutureWatcher<QImage>>();
    // Connected before setFuture so that a quick finish is not missed. With View as the context
    // object, the handler runs in the view's thread, where widgets may be touched, and is dropped
    // with the view.
    QObject::connect(watcher.get(), &QFutureWatcherBase::finished, View, [this, job, started] {
        if (job != PictureJob || Closed) return;  // a later step or the end of the show outdated it
        // A matching job number means PictureWatcher is still the watcher of this job, so its
        // result is the right one.
        ShowPreparedPicture(FinishPicture(PictureWatcher->result(), started));
    });
    const TPictureSources sources{Context.MediaFolders(), Context.Screen(), Package.ImageEnlargeFit != 0};
    watcher->setFuture(QtConcurrent::run(PictureAtDisplaySize, item, sources));
    // Replaces the previous watcher, whose finished signal then no longer arrives. The new one
    // reports through the event loop, so the member is set before the handler reads it.
    PictureWatcher = std::move(watcher);
}

// Turns the -1 of a failed preparation into a 100 ms delay. With a picture in the view, the item
// stays open until PicShowComplete.
void TPicturePresenter::ShowPreparedPicture(std::int32_t interval)
{
    View->Start();
    DelayAfterTransition = interval == -1 ? FailedPictureDelayMs : interval;
    if (View->Picture.isNull()) EndItem(DelayAfterTransition);  // nothing to transition to: no completion will come
}

// The delay was stored by ShowPreparedPicture and starts counting here, so the transition's own
// duration is not taken from it.
void TPicturePresenter::PicShowComplete() { EndItem(DelayAfterTransition); }

}  // namespace show
