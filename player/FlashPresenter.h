// Flash movies (kind 2): FlashControl, the SWF engine's movie view, made when
// the show holds a Flash item, hidden behind the other controls, with its
// menu off and a black background. Each item is sized by its stored width and
// height and FlashDisplaySize, placed (at random with FlashRandomPosition),
// loaded from its file or in place from the show (no copy), and played. Once
// the movie has loaded, TimerCheck ticks every 500 ms: with AutoFlip a frame
// number that stopped growing ends the item (TFlashFrameWatch), and on every
// tick the player window is brought to the front when it is not active.
// Without AutoFlip a loaded movie stays until the show ends. A movie that
// cannot be loaded at all is skipped 10 ms later. With FlashAllowMouse the
// movie takes the mouse (its buttons react and the show goes on); without
// it, the cursor stays hidden over the movie. A movie's sound plays on the
// show's sound output where this instance plays music (PlaysMusic), from
// when the movie has sound until its item retires (the view hides).
#pragma once

#include <QMetaObject>
#include <QTimer>
#include <cstdint>

#include "player/FlashFrameWatch.h"
#include "player/Presenter.h"

class QWidget;

namespace show {

class TScreenSaverFile;
struct TShowContext;

namespace swf {
class TMovieView;
}

class TFlashPresenter : public TPresenter {
public:
    TFlashPresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context);
    ~TFlashPresenter() override;

    void BringUp() override;
    void Play(const TItemRecord& item) override;
    void Retire() override;
    bool TakesMouse() const override;
    void Close() override;

    swf::TMovieView* FlashControl() const { return Control; }
    const QTimer& TimerCheck() const { return CheckTimer; }

private:
    void PlayFlash(const TItemRecord& item);
    void FlashReadyStateChange(int newState);
    void FlashCheckTimer();
    void Skip();

    QWidget& Stage;
    const TScreenSaverFile& Package;
    const TShowContext& Context;
    swf::TMovieView* Control = nullptr;  // a child of the stage; deleted at Close
    QTimer CheckTimer;
    TFlashFrameWatch FrameWatch;
    QMetaObject::Connection ReadyConnection;
    bool Closed = false;
};

}  // namespace show
