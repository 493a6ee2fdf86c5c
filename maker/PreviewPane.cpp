/*
 * Plays the show as it stands by building it on a worker thread and running the result as a
 * separate player process. Play starts the build, its watcher calls Start, and the end of the
 * process comes back through Finished. State changes go through SetState, so the buttons, the
 * status line and the StateChanged signal agree. The counter Build tells which build is current,
 * so the result of one given up by Stop is dropped. Where embedding is offered, ScreenArea houses
 * the player's window; elsewhere the player runs full screen.
 */
#include "maker/PreviewPane.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "authoring/BuildTarget.h"
#include "maker/MakerDocument.h"
#include "maker/PreviewShow.h"
#include "platform/RuntimeLock.h"

namespace show {

namespace {
// How long a player asked to end may take before it is made to.
constexpr int StopGraceMs = 3000;

// What the worker hands back: an empty Error means that Show names something to start.
struct TBuiltPreview {
    std::string Show;
    std::string Error;
};

// Asks contains first, so that a manifest without the key is never indexed by it.
bool HasMusic(const TJson& manifest)
{
    return manifest.contains("MusicList") && manifest["MusicList"].is_array() && !manifest["MusicList"].empty();
}
}  // namespace

TPreviewPane::TPreviewPane(TMakerDocument& document, QWidget* parent)
    : QWidget(parent), PlayerPath(PlayerBesideThisProgram()), Document(document),
      Preview(std::make_unique<TPreviewShow>())
{
    PlayHere = new QPushButton(tr("Play"));
    PlayFullScreen = new QPushButton(tr("Play Full Screen"));
    StopButton = new QPushButton(tr("Stop"));
    StatusLine = new QLabel;
    StatusLine->setWordWrap(true);
    ScreenArea = new QWidget;
    ScreenArea->setAttribute(Qt::WA_NativeWindow);  // the player's window becomes a child of this one
    ScreenArea->setAutoFillBackground(true);
    QPalette black = ScreenArea->palette();
    black.setColor(QPalette::Window, Qt::black);
    ScreenArea->setPalette(black);
    ScreenArea->setMinimumSize(320, 200);
    ScreenArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ScreenArea->setVisible(PaneOffered());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PlayHere);
    buttons->addWidget(PlayFullScreen);
    buttons->addWidget(StopButton);
    buttons->addWidget(StatusLine, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(ScreenArea, 1);

    connect(PlayHere, &QPushButton::clicked, this, [this] { Play(false); });
    connect(PlayFullScreen, &QPushButton::clicked, this, [this] { Play(true); });
    connect(StopButton, &QPushButton::clicked, this, [this] { Stop(); });
    connect(&Player, &QProcess::finished, this, [this] { Finished(); });
    // A player that fails to start never emits finished, so this is the only way back to Stopped.
    // After a crash finished does come, and Finished deals with it.
    connect(&Player, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            SetState(TPreviewState::Stopped, tr("The player could not be started: %1").arg(Player.errorString()));
    });
    // The player's normal output is thrown away, while its errors appear on this program's own
    // error stream.
    Player.setStandardOutputFile(QProcess::nullDevice());
    Player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    SetState(TPreviewState::Stopped, PaneOffered() ? tr("Play shows the show here as it stands.")
                                                   : tr("Play shows the show full screen as it stands."));
}

TPreviewPane::~TPreviewPane()
{
    ++Build;  // a build still running starts nothing
    if (Player.state() != QProcess::NotRunning) {
        Player.terminate();
        // A player that ignores the request is killed after 3 seconds, so closing the window waits
        // for it 6 seconds at most.
        if (!Player.waitForFinished(StopGraceMs)) {
            Player.kill();
            Player.waitForFinished(StopGraceMs);
        }
    }
    // The workers use Preview through a plain pointer, so they have to be done before that member
    // is destroyed. Their watchers are children of this pane, which is how they are found.
    for (auto* watcher : findChildren<QFutureWatcher<TBuiltPreview>*>()) watcher->waitForFinished();
    // The private folder goes with Preview, after the player that used it.
}

// The player is embedded by an X11 window id, which Qt has to give only on its xcb platform.
bool TPreviewPane::PaneOffered() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QString TPreviewPane::Status() const { return StatusLine->text(); }

std::string TPreviewPane::Folder() const { return Preview->Folder(); }

void TPreviewPane::SetState(TPreviewState state, const QString& status)
{
    Now = state;
    StatusLine->setText(status);
    const bool stopped = state == TPreviewState::Stopped;
    PlayHere->setEnabled(stopped && PaneOffered());
    PlayFullScreen->setEnabled(stopped);
    // While stopping, all three buttons are off: a new preview has to wait until the player has
    // ended.
    StopButton->setEnabled(!stopped && state != TPreviewState::Stopping);
    emit StateChanged(state);
}

void TPreviewPane::Play(bool fullScreen)
{
    if (Running()) return;
    if (!PaneOffered()) fullScreen = true;
    SetState(TPreviewState::Building, tr("Building the preview..."));
    // Say this build takes number 5. A Stop while it runs raises Build to 6, so when the result
    // arrives, 5 no longer matches and nothing is started.
    const unsigned build = ++Build;
    auto* watcher = new QFutureWatcher<TBuiltPreview>(this);
    connect(watcher, &QFutureWatcher<TBuiltPreview>::finished, this, [this, watcher, build, fullScreen] {
        const TBuiltPreview built = watcher->result();
        // Deleted later rather than at once, because this code runs inside the watcher's own
        // signal.
        watcher->deleteLater();
        if (build != Build) return;  // stopped meanwhile
        if (!built.Error.empty())
            SetState(TPreviewState::Stopped, tr("The show cannot be played: %1").arg(QString::fromStdString(built.Error)));
        else
            Start(QString::fromStdString(built.Show), fullScreen);
    });
    // The document and the player's path are copied for the worker, so edits made meanwhile do not
    // reach this preview.
    watcher->setFuture(QtConcurrent::run([preview = Preview.get(), document = Document.Document(), player = PlayerPath] {
        TBuiltPreview built;
        try {
            built.Show = preview->Build(document, player);
        } catch (const std::exception& e) {
            built.Error = e.what();
        }
        return built;
    }));
}

void TPreviewPane::Start(const QString& show, bool fullScreen)
{
    QStringList arguments;
    QString status = tr("Playing full screen: the show's own exit rules end it, or Stop here.");
    if (!fullScreen) {
        arguments << QStringLiteral("-window-id") << QString::number(ScreenArea->winId());
        // The player itself stays silent then; saying so is ours.
        status = HasMusic(Document.Manifest()) && RuntimeLockIsHeld(MusicLockName)
                     ? tr("Playing here without music: another show is playing it. Stop or Esc ends the preview.")
                     : tr("Playing here. Stop or Esc ends the preview.");
    }
    // Set before the start, so that a failure reported while starting has the last word and is not
    // overwritten by a playing state.
    SetState(fullScreen ? TPreviewState::FullScreen : TPreviewState::InPane, status);
    Player.start(show, arguments);
}

void TPreviewPane::Stop()
{
    if (Now == TPreviewState::Building) {
        // A running build is not interrupted, only disowned: its number no longer matches, and
        // Play is available again at once.
        ++Build;
        SetState(TPreviewState::Stopped, tr("Stopped."));
        return;
    }
    if (Now != TPreviewState::InPane && Now != TPreviewState::FullScreen) return;
    SetState(TPreviewState::Stopping, tr("Stopping..."));
    Player.terminate();  // the player ends as on Esc
    // Both checks are made when the time is up, so a player that has ended is left alone, and so
    // is a new preview that is playing by then.
    QTimer::singleShot(StopGraceMs, this, [this] {
        if (Now == TPreviewState::Stopping && Player.state() != QProcess::NotRunning) Player.kill();
    });
}

void TPreviewPane::Finished()
{
    // Read before SetState changes it. A player ending with code 1 by itself is reported as an
    // error, but after Stop the same code just reads as stopped.
    const bool asked = Now == TPreviewState::Stopping;
    const bool failed = Player.exitStatus() == QProcess::CrashExit || Player.exitCode() != 0;
    SetState(TPreviewState::Stopped, failed && !asked ? tr("The player ended with an error (%1).").arg(Player.exitCode())
                                                      : tr("Stopped."));
}

}  // namespace show
