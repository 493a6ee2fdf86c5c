// The player window: covers the primary screen, black, frameless, on top, with
// the cursor hidden and parked; paints the show's background; owns the timers
// that drive the show, the picture view and the caption; watches every input
// event of the application and closes on the inputs the show's settings allow;
// on close stops everything and puts the cursor and the screen saver back.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "imaging/JpegDecoder.h"
#include "package/ItemList.h"
#include "platform/Clock.h"
#include "player/ExitRules.h"
#include "player/Geometry.h"

class QLabel;

namespace show {

class TScreenSaverFile;
class TPicShow;

// Where the window is in its life.
enum class TFormState { Created, Shown, Closed };

class TFormMain : public QWidget {
public:
    // FormCreate. `package` stays owned by the caller and must outlive the form.
    explicit TFormMain(TScreenSaverFile& package);
    ~TFormMain() override;

    // What tests and the show's parts read.
    std::int32_t MediaIndex = -1;
    std::uint8_t ShownKind = 0;    // the kind whose control the playlist step showed last
    TFirstMouse FirstMouse;        // FirstMouseX and FirstMouseY
    TPoint SavedCursorPos;
    std::unique_ptr<QImage> BackgroundBitmap;
    TPicShow* PicShow = nullptr;
    QLabel* LabelCaption = nullptr;
    std::int32_t TransitionIndex = 0;  // the next style of the list in list order; never reset
    TTickClock TickCount = MonotonicMilliseconds;
    QTimer TimerPlayer;
    QTimer TimerCheck;
    QTimer TimerMusic;
    QTimer CheckMusic;
    TFormState State = TFormState::Created;

    // True when the item on screen is a Flash movie that takes the mouse.
    bool FlashHasMouse() const;
    // The playlist step: the next item, its caption, its presenter.
    void TimerPlayerTimer();
    // The end of a picture's transition: the next step follows after the interval.
    void PicShowComplete();
    // Pictures: the transition style of the next one, and the picture itself.
    void NextTransitionStyle();
    void PlayPicture(const TItemRecord& item);
    // Builds the frame of the picture into PicShow->Picture; the display
    // interval in ms, or -1 when the picture could not be prepared.
    std::int32_t PreparePicture(const TItemRecord& item);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    bool FilterMessage(QEvent* event);
    void SetupCaption();
    void SetCaptionText(const std::string& caption);
    void SkipItem();
    void RetireShownKind();
    void BringUpKind(std::uint8_t kind);
    QImage LoadItemPicture(const TItemRecord& item, const TTargetSize& targetFor) const;
    TScreenSize ScreenSize() const;

    TScreenSaverFile& Package;
    bool CaptionDocked = false;
};

}  // namespace show
