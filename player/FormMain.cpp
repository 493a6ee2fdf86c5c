// Creation, showing, painting, closing and the exit rules of the player window.
#include "player/FormMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "app/Globals.h"
#include "picshow/PicShow.h"
#include "package/ScreenSaverFile.h"
#include "platform/Random.h"
#include "platform/ScreenSaver.h"
#include "player/Background.h"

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
}  // namespace

TFormMain::TFormMain(TScreenSaverFile& package) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Package(package)
{
    SetScreenSaverActive(false);
    SavedCursorPos = ToPoint(QCursor::pos());
    const TScreenSize screen = ScreenSize();
    QCursor::setPos(screen.Width - 1, screen.Height - 1);  // parked in the bottom-right corner

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);

    PicShow = new TPicShow(this);  // created first: the caption lies over it
    PicShow->hide();
    PicShow->setCursor(Qt::BlankCursor);
    PicShow->OnComplete = [this] { PicShowComplete(); };

    LabelCaption = new QLabel(this);
    LabelCaption->setText(QString());
    LabelCaption->move(232, 8);

    TimerPlayer.stop();
    TimerPlayer.setSingleShot(false);
    TimerCheck.setInterval(500);
    CheckMusic.setInterval(500);
    connect(&TimerPlayer, &QTimer::timeout, this, [this] { TimerPlayerTimer(); });
    connect(&TimerMusic, &QTimer::timeout, this, [this] {
        // Starting songs belongs to the music player, which this build does not carry yet.
        TimerMusic.stop();
    });
    Randomize();

    setCursor(Qt::BlankCursor);
    setGeometry(0, 0, screen.Width, screen.Height);
    PicShow->setGeometry(0, 0, screen.Width, screen.Height);
    qApp->installEventFilter(this);
}

TFormMain::~TFormMain()
{
    if (State != TFormState::Closed) FormClose();
}

TScreenSize TFormMain::ScreenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(0, 0);
    return {size.width(), size.height()};
}

void TFormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (State == TFormState::Created) FormShow();
}

void TFormMain::FormShow()
{
    State = TFormState::Shown;
    SetupCaption();
    const TScreenSize screen = ScreenSize();
    BackgroundBitmap = std::make_unique<QImage>(
        PaintBackground(Package, screen.Width, screen.Height, {ContainerPath, TempFolder, ExeFolder}));
    MediaIndex = -1;
    if (Package.MediaList.Count() > 0) {
        TimerPlayer.setInterval(1);
        TimerPlayer.start();
    }
    if (Package.MusicList.Count() > 0) {
        TimerMusic.setInterval(1);
        TimerMusic.start();
    }
    update();
}

void TFormMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (BackgroundBitmap) painter.drawImage(0, 0, *BackgroundBitmap);
    else painter.fillRect(rect(), Qt::black);
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    if (State != TFormState::Closed) FormClose();
    event->accept();
}

void TFormMain::FormClose()
{
    qApp->removeEventFilter(this);
    try {
        TimerPlayer.stop();
        TimerCheck.stop();
        TimerMusic.stop();
        CheckMusic.stop();
        PictureWatcher.reset();         // a picture still being prepared is dropped
        PicShow->OnComplete = nullptr;  // detached first, so that stopping starts no further step
        if (PicShow->Busy()) PicShow->Stop();
        BackgroundBitmap.reset();
    } catch (...) {
        // Restoring the cursor and the screen saver below must happen whatever failed.
    }
    unsetCursor();
    SetScreenSaverActive(true);
    QCursor::setPos(SavedCursorPos.X, SavedCursorPos.Y);
    State = TFormState::Closed;
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // An input event passes the window and then each widget it propagates
    // through; only the window's delivery is counted.
    if (State != TFormState::Closed && watched->isWindowType() && FilterMessage(event)) close();
    return false;  // the event is always delivered as usual
}

bool TFormMain::FilterMessage(QEvent* event)
{
    const TShowInput input = ClassifyInput(event);
    if (input == TShowInput::Other) return false;
    const bool isEscape =
        input == TShowInput::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
    const TExitSettings settings{Package.DisableMouse != 0, Package.DisableKeyPress != 0, FlashHasMouse()};
    return InputEndsShow(input, isEscape, ToPoint(QCursor::pos()), settings, FirstMouse);
}

bool TFormMain::FlashHasMouse() const
{
    TItemRecord item;
    Package.MediaList.Get(MediaIndex, item);
    return item.Kind == MediaFlash && Package.FlashAllowMouse != 0;
}

}  // namespace show
