// The background music: the music list, played song after song beside the
// visual list and independent of it, on a media-engine handle of its own
// that has no picture. TimerMusic starts the next song; CheckMusic looks every
// 500 ms whether the song has ended, and then arms TimerMusic for the gap
// (MusicInterval seconds, counted from the song's end). List order wraps,
// random order may repeat a song, MusicRandomOne plays one song chosen at the
// start again and again; MusicMute mutes. A song that cannot be played is
// skipped after the gap (at least a second, so a list of broken songs never
// spins). Without a media engine there is no music; while it loads, the first
// song waits for it.
#pragma once

#include <QMetaObject>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "media/MediaPlayback.h"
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
    // The music's player; null until the first song.
    TMediaPlayback* Player() const { return Playback.get(); }
    // Extra engine options for the music handle (tests play without timing).
    TMpvOptions ExtraOptions;
    // The clock the gap is counted on (tests give their own).
    void SetTickCount(TTickClock clock) { TickCount = std::move(clock); }

private:
    bool EnsurePlayback();
    void SongEnded(TPlaybackEnd end);
    std::int32_t ChooseIndex();

    const TScreenSaverFile& Package;
    const TShowContext& Context;
    std::unique_ptr<TMediaPlayback> Playback;
    QTimer MusicTimer;  // TimerMusic
    QTimer CheckTimer;  // CheckMusic
    TMusicState Current = TMusicState::Idle;
    std::int32_t NextIndex = 0;      // MusicIndex
    std::int32_t ChosenOne = -1;     // the song MusicRandomOne plays
    bool Ended = false;              // the song on the engine has ended
    bool Failed = false;             // ... without playing
    std::uint32_t EndedAt = 0;       // when, on TickCount
    TTickClock TickCount = MonotonicMilliseconds;
    QMetaObject::Connection EngineWatch;
    bool Closed = false;
};

}  // namespace show
