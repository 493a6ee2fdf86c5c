// The playlist step: TimerPlayer's tick picks the next item, shows its caption
// and hands it to the presenter of its kind; the end of the item re-arms the
// timer. Items of a kind without a presenter in this build are skipped.
#include "package/ScreenSaverFile.h"
#include "picshow/PicShow.h"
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
    if (item.Kind != ShownKind) {
        RetireShownKind();
        ShownKind = item.Kind;
        BringUpKind(item.Kind);
    }
    switch (item.Kind) {
    case MediaPicture:
        NextTransitionStyle();
        PlayPicture(item);
        break;
    default:
        // Flash movies, videos and RealMedia clips get their presenters with
        // their own parts of the player; until then they are skipped like an
        // unknown kind.
        SkipItem();
        break;
    }
}

void TFormMain::RetireShownKind()
{
    if (ShownKind == MediaPicture) {
        ++PictureJob;  // a picture still being prepared is not shown
        if (PicShow->Busy()) PicShow->Stop();
        PicShow->hide();
    }
}

void TFormMain::BringUpKind(std::uint8_t kind)
{
    if (kind == MediaPicture && !PicShow->isVisible()) PicShow->show();
}

void TFormMain::SkipItem()
{
    TimerPlayer.setInterval(SkipIntervalMs);
    TimerPlayer.start();
}

void TFormMain::PicShowComplete() { TimerPlayer.start(); }

}  // namespace show
