#include "media/SoftwareVideoSurface.h"

#include <QMetaObject>
#include <QPainter>
#include <cstdlib>

#include "media/MpvHandle.h"

namespace show {

namespace {
constexpr std::size_t RenderAlignment = 64;  // mpv's fast paths want 64-byte rows and start
constexpr int SmallestSurface = 16;          // a frame is rendered even before the size is known

// Sets the alpha byte of every 32-bit pixel to 255, row padding included; a
// plain loop over words that the compiler turns into vector code (at -O3).
void MakeOpaque(std::uint32_t* __restrict pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
}
}  // namespace

TSoftwareVideoSurface::TSoftwareVideoSurface(TMpvHandle& handle, QWidget* parent) : QWidget(parent), Api(handle.Api())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    if (!handle.IsValid()) return;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (Api.RenderContextCreate(&Context, handle.Raw(), params) < 0) {
        Context = nullptr;
        return;
    }
    // On mpv's threads: only posts the rendering, once while one waits.
    Api.RenderContextSetUpdateCallback(
        Context,
        [](void* self) {
            auto* control = static_cast<TSoftwareVideoSurface*>(self);
            if (control->RenderPending.exchange(true)) return;
            QMetaObject::invokeMethod(control, [control] { control->Render(); }, Qt::QueuedConnection);
        },
        this);
}

TSoftwareVideoSurface::~TSoftwareVideoSurface()
{
    if (Context == nullptr) return;
    Api.RenderContextSetUpdateCallback(Context, nullptr, nullptr);
    Api.RenderContextFree(Context);  // before the handle ends, as mpv requires
}

void TSoftwareVideoSurface::EnsureBuffer(QSize size)
{
    if (Image.size() == size && Buffer) return;
    Stride = (static_cast<std::size_t>(size.width()) * 4 + RenderAlignment - 1) / RenderAlignment * RenderAlignment;
    const std::size_t bytes = Stride * static_cast<std::size_t>(size.height());
    Buffer = {static_cast<std::uint8_t*>(std::aligned_alloc(RenderAlignment, bytes)), std::free};
    std::fill_n(Buffer.get(), bytes, std::uint8_t{0});
    Image = QImage(Buffer.get(), size.width(), size.height(), static_cast<qsizetype>(Stride), QImage::Format_RGB32);
}

QSize TSoftwareVideoSurface::DevicePixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void TSoftwareVideoSurface::Render()
{
    RenderPending.store(false);
    if (Context == nullptr) return;
    if ((Api.RenderContextUpdate(Context) & MPV_RENDER_UPDATE_FRAME) == 0) return;
    RenderFrame(true);
}

void TSoftwareVideoSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Context != nullptr && !Image.isNull()) RenderFrame(false);
}

void TSoftwareVideoSurface::RenderFrame(bool fresh)
{
    // Frames are rendered in the screen's own pixels, so a video is as sharp
    // as a high-density screen allows.
    const QSize target = DevicePixelSize().expandedTo(QSize(SmallestSurface, SmallestSurface));
    EnsureBuffer(target);
    Image.setDevicePixelRatio(devicePixelRatioF());
    int surfaceSize[2] = {target.width(), target.height()};
    char format[] = "bgr0";
    int blockForTargetTime = 0;  // never wait for the frame's display time on the GUI thread
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, surfaceSize},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &Stride},
        {MPV_RENDER_PARAM_SW_POINTER, Buffer.get()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (Api.RenderContextRender(Context, params) < 0) return;
    // mpv leaves the fourth byte 0; the toolkit reads it as alpha.
    MakeOpaque(reinterpret_cast<std::uint32_t*>(Buffer.get()), Stride / 4 * static_cast<std::size_t>(target.height()));
    update();
    if (fresh && OnFrameDrawn) OnFrameDrawn();
}

void TSoftwareVideoSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (Image.isNull()) painter.fillRect(rect(), Qt::black);
    else if (Image.size() == DevicePixelSize()) painter.drawImage(0, 0, Image);
    else painter.drawImage(rect(), Image);  // resized since the last frame: until the next one
}

}  // namespace show
