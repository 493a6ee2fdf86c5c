// Where a media kind plugs into the player. Each kind of the visual playlist
// (pictures, Flash movies, videos, RealMedia clips) has one presenter behind
// this interface; the window creates them and registers each with the
// playlist sequencer (TFormMain's constructor), which brings a kind's control
// up when the list moves to it, hands it the items of its kind, retires it when
// the list moves on, and runs the next step when the presenter says the item
// has ended. A kind without a presenter is skipped. The music list is not a
// presenter: it plays beside the visual list (TMusicPlaylist).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "package/ItemList.h"

namespace show {

class TPresenter {
public:
    // Called when the current item has ended (or failed): the next playlist
    // step follows after `delayMs` milliseconds.
    using TItemEnded = std::function<void(std::int32_t delayMs)>;

    virtual ~TPresenter() = default;

    // The playlist moved to this kind: make its control visible where the kind
    // shows it at once (movies show theirs once the file has opened).
    virtual void BringUp() = 0;
    // Plays one item of this kind; its end is reported through ItemEnded.
    virtual void Play(const TItemRecord& item) = 0;
    // The playlist moved to another kind: stop what plays and hide the control.
    virtual void Retire() = 0;
    // True when the item on screen takes the mouse: its moves and clicks go to
    // it and do not end the show.
    virtual bool TakesMouse() const = 0;
    // The show ends: stop everything; no item ends after this.
    virtual void Close() = 0;

    void SetItemEnded(TItemEnded ended) { ItemEnded = std::move(ended); }

protected:
    void EndItem(std::int32_t delayMs)
    {
        if (ItemEnded) ItemEnded(delayMs);
    }

private:
    TItemEnded ItemEnded;
};

}  // namespace show
