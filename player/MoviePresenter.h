// The presenter of videos (kind 3) and RealMedia clips (kind 4): each is
// played by the media engine on a surface of the stage that shows with the
// clip's first frame, sized and placed by the movie settings, and ends the item
// when it ends (or cannot be played: then the step follows 10 ms later). A
// step that reaches a movie while the engine is still loading waits for it;
// without an engine the item is skipped. The two kinds differ only in their
// policy: a video's surface is placed when its file is open and shown with its
// first frame; a clip's is placed and shown when it starts playing; a video is
// muted or not, a clip muted or at full volume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/EngineWait.h"
#include "media/MediaPlayback.h"
#include "player/Presenter.h"

class QWidget;

namespace show {

class TScreenSaverFile;
struct TShowContext;
class TVideoSurface;

enum class TMovieKind { Video, RealMedia };

class TMoviePresenter : public TPresenter {
public:
    TMoviePresenter(TMovieKind kind, QWidget& stage, const TScreenSaverFile& package, const TShowContext& context);
    ~TMoviePresenter() override;

    void BringUp() override {}  // the surface shows once the clip is open or playing
    void Play(const TItemRecord& item) override;
    void Retire() override;
    bool TakesMouse() const override { return false; }
    void Close() override;

    // The surface the clip is shown on, and its player; null until the engine is there.
    TVideoSurface* Surface() const { return Control; }
    TMediaPlayback* Player() const { return Playback.get(); }

protected:
    // The clip's file is loaded and its size known.
    virtual void Opened(TVideoSize size);
    // Its first frame is on the surface, or playback began without video.
    virtual void Playing();

private:
    // Videos, "open": the panel is placed; it shows with the first frame.
    void MediaPlayerOpenStateChange(TVideoSize size);
    // RealMedia clips, "playing" (state 3): placed and shown.
    void RealPlayStateChange();
    // The sound settings for the next clip.
    void SetSound();
    // The surface sized and placed by MovieDisplaySize and MovieRandomPosition.
    void PlaceSurface(TVideoSize size);
    // The surface shown, over the caption.
    void ShowSurface();
    // The clip has ended or failed: the surface hides and the next step follows 10 ms later.
    void FinishItem();

    bool EnsurePlayback();
    void PlayNow(const TItemRecord& item);
    std::vector<std::string> TargetsOf(const TItemRecord& item);

    const TMovieKind Kind;
    const TScreenSaverFile& Package;
    const TShowContext& Context;
    QWidget& Stage;
    TVideoSize LastSize;  // the size of the clip on screen
    std::unique_ptr<TMediaPlayback> Playback;
    TVideoSurface* Control = nullptr;     // owned here, a child of the stage
    TEngineWait EngineWait;               // an item reached while the engine loads waits for it
    bool Closed = false;
};

}  // namespace show
