// The movie widget: worker loading, pacing, painting and routing the mouse and keys.
#include "swf/render/MovieView.h"

#include "swf/FrameClock.h"
#include "swf/MovieFile.h"
#include "swf/Parser.h"
#include "swf/Player.h"
#include "swf/StageFit.h"
#include "swf/render/ImageDecode.h"
#include "swf/render/ToolkitBitmapPainter.h"
#include "swf/render/KeyMapping.h"
#include "swf/render/Renderer.h"
#include "swf/render/StageImage.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace show::swf {

// Held by the view only; a worker keeps a weak reference and, back on the GUI
// thread, delivers its result only while the view still exists.
struct TMovieView::TLink {
    // Set to null by the view's destructor. The delivery posted by LoadMovie reads it on the GUI
    // thread, where widgets also die, so no lock guards it.
    TMovieView* View = nullptr;
};

namespace {

struct TLoadResult {
    std::shared_ptr<const Movie> movie;
    QString error;
    std::string folder;  // where the movie may load files from; empty: nowhere
};

// A movie that is a whole file of its own has that file's folder; a range of
// a larger file (a show's embedded movie) has none.
std::string FolderOfMovie(const std::string& path, std::uint64_t offset, std::int64_t length)
{
    if (offset != 0 || length >= 0) return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string() : absolute.parent_path().string();
}

TLoadResult LoadOnWorker(const std::string& path, std::uint64_t offset, std::int64_t length)
{
    MovieBytes bytes = ReadMovieBytes(path, offset, length);
    if (!bytes.error.empty()) return {nullptr, QString::fromStdString(bytes.error), {}};
    ParseOptions options;
    options.decodeImage = DecodeToolkitImage;
    ParseResult parsed = ParseMovie(bytes.bytes, options);
    if (!parsed.movie) return {nullptr, QString::fromStdString(path + ": " + parsed.error), {}};
    for (const std::string& note : parsed.movie->notes) std::fprintf(stderr, "movie %s: %s\n", path.c_str(), note.c_str());
    return {std::make_shared<const Movie>(std::move(*parsed.movie)), {}, FolderOfMovie(path, offset, length)};
}

}  // namespace

TMovieView::TMovieView(QWidget* parent)
    : QWidget(parent), Link(std::make_shared<TLink>(TLink{this})), Pacer([this](std::int64_t frame) { OnPacerFrame(frame); })
{
    // Qt no longer erases the widget before paintEvent, which therefore has to cover the whole
    // area itself, also while no movie is loaded.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMovieView::~TMovieView()
{
    Link->View = nullptr;
    Pacer.Stop();
    Sound.Stop();
}

void TMovieView::SetSoundOutput(std::shared_ptr<TAudioOutput> output) { Sound.SetOutput(std::move(output)); }

void TMovieView::LoadMovie(const std::string& path, std::uint64_t offset, std::int64_t length)
{
    Pacer.Stop();
    Sound.Stop();
    MoviePlayer.reset();
    MovieRenderer.reset();
    MovieData.reset();
    FramesDone = 0;
    PendingGoto = -1;
    PlayWanted = true;
    State = TLoadState::Loading;
    const unsigned load = ++LoadNumber;
    std::weak_ptr<TLink> link = Link;
    QThreadPool::globalInstance()->start([path, offset, length, load, link] {
        TLoadResult result = LoadOnWorker(path, offset, length);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [load, link, result = std::move(result)] {
            if (const auto alive = link.lock(); alive && alive->View)
                alive->View->TakeLoaded(load, result.movie, result.error, result.folder);
        }, Qt::QueuedConnection);
    });
    update();
}

void TMovieView::TakeLoaded(unsigned load, std::shared_ptr<const Movie> movie, const QString& error,
                            const std::string& folder)
{
    if (load != LoadNumber) return;  // an older load, overtaken
    if (!movie) {
        State = TLoadState::Failed;
        emit LoadFailed(error);
        return;
    }
    MovieData = std::move(movie);
    TPlayerOptions options;
    options.MovieFolder = folder;
    // On screen a frame's scripts are also bounded in time: the window stays quick.
    options.ScriptClock = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    options.DecodeImage = DecodeToolkitImage;
    options.BitmapPainter = MakeToolkitBitmapPainter();
    MoviePlayer = std::make_unique<Player>(MovieData, TraceLines{}, options);
    UnheardSoundClock.emplace(MovieData->header.frameRate);
    MovieRenderer = std::make_unique<Renderer>(MovieData);
    if (PendingGoto >= 0) MoviePlayer->GotoFrame(static_cast<uint32_t>(PendingGoto));
    if (!PlayWanted) MoviePlayer->Stop();
    PendingGoto = -1;
    State = TLoadState::Ready;
    FramesDone = 0;
    Pacer.Clock = Clock;
    Pacer.Start(FramePeriodMs(MovieData->header.frameRate));
    update();
    // Queued, so that a handler connected right after LoadMovie hears it and
    // runs outside this delivery.
    QMetaObject::invokeMethod(this, [this, load] {
        if (load == LoadNumber && State == TLoadState::Ready) emit ReadyStateChanged(ReadyStateComplete);
    }, Qt::QueuedConnection);
}

// A hidden view does not play: its clock and its sound stop with it and start
// again when it shows.
void TMovieView::hideEvent(QHideEvent* event)
{
    Pacer.Stop();
    Sound.Stop();
    QWidget::hideEvent(event);
}

void TMovieView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (State == TLoadState::Ready && !Pacer.Ticking()) {
        // FramesDone is measured against the Pacer's frame numbers, so it is reset together with
        // each Start, as in TakeLoaded.
        FramesDone = 0;
        Pacer.Clock = Clock;
        Pacer.Start(FramePeriodMs(MovieData->header.frameRate));
    }
}

void TMovieView::OnPacerFrame(std::int64_t frame)
{
    if (!MoviePlayer) return;
    const int steps = FramesToAdvanceWithSound(frame, FramesDone, MoviePlayer->FramesBehindSound());
    for (int step = steps; step > 0; --step) MoviePlayer->Advance();
    // After the frames, so that a stream they start is there for the voice's first period.
    if (!Sound.Playing() && Sound.HasOutput() && MoviePlayer->HasSound()) Sound.Start(*MoviePlayer);
    if (!Sound.HasOutput() && MoviePlayer->HasSound() && UnheardSoundClock) {
        for (int step = steps; step > 0; --step) {
            UnheardSound.assign(UnheardSoundClock->NextPeriod() * 2, 0);
            MoviePlayer->RenderSound(UnheardSound);
        }
    }
    FramesDone = frame;
    UpdateCursor();
    update();
}

void TMovieView::Play()
{
    PlayWanted = true;
    if (MoviePlayer) MoviePlayer->Play();
}

// Only the player is told; the Pacer keeps ticking. Without a player, PlayWanted carries the wish
// to TakeLoaded.
void TMovieView::Stop()
{
    PlayWanted = false;
    if (MoviePlayer) MoviePlayer->Stop();
}

void TMovieView::GotoFrame(int frame)
{
    // Back in the menu asks for -1 from frame 0. Unclamped, that would turn into 4294967295 in the
    // cast below, or read as "nothing pending" in PendingGoto.
    const int target = std::max(0, frame);
    if (!MoviePlayer) {
        PendingGoto = target;
        return;
    }
    MoviePlayer->GotoFrame(static_cast<uint32_t>(target));
    update();
}

// Stays 0 until the movie is loaded, even when a jump is pending.
int TMovieView::CurrentFrame() const { return MoviePlayer ? static_cast<int>(MoviePlayer->CurrentFrame()) : 0; }

int TMovieView::FrameCount() const { return MoviePlayer ? static_cast<int>(MoviePlayer->FrameCount()) : 0; }

double TMovieView::FrameRate() const { return MovieData ? MovieData->header.frameRate : 0; }

void TMovieView::SetBackgroundColor(int color)
{
    // Any negative colour returns to the movie's own background. The mask drops bits above the 24
    // colour bits, so 0x1FF8000 becomes 0xFF8000 and a stored override is never negative.
    BackgroundOverride = color < 0 ? -1 : (color & 0xFFFFFF);
    update();
}

void TMovieView::SetRoutesMouse(bool routes)
{
    MouseRouted = routes;
    setMouseTracking(routes);
    // No further mouse events will reach the player, so it is told that the pointer left;
    // UpdateCursor can then give back the host's cursor.
    if (!routes && MoviePlayer) MoviePlayer->MouseLeave();
    UpdateCursor();
}

void TMovieView::SetRoutesKeys(bool routes)
{
    KeysRouted = routes;
    setFocusPolicy(routes ? Qt::StrongFocus : Qt::NoFocus);
}

void TMovieView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = BackgroundOverride >= 0 ? QColor::fromRgb(static_cast<QRgb>(BackgroundOverride))
                        : MoviePlayer           ? ToQColor(MoviePlayer->Background())
                                                : QColor(Qt::white);
    if (!MoviePlayer) {
        painter.fillRect(rect(), background);
        return;
    }
    // The frame is drawn into a picture of the view's own and put on screen in
    // one piece: the renderer's fast path paints into such pictures directly.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (Frame.size() != pixels) {
        Frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        Frame.setDevicePixelRatio(ratio);
    }
    WaitAsSlowDrawing();
    {
        QPainter framePainter(&Frame);
        PaintStage(framePainter, *MoviePlayer, *MovieRenderer, size(), background);
    }
    painter.drawImage(0, 0, Frame);
}

void TMovieView::WaitAsSlowDrawing() const
{
    if (SlowDrawMs <= 0 || !Clock) return;
    const std::uint32_t start = Clock();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (Clock() - start < static_cast<std::uint32_t>(SlowDrawMs) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Undoes the stage-to-view placement to turn a view point into a stage point, and returns true
// only if the player received it. Callers rely on true meaning that MoviePlayer exists.
bool TMovieView::RouteMouseTo(const QPointF& viewPoint)
{
    if (!MouseRouted || !MoviePlayer) return false;
    const Rect& stage = MovieData->header.stage;
    const StagePlacement placement = ShowAll(stage, width(), height());
    if (placement.scale <= 0) return false;
    bool invertible = false;
    const QPointF stagePoint = ToQTransform(placement.StageToView(stage)).inverted(&invertible).map(viewPoint);
    if (!invertible) return false;
    MoviePlayer->MouseMove({stagePoint.x(), stagePoint.y()});
    return true;
}

void TMovieView::mouseMoveEvent(QMouseEvent* event)
{
    if (RouteMouseTo(event->position())) {
        UpdateCursor();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TMovieView::mousePressEvent(QMouseEvent* event)
{
    // MouseDown carries no position, so the press point has to be routed first, as does the
    // release point for MouseUp.
    if (event->button() == Qt::LeftButton && RouteMouseTo(event->position())) {
        MoviePlayer->MouseDown();
        update();
    }
    QWidget::mousePressEvent(event);
}

void TMovieView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && RouteMouseTo(event->position())) {
        MoviePlayer->MouseUp();
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void TMovieView::leaveEvent(QEvent* event)
{
    // No move event follows once the pointer is outside, so the player has to hear of it here.
    if (MouseRouted && MoviePlayer) {
        MoviePlayer->MouseLeave();
        UpdateCursor();
        update();
    }
    QWidget::leaveEvent(event);
}

void TMovieView::wheelEvent(QWheelEvent* event)
{
    const int lines = event->angleDelta().y() / 40;  // 120 to a notch of three lines
    if (lines != 0 && RouteMouseTo(event->position())) {
        MoviePlayer->MouseWheel(lines);
        update();
    }
    QWidget::wheelEvent(event);
}

// A key press gives the movie its key code, then the command it means to a
// focused text field or the characters it typed.
void TMovieView::keyPressEvent(QKeyEvent* event)
{
    if (!KeysRouted || !MoviePlayer) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (const auto code = FlashKeyCodeOf(event->key())) MoviePlayer->KeyDown(*code);
    if (const auto command = TextCommandOf(event->key(), event->modifiers())) {
        if (*command == TextCommand::Paste) {
            if (const QClipboard* clipboard = QGuiApplication::clipboard())
                MoviePlayer->SetClipboardText(clipboard->text().toStdString());
        }
        MoviePlayer->TextControl(*command);
    } else if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        for (const char32_t codepoint : event->text().toUcs4())
            if (codepoint >= 0x20 && codepoint != 0x7f) MoviePlayer->TextInput(codepoint);
    }
    update();
}

void TMovieView::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats its press, not its release.
    if (!KeysRouted || !MoviePlayer || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (const auto code = FlashKeyCodeOf(event->key())) MoviePlayer->KeyUp(*code);
    update();
}

void TMovieView::focusInEvent(QFocusEvent* event)
{
    if (KeysRouted && MoviePlayer) MoviePlayer->FocusChanged(true);
    QWidget::focusInEvent(event);
}

void TMovieView::focusOutEvent(QFocusEvent* event)
{
    if (KeysRouted && MoviePlayer) MoviePlayer->FocusChanged(false);
    QWidget::focusOutEvent(event);
}

void TMovieView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!MenuEnabled || !MoviePlayer) {
        // An ignored event goes on to the parent widget, which may show a menu of its own.
        event->ignore();
        return;
    }
    QMenu menu(this);
    // Captured before the menu opens, because events still run during exec: the action then does
    // what its label says even if the movie's state has changed meanwhile.
    const bool playing = MoviePlayer->IsPlaying();
    menu.addAction(playing ? tr("Stop") : tr("Play"), this, [this, playing] { playing ? Stop() : Play(); });
    menu.addAction(tr("Rewind"), this, [this] { GotoFrame(0); });
    menu.addAction(tr("Forward"), this, [this] { GotoFrame(CurrentFrame() + 1); });
    menu.addAction(tr("Back"), this, [this] { GotoFrame(CurrentFrame() - 1); });
    menu.exec(event->globalPos());
}

void TMovieView::UpdateCursor()
{
    // Only the hand over a button and no cursor for a movie that hid it
    // (Mouse.hide) are the view's own; otherwise the cursor the host set on
    // the view stays.
    const bool routed = MouseRouted && MoviePlayer;
    const bool hidden = routed && MoviePlayer->PointerHidden();
    const bool hand = routed && !hidden && MoviePlayer->OverButton();
    if (hidden || hand) {
        if (!OwnCursor) HostCursor = cursor();
        OwnCursor = true;
        const Qt::CursorShape own = hidden ? Qt::BlankCursor : Qt::PointingHandCursor;
        if (cursor().shape() != own) setCursor(own);
    } else if (OwnCursor) {
        OwnCursor = false;
        setCursor(HostCursor);
    }
}

}  // namespace show::swf
