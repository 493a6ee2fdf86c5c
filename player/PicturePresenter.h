// Pictures: each is loaded (from its file by extension, or from its embedded
// JPEG bytes) and sized on a worker thread, so input is handled while a large
// photo decodes; then composed on a copy of the painted background into a
// whole-screen frame and handed to the transition view PicShow, with the next
// style of the show's rotation. The item ends when the transition has run; the
// next step follows after the display interval less the preparation time.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "platform/Clock.h"
#include "player/Presenter.h"

class QWidget;
template <typename T> class QFutureWatcher;

namespace show {

class TPicShow;
class TScreenSaverFile;
struct TShowContext;

class TPicturePresenter : public TPresenter {
public:
    // PicShow is made a child of `stage`, below everything else on it.
    // `background` is the window's painted background, null until it is painted.
    TPicturePresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context,
                      const std::unique_ptr<QImage>& background);
    ~TPicturePresenter() override;

    void BringUp() override;
    void Play(const TItemRecord& item) override;  // NextTransitionStyle, then PlayPicture
    void Retire() override;
    bool TakesMouse() const override { return false; }
    void Close() override;

    // The transition style of the next picture, into PicShow's Style.
    void NextTransitionStyle();
    // Starts preparing the picture on a worker; the transition starts when it is ready.
    void PlayPicture(const TItemRecord& item);
    // Builds the frame into PicShow's Picture on this thread; the display
    // interval in ms, or -1 when the picture could not be prepared.
    std::int32_t PreparePicture(const TItemRecord& item);
    // The end of a transition: the item has ended.
    void PicShowComplete();

    TPicShow& PicShow() const { return *View; }
    // The clock the preparation time is measured on (tests give their own).
    void SetTickCount(TTickClock clock) { TickCount = std::move(clock); }

private:
    std::int32_t FinishPicture(const QImage& picture, std::uint32_t started);
    void ShowPreparedPicture(std::int32_t interval);

    const TScreenSaverFile& Package;
    const TShowContext& Context;
    const std::unique_ptr<QImage>& Background;
    TPicShow* View;                      // owned by the stage
    TTickClock TickCount = MonotonicMilliseconds;
    std::int32_t TransitionIndex = 0;    // the next style of the list in list order; never reset
    std::int32_t DelayAfterTransition = 0;  // set when the transition starts
    unsigned PictureJob = 0;             // the picture being prepared; a later one outdates it
    bool Closed = false;
    std::unique_ptr<QFutureWatcher<QImage>> PictureWatcher;
};

}  // namespace show
