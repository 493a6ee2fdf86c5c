#include "media/GlVideoSurface.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <mpv/render_gl.h>

#include "media/MpvHandle.h"

namespace show {

namespace {
void* ProcAddress(void*, const char* name)
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context != nullptr ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}
}  // namespace

TGlVideoSurface::TGlVideoSurface(TMpvHandle& handle, QWidget* parent)
    : QOpenGLWidget(parent), Api(handle.Api()), Mpv(handle.IsValid() ? handle.Raw() : nullptr)
{
    setCursor(Qt::BlankCursor);
    // The framebuffer keeps its content between paints: a frame is drawn once,
    // when it comes due, and the paint that composes it draws nothing again.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] { FrameShown(); });
    if (Mpv == nullptr) return;
    // The toolkit makes the context when the widget first shows; a read-back
    // makes it now, and with it mpv's renderer (initializeGL).
    grabFramebuffer();
}

TGlVideoSurface::~TGlVideoSurface()
{
    disconnect(ContextWatch);
    makeCurrent();
    FreeRenderer();  // before the handle ends, as mpv requires
    doneCurrent();
}

void TGlVideoSurface::initializeGL()
{
    // A new context (the first, or one after the widget changed windows) gets
    // a renderer of its own; the old context's went with it.
    disconnect(ContextWatch);
    ContextWatch = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            makeCurrent();
            FreeRenderer();
            doneCurrent();
        },
        Qt::DirectConnection);
    FramebufferSize = size() * devicePixelRatio();
    Stale = true;
    CreateRenderer();
}

void TGlVideoSurface::CreateRenderer()
{
    if (Mpv == nullptr || Context != nullptr) return;
    mpv_opengl_init_params gl{&ProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (Api.RenderContextCreate(&Context, Mpv, params) < 0) {
        Context = nullptr;
        return;
    }
    // On mpv's threads: only posts the drawing, once while one waits.
    Api.RenderContextSetUpdateCallback(
        Context,
        [](void* self) {
            auto* control = static_cast<TGlVideoSurface*>(self);
            if (control->RenderPending.exchange(true)) return;
            QMetaObject::invokeMethod(control, [control] { control->FrameDue(); }, Qt::QueuedConnection);
        },
        this);
}

void TGlVideoSurface::FreeRenderer()
{
    if (Context == nullptr) return;
    Api.RenderContextSetUpdateCallback(Context, nullptr, nullptr);
    Api.RenderContextFree(Context);
    Context = nullptr;
}

void TGlVideoSurface::resizeGL(int, int)
{
    FramebufferSize = size() * devicePixelRatio();
    Stale = true;
}

void TGlVideoSurface::paintGL()
{
    // A paint follows every new framebuffer, so it is the widget's size.
    FramebufferSize = size() * devicePixelRatio();
    if (Stale) Draw();
}

void TGlVideoSurface::FrameDue()
{
    RenderPending.store(false);
    if (Context == nullptr) return;
    if ((Api.RenderContextUpdate(Context) & MPV_RENDER_UPDATE_FRAME) == 0) return;
    FollowSizeWhileHidden();
    makeCurrent();
    Draw();
    doneCurrent();
    SwapDue = true;
    update();  // composed into the window when it shows
    if (OnFrameDrawn) OnFrameDrawn();
}

void TGlVideoSurface::FollowSizeWhileHidden()
{
    // The toolkit makes the framebuffer anew for a new size only once a hidden
    // widget shows; until then frames would be drawn (and read back) at the
    // old size. The resize is passed on now instead.
    const QSize target = size() * devicePixelRatio();
    if (isVisible() || target.isEmpty() || target == FramebufferSize) return;
    QResizeEvent resized(size(), FramebufferSize / devicePixelRatio());
    QCoreApplication::sendEvent(this, &resized);
}

void TGlVideoSurface::Draw()
{
    Stale = false;
    if (Context == nullptr) {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    mpv_opengl_fbo target{static_cast<int>(defaultFramebufferObject()), FramebufferSize.width(),
                          FramebufferSize.height(), 0};
    int flipY = 1;                // the framebuffer is bottom-up, as OpenGL's own
    int blockForTargetTime = 0;   // never wait for the frame's display time on the GUI thread
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    Api.RenderContextRender(Context, params);
}

void TGlVideoSurface::FrameShown()
{
    // mpv times frames by when they reach the screen: once for each frame drawn.
    if (!SwapDue || Context == nullptr) return;
    SwapDue = false;
    Api.RenderContextReportSwap(Context);
}

}  // namespace show
