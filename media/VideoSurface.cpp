#include "media/VideoSurface.h"

#include "media/GlMediaControl.h"
#include "media/GlProbe.h"
#include "media/MediaControl.h"

namespace show {

TMpvOptions MpvOptionsForRender(TVideoRender render)
{
    if (render == TVideoRender::OpenGL) return {{"hwdec", "auto-safe"}};
    return {};
}

TVideoSurface* CreateVideoSurface(TMpvHandle& handle, QWidget* parent, TVideoRender render)
{
    if (render == TVideoRender::OpenGL && PlatformTakesGlSurfaces()) {
        auto* surface = new TGlMediaControl(handle, parent);
        if (surface->IsValid()) return surface;
        delete surface;
    }
    // Frames for the software renderer are decoded where it can read them.
    if (render == TVideoRender::OpenGL) handle.Command({"set", "hwdec", "no"});
    return new TMediaControl(handle, parent);
}

}  // namespace show
