#include "player/MoviePresenter.h"

#include <QFileInfo>
#include <QWidget>

#include "media/RamPlaylist.h"
#include "media/VideoSurface.h"
#include "media/WindowVideoSurface.h"
#include "package/ScreenSaverFile.h"
#include "player/Geometry.h"
#include "player/ShowContext.h"

namespace show {

namespace {
constexpr std::int32_t NextStepDelayMs = 10;
constexpr int FullVolume = 100;
constexpr std::uint64_t MaxRamListBytes = 1 << 20;
}  // namespace

TMoviePresenter::TMoviePresenter(TMovieKind kind, QWidget& stage, const TScreenSaverFile& package,
                                 const TShowContext& context)
    : Kind(kind), Package(package), Context(context), Stage(stage), EngineWait(context.MediaEngine)
{
}

TMoviePresenter::~TMoviePresenter() { Close(); }

bool TMoviePresenter::EnsurePlayback()
{
    if (Playback) return Playback->IsValid() && Control != nullptr && Control->IsValid();
    TPlaybackEvents events;
    events.Opened = [this](TVideoSize size) { Opened(size); };
    events.Playing = [this] { Playing(); };
    events.Ended = [this](TPlaybackEnd) { FinishItem(); };
    const TVideoRender render = Context.MediaEngine.VideoRender();
    // mpv presenting in a window of its own is given the window as it starts.
    TWindowVideoSurface* window = PresentsInWindow(render) ? new TWindowVideoSurface(&Stage) : nullptr;
    if (window != nullptr) window->hide();
    Playback = TMediaPlayback::OnEngine(Context.MediaEngine, TMpvPurpose::Video, std::move(events),
                                        MpvOptionsForRender(render, window != nullptr ? window->NativeWindow() : 0));
    if (!Playback) {
        delete window;
        return false;
    }
    if (window != nullptr) {
        Control = window;
        Playback->EngineShowsFrames();
    } else {
        Control = CreateVideoSurface(Playback->Mpv(), &Stage, render);
        Control->OnFrameDrawn = [this] { Playback->FrameDrawn(); };
    }
    Control->Widget().hide();
    return Playback->IsValid() && Control->IsValid();
}

void TMoviePresenter::Play(const TItemRecord& item)
{
    if (Closed) return;
    switch (EngineWait.WhenDecided([this, item] { Play(item); })) {
    case TEngineState::Loading: return;  // the show stays on what it shows until the engine is there
    case TEngineState::Ready: PlayNow(item); return;
    case TEngineState::Failed: EndItem(NextStepDelayMs); return;  // no engine: the item is skipped
    }
}

void TMoviePresenter::PlayNow(const TItemRecord& item)
{
    if (!EnsurePlayback()) {
        EndItem(NextStepDelayMs);
        return;
    }
    SetSound();
    Playback->Play(TargetsOf(item));
}

std::vector<std::string> TMoviePresenter::TargetsOf(const TItemRecord& item)
{
    const TMediaSource source = ResolveMedia(item, Context.MediaFolders());
    if (!IsRamFileName(item.FileName)) return {Playback->TargetFor(source)};
    // A RealMedia list: its entries in turn. Names in it are taken from its own
    // folder, or from the show's folder for a list embedded in the show.
    std::string text;
    try {
        const TMediaReader list(source);
        if (list.Size() > MaxRamListBytes || !list.ReadAll(text)) return {};  // a list is a few lines of text
    } catch (const std::exception&) {
        return {};
    }
    const std::string base =
        source.Place == TMediaPlace::File ? QFileInfo(QString::fromStdString(source.Path)).absolutePath().toStdString()
                                          : Context.ExeFolder;
    std::vector<std::string> targets;
    for (const TRamEntry& entry : ParseRamPlaylist(text, base)) {
        if (entry.Kind == TRamEntryKind::NetworkUrl) targets.push_back(entry.Location);
        else targets.push_back(Playback->TargetFor({TMediaPlace::File, entry.Location, 0, 0, entry.Location}));
    }
    return targets;
}

void TMoviePresenter::PlaceSurface(TVideoSize size)
{
    TRect rect = MediaDisplayRect(size.Width, size.Height, Package.MovieDisplaySize, Context.Screen());
    if (Package.MovieRandomPosition != 0) rect = MoveToRandomPosition(rect, Context.Screen());
    PlaceOnStage(Control->Widget(), rect, Context.Stage);
}

void TMoviePresenter::ShowSurface()
{
    QWidget& surface = Control->Widget();
    surface.raise();  // over the caption where they overlap
    surface.show();
}

void TMoviePresenter::FinishItem()
{
    if (Control != nullptr) Control->Widget().hide();
    EndItem(NextStepDelayMs);
}

void TMoviePresenter::Retire()
{
    EngineWait.Cancel();
    if (Playback) Playback->Stop();
    if (Control != nullptr) Control->Widget().hide();
}

void TMoviePresenter::Close()
{
    if (Closed) return;
    Closed = true;
    EngineWait.Cancel();
    if (Playback) Playback->Stop();
    delete Control;  // its render context ends before the handle
    Control = nullptr;
    Playback.reset();  // the handle ends in the background: closing never waits for the engine
}

void TMoviePresenter::Opened(TVideoSize size)
{
    LastSize = size;
    if (Kind == TMovieKind::Video) MediaPlayerOpenStateChange(size);
}

void TMoviePresenter::Playing()
{
    if (Kind == TMovieKind::Video) ShowSurface();  // with its first frame, never black before it
    else RealPlayStateChange();
}

void TMoviePresenter::MediaPlayerOpenStateChange(TVideoSize size) { PlaceSurface(size); }

void TMoviePresenter::RealPlayStateChange()
{
    PlaceSurface(LastSize);
    ShowSurface();
}

void TMoviePresenter::SetSound()
{
    const bool mute = Package.MovieMute != 0;
    Playback->SetMute(mute);
    // A clip that is not muted gets full volume.
    if (Kind == TMovieKind::RealMedia && !mute) Playback->SetVolume(FullVolume);
}

}  // namespace show
