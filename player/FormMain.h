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
#include <string>

#include "package/ItemList.h"
#include "platform/Clock.h"
#include "player/ExitRules.h"
#include "player/Geometry.h"

class QLabel;
template <typename T> class QFutureWatcher;

namespace show {

class TScreenSaverFile;
class TPicShow;

// What a worker needs to load a picture item and size it for the screen.
struct TPictureSources {
    std::string ContainerPath;
    std::string ExeFolder;
    TScreenSize Screen;
    bool EnlargeFit = false;
};

// The item's picture at the size it is shown (fitted to the screen when asked);
// a null image when it cannot be loaded. Safe to run on any thread.
QImage PictureAtDisplaySize(const TItemRecord& item, const TPictureSources& sources);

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
    // Builds the frame of the picture into PicShow->Picture on this thread; the
    // display interval in ms, or -1 when the picture could not be prepared.
    // PlayPicture does the loading on a worker and the rest here.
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
    TPictureSources PictureSources() const;
    std::int32_t FinishPicture(const QImage& target, std::uint32_t started);
    void ShowPreparedPicture(std::int32_t interval);
    TScreenSize ScreenSize() const;

    TScreenSaverFile& Package;
    bool CaptionDocked = false;
    unsigned PictureJob = 0;  // the picture being prepared; a later one outdates it
    std::unique_ptr<QFutureWatcher<QImage>> PictureWatcher;
};

}  // namespace show
