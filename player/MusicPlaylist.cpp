#include "player/MusicPlaylist.h"

#include <algorithm>

#include "package/ScreenSaverFile.h"
#include "platform/Random.h"
#include "player/PlaylistRules.h"
#include "player/ShowContext.h"

namespace show {

namespace {
constexpr int FirstSongDelayMs = 1;
constexpr int SongEndCheckMs = 500;
constexpr std::int64_t SkippedSongGapMs = 1000;  // at least this after a song that could not be played
}  // namespace

TMusicPlaylist::TMusicPlaylist(const TScreenSaverFile& package, const TShowContext& context)
    : Package(package), Context(context)
{
    MusicTimer.setSingleShot(true);
    CheckTimer.setInterval(SongEndCheckMs);
    QObject::connect(&MusicTimer, &QTimer::timeout, &MusicTimer, [this] { TimerMusicTimer(); });
    QObject::connect(&CheckTimer, &QTimer::timeout, &CheckTimer, [this] { CheckMusicTimer(); });
}

TMusicPlaylist::~TMusicPlaylist() { Close(); }

void TMusicPlaylist::Start()
{
    const std::int32_t count = Package.MusicList.Count();
    if (count == 0 || Closed) return;
    NextIndex = 0;
    if (Package.MusicRandomOne != 0) ChosenOne = Random(count);
    Current = TMusicState::Starting;
    MusicTimer.start(FirstSongDelayMs);
}

bool TMusicPlaylist::EnsurePlayback()
{
    if (Playback) return Playback->IsValid();
    const TMpvApi* api = Context.MediaEngine.Api();
    if (api == nullptr) return false;
    TPlaybackEvents events;
    events.Ended = [this](TPlaybackEnd end) { SongEnded(end); };
    Playback = std::make_unique<TMediaPlayback>(*api, TMpvPurpose::Music, std::move(events), ExtraOptions);
    return Playback->IsValid();
}

std::int32_t TMusicPlaylist::ChooseIndex()
{
    const std::int32_t count = Package.MusicList.Count();
    if (ChosenOne >= 0) return ChosenOne;
    if (Package.MusicPlayOrder == PlayInRandomOrder) return Random(count);
    return NextIndex >= count ? 0 : NextIndex;  // any other order plays the list in turn
}

void TMusicPlaylist::TimerMusicTimer()
{
    MusicTimer.stop();
    if (Closed) return;
    switch (Context.MediaEngine.State()) {
    case TEngineState::Loading:
        // The first song waits for the engine; the visual list never does.
        if (!EngineWatch)
            EngineWatch = QObject::connect(&Context.MediaEngine, &TEngineHandle::StateChanged, &MusicTimer,
                                           [this] { MusicTimer.start(FirstSongDelayMs); });
        return;
    case TEngineState::Failed: Current = TMusicState::Idle; return;  // no engine: no music
    case TEngineState::Ready: break;
    }
    if (!EnsurePlayback()) {
        Current = TMusicState::Idle;
        return;
    }
    const std::int32_t index = ChooseIndex();
    TItemRecord song;
    Package.MusicList.Get(index, song);
    Ended = Failed = false;
    Current = TMusicState::Playing;
    Playback->SetMute(Package.MusicMute != 0);
    Playback->Play({Playback->TargetFor(ResolveMedia(song, Context.MediaFolders()))});
    NextIndex = index + 1;
    CheckTimer.start();
}

void TMusicPlaylist::SongEnded(TPlaybackEnd end)
{
    Ended = true;
    Failed = end == TPlaybackEnd::Failed;
    EndedAt = TickCount();
}

void TMusicPlaylist::CheckMusicTimer()
{
    if (!Ended) return;  // still playing
    CheckTimer.stop();
    Playback->Stop();
    std::int64_t gap = std::int64_t{std::max(Package.MusicInterval, 0)} * 1000;
    if (Failed) gap = std::max(gap, SkippedSongGapMs);
    const std::int64_t since = static_cast<std::uint32_t>(TickCount() - EndedAt);
    Current = TMusicState::Gap;
    MusicTimer.start(static_cast<int>(std::clamp<std::int64_t>(gap - since, 1, INT32_MAX)));
}

void TMusicPlaylist::Close()
{
    if (Closed) return;
    Closed = true;
    MusicTimer.stop();
    CheckTimer.stop();
    QObject::disconnect(EngineWatch);
    if (Playback) Playback->Stop();
    Playback.reset();  // the handle ends in the background
    Current = TMusicState::Idle;
}

}  // namespace show
