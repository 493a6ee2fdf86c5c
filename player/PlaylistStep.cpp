// The playlist step: TimerPlayer's tick picks the next item, shows its caption
// and hands it to the presenter of its kind; the end of the item re-arms the
// timer. Items of a kind without a presenter in this build are skipped.
#include "package/ScreenSaverFile.h"
#include "player/FormMain.h"
#include "player/PlaylistRules.h"

namespace show {

namespace {
constexpr int SkipIntervalMs = 1;
}

void TFormMain::TimerPlayerTimer()
{
    TimerPlayer.stop();
    MediaIndex = NextMediaIndex(MediaIndex, Package.MediaList.Count(), Package.MediaPlayOrder);
    TItemRecord item;
    Package.MediaList.Get(MediaIndex, item);
    SetCaptionText(item.Caption);
    ShownKind = item.Kind;
    // Pictures, Flash movies, videos and RealMedia clips get their presenters
    // with their own parts of the player; until then each is skipped.
    SkipItem();
}

void TFormMain::SkipItem()
{
    TimerPlayer.setInterval(SkipIntervalMs);
    TimerPlayer.start();
}

void TFormMain::PicShowComplete() { TimerPlayer.start(); }

}  // namespace show
