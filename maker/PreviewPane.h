// The show previewed as it stands: Play builds the preview show on a worker
// (maker/PreviewShow.h) and runs the real player, either inside this pane's
// window (the player's host-window mode, as under a screen-saver host: input
// stays with showmaker, and Stop or Esc in showmaker ends it) or full screen
// (the show's own exit rules end it, and Stop too). Music plays unless
// another show holds it (a screen saver running): the pane's preview is silent
// then and says so. Without an X display the pane is not offered and Play goes
// full screen.
#pragma once

#include <QProcess>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace show {

class TMakerDocument;
class TPreviewShow;

enum class TPreviewState { Stopped, Building, InPane, FullScreen, Stopping };

class TPreviewPane : public QWidget {
    Q_OBJECT

public:
    TPreviewPane(TMakerDocument& document, QWidget* parent = nullptr);
    ~TPreviewPane() override;

    // Whether a show can play inside a window of ours here (an X display).
    static bool PaneOffered();

    // Builds the preview and plays it in the pane, or full screen (always
    // full screen where the pane is not offered). Does nothing while a
    // preview runs or is being built.
    void Play(bool fullScreen);
    // Ends the preview that runs (or drops the one being built).
    void Stop();

    TPreviewState State() const { return Now; }
    bool Running() const { return Now != TPreviewState::Stopped; }
    // The window the player draws in.
    QWidget& Screen() { return *ScreenArea; }
    // What the pane says about the preview ("Playing ...", "... silent ...", a fault).
    QString Status() const;
    // The player's process id while it runs, else 0.
    qint64 PlayerProcessId() const { return Player.processId(); }
    // The private folder the preview show is built in; empty before the first.
    std::string Folder() const;

    // The player that previews are built with (the one beside showmaker).
    std::string PlayerPath;

signals:
    void StateChanged(TPreviewState state);

private:
    void SetState(TPreviewState state, const QString& status);
    void Start(const QString& show, bool fullScreen);
    void Finished();

    TMakerDocument& Document;
    std::unique_ptr<TPreviewShow> Preview;
    QProcess Player;
    TPreviewState Now = TPreviewState::Stopped;
    unsigned Build = 0;  // which build a finished worker belongs to; Stop outdates it
    QWidget* ScreenArea = nullptr;
    QLabel* StatusLine = nullptr;
    QPushButton* PlayHere = nullptr;
    QPushButton* PlayFullScreen = nullptr;
    QPushButton* StopButton = nullptr;
};

}  // namespace show
