/*
 * Turns a render path into mpv options and, for the paths drawn through the render API, into a
 * widget. The options come first, since the handle starts with them; CreateVideoSurface then works
 * on that handle and takes the hwdec option back if OpenGL falls through to software.
 */
#include "media/VideoSurface.h"

#include "media/GlVideoSurface.h"
#include "media/GlProbe.h"
#include "media/SoftwareVideoSurface.h"

#include <string>

namespace show {

TMpvOptions MpvOptionsForRender(TVideoRender render, std::uint64_t window)
{
    // Used by the two window cases alone; Software and OpenGL ignore `window`.
    const TMpvOptions inWindow = {
        {"wid", std::to_string(window)},
        {"input-cursor", "no"},
        {"cursor-autohide", "always"},
        {"stop-screensaver", "no"},
    };
    TMpvOptions options;
    switch (render) {
    case TVideoRender::Software: break;
    case TVideoRender::OpenGL: options = {{"hwdec", "auto-safe"}}; break;
    case TVideoRender::WindowX11:
        options = inWindow;
        options.emplace_back("vo", "x11");
        break;
    case TVideoRender::WindowGpu:
        options = inWindow;
        options.emplace_back("vo", "gpu");
        options.emplace_back("hwdec", "auto-safe");
        break;
    }
    return options;
}

TVideoSurface* CreateVideoSurface(TMpvHandle& handle, QWidget* parent, TVideoRender render)
{
    if (render == TVideoRender::OpenGL && PlatformTakesGlSurfaces()) {
        auto* surface = new TGlVideoSurface(handle, parent);
        if (surface->IsValid()) return surface;
        // mpv allows one render context per handle, so the failed surface goes before the software
        // one makes its own.
        delete surface;
    }
    // Frames for the software renderer are decoded where it can read them.
    if (render == TVideoRender::OpenGL) handle.Command({"set", "hwdec", "no"});
    // Returned without a check: IsValid() is false if its render context could not be made.
    return new TSoftwareVideoSurface(handle, parent);
}

}  // namespace show
