#include "player/MusicPlaylist.h"

#include "package/ScreenSaverFile.h"

namespace show {

namespace {
constexpr int FirstSongDelayMs = 1;
}  // namespace

TMusicPlaylist::TMusicPlaylist(const TScreenSaverFile& package) : Package(package)
{
    QObject::connect(&MusicTimer, &QTimer::timeout, &MusicTimer, [this] { TimerMusicTimer(); });
}

void TMusicPlaylist::Start()
{
    if (Package.MusicList.Count() == 0) return;
    MusicTimer.setInterval(FirstSongDelayMs);
    MusicTimer.start();
}

void TMusicPlaylist::TimerMusicTimer() { MusicTimer.stop(); }

void TMusicPlaylist::Close()
{
    MusicTimer.stop();
}

}  // namespace show
