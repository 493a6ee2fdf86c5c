// TWindowVideoSurface: the video surface (a TVideoSurface) for the paths where
// mpv presents the frames itself (media/VideoRender.h): a native child window
// of the stage whose id the handle is given (`wid`), so that mpv's own video
// output draws and scales each frame from its own thread, as mpv's own window
// does, and no frame passes through the GUI thread. It must exist before the
// handle. mpv takes no input there: the clicks, moves and keys over it reach
// the window's event filter through this widget's own native window, and the
// cursor stays as hidden as over the rest of the stage. It draws nothing of
// its own, so Frame() is empty and OnFrameDrawn is never called: the engine
// says when playback (and with it the first frame) has started.
#pragma once

#include <QWidget>
#include <cstdint>

#include "media/VideoSurface.h"

namespace show {

class TWindowVideoSurface : public QWidget, public TVideoSurface {
public:
    explicit TWindowVideoSurface(QWidget* parent);

    QWidget& Widget() override { return *this; }
    bool IsValid() const override { return WindowId != 0; }
    QImage Frame() override { return {}; }
    // The native window mpv presents into.
    std::uint64_t NativeWindow() const { return WindowId; }

private:
    std::uint64_t WindowId = 0;
};

}  // namespace show
