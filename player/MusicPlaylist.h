// The background music: the music list, played song after song beside the
// visual list and independent of it, on a media-engine handle of its own
// that has no picture, or, for a MIDI song (told by its bytes), on the
// player's own synthesizer through the sound output. TimerMusic starts the
// next song; CheckMusic looks every 500 ms whether the song has ended, and
// then arms TimerMusic for the gap (MusicInterval seconds, counted from the
// song's end). List order wraps,
// random order may repeat a song, MusicRandomOne plays one song chosen at the
// start again and again; MusicMute mutes. A song that cannot be played is
// skipped after the gap (at least a second, so a list of broken songs never
// spins); an item that is no sound at all (a SAMI caption file) is passed over
// at once for the next one in the list. Without a media engine only MIDI
// songs play; while it loads, a song for it waits.
#pragma once

#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

#include "media/EngineWait.h"
#include "media/MediaPlayback.h"
#include "media/MidiPlayback.h"
#include "media/SongKind.h"
#include "package/MediaSource.h"
#include "platform/Clock.h"

namespace show {

class TScreenSaverFile;
struct TShowContext;

// Where the music is.
enum class TMusicState { Idle, Starting, Playing, Gap };

class TMusicPlaylist {
public:
    TMusicPlaylist(const TScreenSaverFile& package, const TShowContext& context);
    ~TMusicPlaylist();

    // The window is shown: the first song is armed when the list has songs.
    void Start();
    // Starts the next song.
    void TimerMusicTimer();
    // Every 500 ms while a song plays: at its end, the gap begins.
    void CheckMusicTimer();
    // The show ends: the timers stop and the song with them.
    void Close();

    const QTimer& TimerMusic() const { return MusicTimer; }
    const QTimer& CheckMusic() const { return CheckTimer; }
    TMusicState State() const { return Current; }
    // The index of the song to start next.
    std::int32_t MusicIndex() const { return NextIndex; }
    // The music's players; null until their first song.
    TMediaPlayback* Player() const { return Playback.get(); }
    TMidiPlayback* MidiPlayer() const { return Midi.get(); }
    // Extra engine options for the music handle (tests play without timing).
    TMpvOptions ExtraOptions;
    // The clock the gap is counted on (tests give their own).
    void SetTickCount(TTickClock clock) { TickCount = std::move(clock); }

private:
    // The song to start: where it is and what it is.
    struct TChosenSong {
        std::int32_t Index = 0;
        TMediaSource Source;
        TSongKind Kind = TSongKind::Media;
    };

    bool EnsurePlayback();
    void EnsureMidi();
    void SongEnded(TPlaybackEnd end);
    void StopSong();
    std::int32_t ChooseIndex();
    // The chosen song, or the first one after it in list order that is sound;
    // nothing when no item is.
    std::optional<TChosenSong> ChooseSong();
    // Starts the chosen media song once the engine is there; false while it loads.
    bool StartMediaSong(const TChosenSong& song);

    const TScreenSaverFile& Package;
    const TShowContext& Context;
    std::unique_ptr<TMediaPlayback> Playback;
    std::unique_ptr<TMidiPlayback> Midi;
    std::optional<TChosenSong> Chosen;  // chosen, and waiting for the engine
    QTimer MusicTimer;  // TimerMusic
    QTimer CheckTimer;  // CheckMusic
    TMusicState Current = TMusicState::Idle;
    std::int32_t NextIndex = 0;      // MusicIndex
    std::int32_t ChosenOne = -1;     // the song MusicRandomOne plays
    bool Ended = false;              // the song on the engine has ended
    bool Failed = false;             // ... without playing
    std::uint32_t EndedAt = 0;       // when, on TickCount
    TTickClock TickCount = MonotonicMilliseconds;
    TEngineWait EngineWait;  // a song for the media engine waits while it loads
    bool Closed = false;
};

}  // namespace show
