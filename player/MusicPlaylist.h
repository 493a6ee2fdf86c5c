// The background music: the music list, played song after song beside the
// visual list and independent of it. TimerMusic starts the next song; the songs
// themselves are played by the media engine, which this player does not drive
// yet, so the first tick only stops the timer (the end-of-song check comes
// with the engine).
#pragma once

#include <QTimer>

namespace show {

class TScreenSaverFile;

class TMusicPlaylist {
public:
    explicit TMusicPlaylist(const TScreenSaverFile& package);

    // The window is shown: the first song is armed when the list has songs.
    void Start();
    // Starts the next song.
    void TimerMusicTimer();
    // The show ends: the timer stops.
    void Close();

    const QTimer& TimerMusic() const { return MusicTimer; }

private:
    const TScreenSaverFile& Package;
    QTimer MusicTimer;  // TimerMusic
};

}  // namespace show
