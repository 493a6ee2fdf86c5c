// TGlVideoSurface: the OpenGL surface a video is shown on, a widget of the
// player's stage. mpv's OpenGL renderer draws each frame straight into the
// widget's framebuffer (converted and scaled on the graphics card, which may
// also decode it), and the toolkit composes that into the window. mpv's
// notices only post a call, merged while one waits; a due frame is drawn at
// once, shown or hidden (a presenter may show the surface only after its first
// frame, and mpv wants every due frame drawn), and drawing never blocks for
// the frame's display time. mpv's renderer lives on the widget's context: it
// is made with the surface (so a surface that cannot draw is known before it
// is used) and freed, with the context current, before the context or the
// handle ends.
#pragma once

#include <QMetaObject>
#include <QOpenGLWidget>
#include <QSize>
#include <atomic>

#include "media/MpvApi.h"
#include "media/VideoSurface.h"

namespace show {

class TMpvHandle;

class TGlVideoSurface : public QOpenGLWidget, public TVideoSurface {
public:
    // Renders the frames of `handle`, which must outlive this control. Only
    // where the toolkit can compose OpenGL widgets (PlatformTakesGlSurfaces).
    TGlVideoSurface(TMpvHandle& handle, QWidget* parent);
    ~TGlVideoSurface() override;

    QWidget& Widget() override { return *this; }
    bool IsValid() const override { return Context != nullptr; }
    // Read back from the framebuffer.
    QImage Frame() override { return grabFramebuffer(); }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void CreateRenderer();
    void FreeRenderer();
    void FrameDue();
    void FollowSizeWhileHidden();
    void Draw();
    void FrameShown();

    const TMpvApi& Api;
    mpv_handle* Mpv = nullptr;
    mpv_render_context* Context = nullptr;
    std::atomic<bool> RenderPending{false};
    QSize FramebufferSize;  // in device pixels, as the toolkit last made the framebuffer
    bool Stale = true;      // the framebuffer lacks the current frame (new or resized)
    bool SwapDue = false;   // a frame drawn has not reached the screen yet
    QMetaObject::Connection ContextWatch;
};

}  // namespace show
