// TVideoSurface: what the presenters see of the widget a video is drawn on,
// whichever way it is drawn (media/VideoRender.h): the widget to place and
// show, whether it can draw, a notice after each frame, and a copy of the last
// frame for tests. CreateVideoSurface makes the surface of a path, falling
// back to software when the OpenGL surface cannot be made.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "media/MpvHandle.h"
#include "media/VideoRender.h"

class QWidget;

namespace show {

class TVideoSurface {
public:
    virtual ~TVideoSurface() = default;

    // The widget itself, a child of the stage.
    virtual QWidget& Widget() = 0;
    // Whether frames of the handle can be drawn on it.
    virtual bool IsValid() const = 0;
    // A copy of the last frame drawn (tests read its pixels).
    virtual QImage Frame() = 0;

    // Called after every frame drawn into the surface.
    std::function<void()> OnFrameDrawn;
};

// The options the handle of a video needs for the path, set before it starts:
// with OpenGL, hardware decoding where mpv deems it safe; in a native window
// (`window`, the surface's), mpv's X11 or GPU output there, taking no input
// (no cursor handling, no keys) and leaving the screen saver to the player.
TMpvOptions MpvOptionsForRender(TVideoRender render, std::uint64_t window = 0);

// A surface for the frames of `handle` (which must outlive it) drawn through
// the render API (Software and OpenGL; the window paths make their
// TWindowVideoSurface before the handle), a child of
// `parent`, owned by the caller. For OpenGL, an OpenGL surface when its context
// and mpv's renderer on it can be made, else (with hardware decoding switched
// off again) the software one. GUI thread.
TVideoSurface* CreateVideoSurface(TMpvHandle& handle, QWidget* parent, TVideoRender render);

}  // namespace show
