#include "player/FormMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <filesystem>

#include "package/PackageText.h"
#include "package/ScreenSaverFile.h"
#include "platform/DevicePixels.h"
#include "platform/IdleInhibit.h"
#include "platform/Random.h"
#include "platform/ScreenSaver.h"
#include "player/Background.h"
#include "player/CoverWindows.h"
#include "player/FlashPresenter.h"
#include "player/MoviePresenter.h"
#include "player/PicturePresenter.h"
#include "player/ShowContext.h"

namespace show {

namespace {
TShowInput ClassifyInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Keys pressed with Alt, Alt itself and F10 are the system's keys.
        const bool systemKey = key->modifiers().testFlag(Qt::AltModifier) || key->key() == Qt::Key_Alt ||
                               key->key() == Qt::Key_F10;
        return systemKey ? TShowInput::SystemKey : TShowInput::KeyPress;
    }
    case QEvent::MouseMove: return TShowInput::MouseMove;
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
        const bool counted = button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
        return counted ? TShowInput::ButtonPress : TShowInput::Other;
    }
    default: return TShowInput::Other;
    }
}

TPoint ToPoint(const QPoint& p) { return {p.x(), p.y()}; }

// A show that has the screen to itself stays on top; one in a host's window
// leaves the stacking to its host, and the input too: the pointer's events
// pass through our window (and the video windows inside it) to the host's.
Qt::WindowFlags StageWindowFlags(const TStage& stage)
{
    return stage.Hosted() ? Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                          : Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}
}  // namespace

TFormMain::TFormMain(TScreenSaverFile& package, const TShowContext& context)
    : QWidget(nullptr, StageWindowFlags(context.Stage)), Package(package), Context(context), Caption(*this),
      Playlist(package, Caption), MusicPlaylist(package, context)
{
    if (!context.Stage.Hosted()) TakeOverDesktop();

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The presenter of each media kind. The Flash control exists only for a
    // show that holds a Flash item.
    if (package.MediaList.HasFlash()) {
        auto flash = std::make_unique<TFlashPresenter>(*this, package, context);
        FlashPresenter = flash.get();
        Playlist.Register(MediaFlash, std::move(flash));
    }
    auto pictures = std::make_unique<TPicturePresenter>(*this, package, context, Background);
    PicturePresenter = pictures.get();
    Playlist.Register(MediaPicture, std::move(pictures));
    Playlist.Register(MediaVideo, std::make_unique<TMoviePresenter>(TMovieKind::Video, *this, package, context));
    Playlist.Register(MediaRealMedia, std::make_unique<TMoviePresenter>(TMovieKind::RealMedia, *this, package, context));
    connect(&context.MediaEngine, &TEngineStatus::StateChanged, this, [this](TEngineState state) {
        if (state == TEngineState::Failed && Package.MediaList.HasRealMedia()) MediaEngineMissing();
    });
    Randomize();

    setGeometry(context.Stage.Window);
    // A host's window gets no input rules: the host ends its display modes itself.
    if (!context.Stage.Hosted()) qApp->installEventFilter(this);
}

void TFormMain::TakeOverDesktop()
{
    SetScreenSaverActive(false);
    IdleInhibit = std::make_unique<TIdleInhibit>(std::filesystem::path(Context.ContainerPath).filename().string(),
                                                 DecodePackageText(Package.Title));
    Covers = std::make_unique<TCoverWindows>(QGuiApplication::primaryScreen());
    SavedCursor = ToPoint(CursorDevicePosition());
    MoveCursorToDevice(Context.Stage.Device.bottomRight());  // parked in the bottom-right corner
    setCursor(Qt::BlankCursor);
}

void TFormMain::GiveBackDesktop()
{
    unsetCursor();
    Covers.reset();
    IdleInhibit.reset();  // waits, a second at most, for the session to hear it
    SetScreenSaverActive(true);
    MoveCursorToDevice(QPoint(SavedCursor.X, SavedCursor.Y));
}

void TFormMain::Present()
{
    if (Context.Stage.Hosted()) {
        // Our window becomes a child of the host's and fills it.
        HostWindow.reset(QWindow::fromWinId(static_cast<WId>(Context.Stage.HostWindow)));
        winId();
        windowHandle()->setParent(HostWindow.get());
        setGeometry(Context.Stage.Window);
        show();
        return;
    }
    if (Covers) Covers->Show();
    if (QScreen* primary = QGuiApplication::primaryScreen()) setScreen(primary);
    setGeometry(Context.Stage.Window);
    showFullScreen();
    activateWindow();
}

TFormMain::~TFormMain()
{
    if (FormState != TFormState::Closed) FormClose();
    // The host's window outlives ours: ours is let go before the stand-in for
    // the host's window is freed, which would otherwise free ours with it.
    if (HostWindow && windowHandle() != nullptr) windowHandle()->setParent(nullptr);
}

void TFormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FormState == TFormState::Created) FormShow();
}

void TFormMain::FormShow()
{
    FormState = TFormState::Shown;
    // A colour or a gradient is painted straight onto the window for the first
    // frame, and the screen-sized bitmap the pictures are composed on is made
    // after it; a background picture is decoded once, into the bitmap, now.
    if (Package.BackgroundStyle == BackgroundPicture) PaintBackgroundBitmap();
    update();
}

void TFormMain::PaintBackgroundBitmap()
{
    Background = std::make_unique<QImage>(
        PaintBackground(Package, Context.Screen().Width, Context.Screen().Height, Context.MediaFolders()));
}

void TFormMain::StartShow()
{
    if (FormState != TFormState::Shown) return;
    FormState = TFormState::Running;
    if (!Background) PaintBackgroundBitmap();
    Caption.SetupCaption(Package, width(), height());
    Playlist.Start();
    if (Context.PlaysMusic) MusicPlaylist.Start();
    if (OnFirstFrame) OnFirstFrame();
}

void TFormMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);  // the background is made of device pixels and drawn one for one
    if (Background) {
        painter.drawImage(0, 0, *Background);
    } else if (FormState == TFormState::Shown) {
        TBackground firstFrame(nullptr, Context.Screen().Width, Context.Screen().Height);
        SetUpBackground(firstFrame, Package, Context.MediaFolders());
        firstFrame.PaintWith(painter);
    } else {
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size()) * ratio), Qt::black);
    }
    if (FormState == TFormState::Shown && !StartQueued) {
        StartQueued = true;  // after this paint has reached the screen
        QMetaObject::invokeMethod(this, [this] { StartShow(); }, Qt::QueuedConnection);
    }
}

void TFormMain::MediaEngineMissing()
{
    if (FormState != TFormState::Running) return;
    Playlist.Close();
    MusicPlaylist.Close();
    setCursor(Qt::ArrowCursor);
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(DecodePackageText(Package.Title)),
                                "RealMedia clips cannot be played: the media library (libmpv) is not installed.",
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(box, &QDialog::finished, this, [this] { close(); });
    box->open();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (FormState != TFormState::Closed) FormClose();
    event->accept();
    // The toolkit ends the program when its last top-level window closes; a
    // window inside a host's window is not one, so its closing ends it here.
    if (Context.Stage.Hosted()) QCoreApplication::quit();
}

void TFormMain::FormClose()
{
    qApp->removeEventFilter(this);
    try {
        Playlist.Close();  // its presenters are detached before they stop, so no further step starts
        MusicPlaylist.Close();
        Background.reset();
    } catch (...) {
        // Restoring the cursor and the screen saver below must happen whatever failed.
    }
    if (!Context.Stage.Hosted()) GiveBackDesktop();
    FormState = TFormState::Closed;
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // An input event passes the window and then each widget it propagates
    // through; only the window's delivery is counted.
    if (FormState != TFormState::Closed && watched->isWindowType() && FilterMessage(event)) close();
    return false;  // the event is always delivered as usual
}

bool TFormMain::FilterMessage(QEvent* event)
{
    const TShowInput input = ClassifyInput(event);
    if (input == TShowInput::Other) return false;
    const bool isEscape =
        input == TShowInput::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
    const TExitSettings settings{Package.DisableMouse != 0, Package.DisableKeyPress != 0, FlashHasMouse()};
    return InputEndsShow(input, isEscape, ToPoint(CursorDevicePosition()), settings, FirstMouse);
}

bool TFormMain::FlashHasMouse() const { return Playlist.CurrentItemTakesMouse(); }

}  // namespace show
