// The player window: covers the primary screen, black, frameless, on top, with
// the cursor hidden and parked; paints the show's background; is the stage the
// presenters put their controls on; watches every input event of the
// application and closes on the inputs the show's settings allow; on close
// stops everything and puts the cursor and the screen saver back.
//
// The show itself is not the window's: the playlist sequencer steps the visual
// list through one presenter per media kind (player/Presenter.h), and the music
// playlist plays beside it.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "player/Caption.h"
#include "player/ExitRules.h"
#include "player/Geometry.h"
#include "player/MusicPlaylist.h"
#include "player/PlaylistSequencer.h"

class QLabel;
class QWindow;

namespace show {

class TScreenSaverFile;
class TCoverWindows;
class TFlashPresenter;
class TIdleInhibit;
class TPicturePresenter;
struct TShowContext;

// Where the window is in its life: created; shown (its background painted,
// its first frame on the way to the screen); running (the first frame is up:
// caption placed, playlist and music started); closed.
enum class TFormState { Created, Shown, Running, Closed };

class TFormMain : public QWidget {
public:
    // FormCreate. `package` and `context` stay the caller's and must outlive the form.
    TFormMain(TScreenSaverFile& package, const TShowContext& context);
    ~TFormMain() override;

    // Puts the window on its stage: full screen on the primary screen (other
    // screens covered, the window raised and active), or into the host's window.
    void Present();

    // True when the item on screen is a Flash movie that takes the mouse.
    bool FlashHasMouse() const;
    // Called once the first frame is painted and the show has started
    // (start-up loads the media engine then).
    std::function<void()> OnFirstFrame;

    TFormState State() const { return FormState; }
    TPoint SavedCursorPos() const { return SavedCursor; }  // device pixels
    // The painted background; null until the window is shown and after it closes.
    const QImage* BackgroundBitmap() const { return Background.get(); }
    QLabel* LabelCaption() const { return Caption.LabelCaption(); }
    TPlaylistSequencer& Sequencer() { return Playlist; }
    TPicturePresenter& Pictures() const { return *PicturePresenter; }
    // Null for a show without Flash items.
    TFlashPresenter* Flash() const { return FlashPresenter; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a show that has the screen to itself changes while it runs and puts
    // back at its end: the screen saver, the other screens, the cursor.
    void TakeOverDesktop();
    void GiveBackDesktop();
    void FormShow();
    // After the first frame: what needs fonts, decoders and the media engine
    // waits until the background is on screen, so the show appears at once.
    void StartShow();
    void PaintBackgroundBitmap();
    void FormClose();
    bool FilterMessage(QEvent* event);
    // The media engine could not be loaded and the show holds RealMedia clips:
    // the show stops, says so on top of itself, and ends.
    void MediaEngineMissing();

    TScreenSaverFile& Package;
    const TShowContext& Context;
    TFormState FormState = TFormState::Created;
    TPoint SavedCursor;  // device pixels
    std::unique_ptr<TCoverWindows> Covers;  // the screens the show does not play on
    std::unique_ptr<QWindow> HostWindow;    // the screen-saver host's window, when the show plays in one
    TFirstMouse FirstMouse;  // FirstMouseX and FirstMouseY
    std::unique_ptr<QImage> Background;  // BackgroundBitmap
    TCaption Caption;
    TPlaylistSequencer Playlist;
    TMusicPlaylist MusicPlaylist;
    TFlashPresenter* FlashPresenter = nullptr;      // owned by the sequencer; FlashControl's owner
    TPicturePresenter* PicturePresenter = nullptr;  // owned by the sequencer
    bool StartQueued = false;
    std::unique_ptr<TIdleInhibit> IdleInhibit;  // the session kept awake while the show runs
};

}  // namespace show
