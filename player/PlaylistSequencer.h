// The visual playlist's step. TimerPlayer's tick (TimerPlayerTimer) picks the
// next item by the show's order, shows its caption, retires the presenter of
// the kind on screen and brings up the one of the item's kind when they
// differ, and hands the item over; a kind without a presenter is skipped at
// once. The timer stays off until the item has ended: its presenter reports
// the end with the delay before the next step.
#pragma once

#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

#include "player/Presenter.h"

namespace show {

class TCaption;
class TScreenSaverFile;

class TPlaylistSequencer {
public:
    // `package` and `caption` stay the caller's and outlive the sequencer.
    TPlaylistSequencer(const TScreenSaverFile& package, TCaption& caption);
    ~TPlaylistSequencer();
    TPlaylistSequencer(const TPlaylistSequencer&) = delete;
    TPlaylistSequencer& operator=(const TPlaylistSequencer&) = delete;

    // The presenter of a media kind (1 to 4); it is told when its items end.
    void Register(std::uint8_t kind, std::unique_ptr<TPresenter> presenter);

    // The window is shown: MediaIndex -1, the first step armed when the list has items.
    void Start();
    // The playlist step.
    void TimerPlayerTimer();
    // The show ends: the timer stops and every presenter closes.
    void Close();

    // True when the item on screen takes the mouse (a Flash movie that allows it).
    bool CurrentItemTakesMouse() const;

    std::int32_t MediaIndex() const { return Index; }
    std::uint8_t ShownKind() const { return Shown; }  // the kind whose control the step showed last
    const QTimer& TimerPlayer() const { return Timer; }

private:
    TPresenter* PresenterOf(std::uint8_t kind) const;
    void ArmStep(std::int32_t delayMs);

    const TScreenSaverFile& Package;
    TCaption& Caption;
    std::array<std::unique_ptr<TPresenter>, 5> Presenters;  // by media kind; 0 and unknown kinds have none
    QTimer Timer;                                            // TimerPlayer
    std::int32_t Index = -1;                                 // MediaIndex
    std::uint8_t Shown = 0;                                  // ShownKind
    bool Closed = false;
};

}  // namespace show
