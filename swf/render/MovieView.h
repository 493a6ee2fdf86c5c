// TMovieView: the widget that plays a SWF movie, the control a show drives.
// It loads a movie from a file or from a byte range of one (an embedded movie
// is read in place), parsing and decoding on a worker; it then plays on the
// frame pacer at the movie's frame rate and draws the stage scaled to its
// bounds with the aspect kept and centred, the borders in the background
// colour. Ready state 4 comes, queued, once the first frame can be drawn; a
// movie that cannot be loaded at all (missing, empty, not a SWF) sends
// LoadFailed instead. When asked, mouse moves, clicks and the wheel go to the
// movie, and so do the keys while the view has the focus. A movie loaded from
// a file of its own may load files from that file's folder; one read from a
// range of a larger file (embedded in a show) has no folder and loads nothing.
// Given the show's sound output, the view plays the movie's sound there as
// one voice, opened once the movie has sound and stopped when the view hides,
// loads another movie or goes; each tick then advances the frames the movie's
// stream sound has run ahead of the picture besides the one due, so that the
// picture keeps with the sound (FramesToAdvanceWithSound). Without an output
// the movie's sound runs unheard on the frame clock, so its sounds still end.
#pragma once

#include "audio/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/FramePacer.h"
#include "swf/render/MovieSound.h"
#include "swf/sound/FrameSoundClock.h"

#include <QCursor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace show::swf {

class Player;
class Renderer;
struct Movie;

class TMovieView : public QWidget {
    Q_OBJECT
public:
    // The states the view goes through for each load.
    enum class TLoadState { Empty, Loading, Ready, Failed };
    static constexpr int ReadyStateComplete = 4;

    explicit TMovieView(QWidget* parent = nullptr);
    ~TMovieView() override;

    // Starts loading; the movie shown and any load in progress are dropped.
    // `length` < 0: from `offset` to the end of the file.
    void LoadMovie(const std::string& path, std::uint64_t offset = 0, std::int64_t length = -1);
    TLoadState LoadState() const { return State; }

    void Play();
    void Stop();
    // A 0-based main-timeline frame; before the movie is ready, it is kept
    // and taken when the movie is.
    void GotoFrame(int frame);
    // The 0-based main-timeline frame; 0 while nothing is loaded.
    int CurrentFrame() const;
    int FrameCount() const;
    double FrameRate() const;

    // -1 (the default) keeps the movie's own background (white without one);
    // any other value (0xRRGGBB) replaces it.
    void SetBackgroundColor(int color);
    int BackgroundColor() const { return BackgroundOverride; }
    // Whether a right click opens the movie's context menu.
    void SetMenu(bool enabled) { MenuEnabled = enabled; }
    bool Menu() const { return MenuEnabled; }
    // Whether mouse moves and clicks reach the movie's buttons.
    void SetRoutesMouse(bool routes);
    bool RoutesMouse() const { return MouseRouted; }
    // Whether key presses and typed text reach the movie (while the view has the focus).
    void SetRoutesKeys(bool routes);
    bool RoutesKeys() const { return KeysRouted; }

    // Where the movie's sound plays; none (the default): the movie is silent.
    // A voice that plays is stopped; the next opens on the next tick.
    void SetSoundOutput(std::shared_ptr<TAudioOutput> output);
    // Sound frames (AudioFormat.h) the movie has given the output since its
    // voice last opened; 0 without one.
    std::uint64_t SoundFramesPlayed() const { return Sound.FramesPlayed(); }

    // The clock the frame pacer reads; a test may replace it before a load.
    TTickClock Clock = MonotonicMilliseconds;
    // For tests only, standing for a slow machine: every draw of a movie
    // first waits this many milliseconds on Clock (at most a second of real
    // time, so a clock that a test holds still cannot hang it). 0: none.
    int SlowDrawMs = 0;

signals:
    void ReadyStateChanged(int state);
    void LoadFailed(const QString& error);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct TLoaded;
    struct TLink;
    void TakeLoaded(unsigned load, std::shared_ptr<const Movie> movie, const QString& error, const std::string& folder);
    void OnPacerFrame(std::int64_t frame);
    bool RouteMouseTo(const QPointF& viewPoint);
    void UpdateCursor();
    void WaitAsSlowDrawing() const;

    std::shared_ptr<TLink> Link;  // lets a finished worker find this view, if it still exists
    unsigned LoadNumber = 0;
    TLoadState State = TLoadState::Empty;
    std::shared_ptr<const Movie> MovieData;
    std::unique_ptr<Player> MoviePlayer;
    std::unique_ptr<Renderer> MovieRenderer;
    TMovieSound Sound;        // the movie's voice; stopped before MoviePlayer goes
    // Without an output (another instance sounds the show), the movie's sound
    // runs unheard on the frame clock, so its sounds end as they would heard.
    std::optional<sound::TFrameSoundClock> UnheardSoundClock;
    std::vector<std::int16_t> UnheardSound;
    TFramePacer Pacer;
    std::int64_t FramesDone = 0;
    int PendingGoto = -1;     // a GotoFrame before the movie was ready
    bool PlayWanted = true;   // Play or Stop before the movie was ready
    int BackgroundOverride = -1;
    bool MenuEnabled = false;
    bool MouseRouted = false;
    bool KeysRouted = false;
    QCursor HostCursor;       // the cursor to put back when the hand leaves a button
    bool OwnCursor = false;   // the view shows its own cursor (the hand, or none)
    QImage Frame;             // the frame last drawn, at the view's size in device pixels
};

}  // namespace show::swf
