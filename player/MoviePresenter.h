// What videos (kind 3) and RealMedia clips (kind 4) share: each is played by
// the media engine on a surface of the stage that shows only once the clip
// says so, sized and placed by the movie settings, and ends the item when it
// ends (or cannot be played: then the step follows 10 ms later). A step that
// reaches a movie while the engine is still loading waits for it; without an
// engine the item is skipped. The two kinds differ in when the surface shows
// and how the sound is set: TVideoPresenter and TRealMediaPresenter.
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

class TMoviePresenter : public TPresenter {
public:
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
    TMoviePresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context);

    // The clip's file is loaded and its size known.
    virtual void Opened(TVideoSize size) = 0;
    // Its first frame is on the surface, or playback began without video.
    virtual void Playing() = 0;
    // The sound settings for the next clip.
    virtual void SetSound(TMediaPlayback& playback) = 0;

    // The surface sized and placed by MovieDisplaySize and MovieRandomPosition.
    void PlaceSurface(TVideoSize size);
    // The surface shown, over the caption.
    void ShowSurface();
    // The clip has ended or failed: the surface hides and the next step follows 10 ms later.
    void FinishItem();

    const TScreenSaverFile& Package;
    const TShowContext& Context;
    TVideoSize LastSize;  // the size of the clip on screen

private:
    bool EnsurePlayback();
    void PlayNow(const TItemRecord& item);
    std::vector<std::string> TargetsOf(const TItemRecord& item);

    QWidget& Stage;
    std::unique_ptr<TMediaPlayback> Playback;
    TVideoSurface* Control = nullptr;     // owned here, a child of the stage
    TEngineWait EngineWait;               // an item reached while the engine loads waits for it
    bool Closed = false;
};

// Videos: placed when the file is open (again at every open), shown with
// their first frame.
class TVideoPresenter : public TMoviePresenter {
public:
    TVideoPresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context)
        : TMoviePresenter(stage, package, context)
    {
    }

protected:
    // "open": place the panel; it shows with the first frame.
    void Opened(TVideoSize size) override { MediaPlayerOpenStateChange(size); }
    void Playing() override;
    void SetSound(TMediaPlayback& playback) override;

private:
    void MediaPlayerOpenStateChange(TVideoSize size);
};

// RealMedia clips: shown and placed when they start playing.
class TRealMediaPresenter : public TMoviePresenter {
public:
    TRealMediaPresenter(QWidget& stage, const TScreenSaverFile& package, const TShowContext& context)
        : TMoviePresenter(stage, package, context)
    {
    }

protected:
    void Opened(TVideoSize size) override { LastSize = size; }
    // "playing" (state 3): place the clip, show it.
    void Playing() override { RealPlayStateChange(); }
    void SetSound(TMediaPlayback& playback) override;

private:
    void RealPlayStateChange();
};

}  // namespace show
