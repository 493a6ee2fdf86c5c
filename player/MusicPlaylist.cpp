/*
 * Plays the music list through two timers that hand control to each other. The one-shot MusicTimer
 * chooses and starts a song, then CheckTimer polls until an end has been recorded, stops the song
 * and arms MusicTimer for the gap. The players' end events merely set flags, so the next step is
 * taken from a timer. Chosen carries a song across a wait for the engine, and Close ends the cycle
 * for good.
 */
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
    : Package(package), Context(context), EngineWait(context.MediaEngine)
{
    // One shot per song or gap; CheckTimer keeps repeating until CheckMusicTimer stops it.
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
    // Drawn once per Start, so the same song is used for the whole show. Otherwise ChosenOne stays
    // -1, which ChooseIndex takes as no fixed song.
    if (Package.MusicRandomOne != 0) ChosenOne = Random(count);
    Current = TMusicState::Starting;
    MusicTimer.start(FirstSongDelayMs);
}

bool TMusicPlaylist::EnsurePlayback()
{
    // A handle that exists but is not valid is kept, so later media songs fail too instead of
    // creating another one.
    if (Playback) return Playback->IsValid();
    TPlaybackEvents events;
    events.Ended = [this](TPlaybackEnd end) { SongEnded(end); };
    Playback = TMediaPlayback::OnEngine(Context.MediaEngine, TMpvPurpose::Music, std::move(events), ExtraOptions);
    return Playback && Playback->IsValid();
}

void TMusicPlaylist::EnsureMidi()
{
    if (Midi) return;
    TPlaybackEvents events;
    events.Ended = [this](TPlaybackEnd end) { SongEnded(end); };
    Midi = std::make_unique<TMidiPlayback>(Context.SoundOutput, std::move(events));
}

std::int32_t TMusicPlaylist::ChooseIndex()
{
    const std::int32_t count = Package.MusicList.Count();
    if (ChosenOne >= 0) return ChosenOne;
    if (Package.MusicPlayOrder == PlayInRandomOrder) return Random(count);
    // NextIndex is one past the last song started, so it can equal count: after song 2 of a list
    // of three it is 3 and wraps to 0.
    return NextIndex >= count ? 0 : NextIndex;  // any other order plays the list in turn
}

std::optional<TMusicPlaylist::TChosenSong> TMusicPlaylist::ChooseSong()
{
    const std::int32_t count = Package.MusicList.Count();
    const std::int32_t first = ChooseIndex();
    // Tries each item at most once, wrapping at the end: with four items and first = 3 the order
    // is 3, 0, 1, 2. This also applies when the fixed or random choice is not sound.
    for (std::int32_t step = 0; step < count; ++step) {
        TChosenSong song;
        song.Index = (first + step) % count;
        TItemRecord item;
        Package.MusicList.Get(song.Index, item);
        song.Source = ResolveMedia(item, Context.MediaFolders());
        song.Kind = SongKindOf(song.Source);
        if (song.Kind != TSongKind::NotSound) return song;
    }
    return std::nullopt;
}

void TMusicPlaylist::TimerMusicTimer()
{
    MusicTimer.stop();
    if (Closed) return;
    // A song left over from an engine wait is kept; choosing again could draw a different one in
    // random order.
    if (!Chosen) Chosen = ChooseSong();
    if (!Chosen) {
        Current = TMusicState::Idle;  // nothing in the list is sound
        return;
    }
    // Must come before the start: StartMediaSong can report a failure through SongEnded at once,
    // and clearing the flags afterwards would leave CheckMusicTimer waiting for an end that was
    // already recorded.
    Ended = Failed = false;
    if (Chosen->Kind == TSongKind::Midi) {
        EnsureMidi();
        Midi->SetMute(Package.MusicMute != 0);
        Midi->Play(Chosen->Source);
    } else if (!StartMediaSong(*Chosen)) {
        return;  // the engine is loading: the song waits for it
    }
    Current = TMusicState::Playing;
    // Counts from the song really started, so items passed over by ChooseSong are not tried again
    // next.
    NextIndex = Chosen->Index + 1;
    Chosen.reset();
    CheckTimer.start();
}

// True means the song was handled, even if it failed, so that TimerMusicTimer starts the check
// that leads to the next one. On false, Chosen stays set and the callback re-arms MusicTimer.
bool TMusicPlaylist::StartMediaSong(const TChosenSong& song)
{
    // A song waits for the engine; the visual list never does.
    if (EngineWait.WhenDecided([this] { MusicTimer.start(FirstSongDelayMs); }) == TEngineState::Loading) return false;
    if (!EnsurePlayback()) {
        SongEnded(TPlaybackEnd::Failed);  // no engine: the song cannot be played, the next may be MIDI
        return true;
    }
    Playback->SetMute(Package.MusicMute != 0);
    Playback->Play({Playback->TargetFor(song.Source)});
    return true;
}

// Records the end without stopping the player inside its own event; CheckMusicTimer does that on
// its next tick.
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
    StopSong();
    std::int64_t gap = std::int64_t{std::max(Package.MusicInterval, 0)} * 1000;
    if (Failed) gap = std::max(gap, SkippedSongGapMs);
    // The unsigned 32-bit difference stays right when the clock wraps: from 4294967290 to 10 is 16
    // ms.
    const std::int64_t since = static_cast<std::uint32_t>(TickCount() - EndedAt);
    Current = TMusicState::Gap;
    // The polling delay is taken off the gap: with an interval of 3 s and an end noticed 400 ms
    // late, 2600 ms remain. An overdue gap becomes 1 ms, and the upper limit keeps the value
    // within the timer's int.
    MusicTimer.start(static_cast<int>(std::clamp<std::int64_t>(gap - since, 1, INT32_MAX)));
}

void TMusicPlaylist::StopSong()
{
    if (Playback) Playback->Stop();
    if (Midi) Midi->Stop();
}

void TMusicPlaylist::Close()
{
    if (Closed) return;
    // Set before anything is stopped, so a later Start or timer call does nothing, and the
    // destructor's call to Close returns early.
    Closed = true;
    MusicTimer.stop();
    CheckTimer.stop();
    EngineWait.Cancel();
    StopSong();
    Playback.reset();  // the handle ends in the background
    Midi.reset();
    Current = TMusicState::Idle;
}

}  // namespace show
