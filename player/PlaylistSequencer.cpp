/*
 * Chains timer ticks and item ends into one loop: TimerPlayerTimer stops the timer and plays an
 * item, and ArmStep, reached from the presenter's callback, is the one place that starts it again.
 * A presenter that never reports an end therefore holds the show on its item. Close latches
 * Closed, after which ArmStep does nothing, so the loop cannot resume.
 */
#include "player/PlaylistSequencer.h"

#include "package/ScreenSaverFile.h"
#include "player/Caption.h"
#include "player/PlaylistRules.h"

namespace show {

namespace {
constexpr std::int32_t FirstStepDelayMs = 1;
constexpr std::int32_t SkipDelayMs = 1;
}  // namespace

TPlaylistSequencer::TPlaylistSequencer(const TScreenSaverFile& package, TCaption& caption)
    : Package(package), Caption(caption)
{
    Timer.setSingleShot(false);
    QObject::connect(&Timer, &QTimer::timeout, &Timer, [this] { TimerPlayerTimer(); });
}

TPlaylistSequencer::~TPlaylistSequencer() { Close(); }

void TPlaylistSequencer::Register(std::uint8_t kind, std::unique_ptr<TPresenter> presenter)
{
    // A kind of 5 or more is dropped, and its presenter is destroyed on return.
    if (kind >= Presenters.size()) return;
    presenter->SetItemEnded([this](std::int32_t delayMs) { ArmStep(delayMs); });
    Presenters[kind] = std::move(presenter);
}

TPresenter* TPlaylistSequencer::PresenterOf(std::uint8_t kind) const
{
    return kind < Presenters.size() ? Presenters[kind].get() : nullptr;
}

void TPlaylistSequencer::Start()
{
    Index = -1;
    if (Package.MediaList.Count() > 0) ArmStep(FirstStepDelayMs);
}

void TPlaylistSequencer::ArmStep(std::int32_t delayMs)
{
    if (Closed) return;
    Timer.setInterval(delayMs);
    Timer.start();
}

void TPlaylistSequencer::TimerPlayerTimer()
{
    Timer.stop();
    Index = NextMediaIndex(Index, Package.MediaList.Count(), Package.MediaPlayOrder);
    TItemRecord item;
    Package.MediaList.Get(Index, item);
    Caption.SetText(item.Caption);
    // Two items of one kind in a row skip both calls. Retire runs while Shown still names the old
    // kind.
    if (item.Kind != Shown) {
        if (TPresenter* leaving = PresenterOf(Shown)) leaving->Retire();
        Shown = item.Kind;
        if (TPresenter* coming = PresenterOf(Shown)) coming->BringUp();
    }
    if (TPresenter* presenter = PresenterOf(item.Kind)) presenter->Play(item);
    else ArmStep(SkipDelayMs);  // nothing plays this kind: the next item follows at once
}

void TPlaylistSequencer::Close()
{
    if (Closed) return;
    // Set before the presenters close, so an end that one reports while closing cannot re-arm the
    // timer.
    Closed = true;
    Timer.stop();
    for (const std::unique_ptr<TPresenter>& presenter : Presenters)
        if (presenter) presenter->Close();
}

bool TPlaylistSequencer::CurrentItemTakesMouse() const
{
    TItemRecord item;
    Package.MediaList.Get(Index, item);
    const TPresenter* presenter = PresenterOf(item.Kind);
    return presenter != nullptr && presenter->TakesMouse();
}

}  // namespace show
