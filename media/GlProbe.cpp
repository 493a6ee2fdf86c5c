/*
 * Learns whether OpenGL can draw by making a throwaway context on a display connection opened and
 * closed within one call. ProbeOpenGl checks for GLX, then ProbeOnDisplay does the work, and a
 * step that fails leaves the probe as constructed. The other two functions are cheap checks that
 * make no context.
 */
#include "media/GlProbe.h"

#include <QGuiApplication>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// After the toolkit's headers: X11's macros (None, Bool, ...) would break them.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace show {

namespace {
// A 1 x 1 pixel buffer is all a context needs to be made current.
TGlProbe ProbeOnDisplay(Display* display)
{
    TGlProbe probe;
    const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;
    GLXFBConfig* configs = ::glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    if (configs == nullptr) return probe;
    // Copied out before the list is freed; XFree releases the array, not the configurations it
    // names. An empty list gives null.
    const GLXFBConfig config = count > 0 ? configs[0] : nullptr;
    ::XFree(configs);
    if (config == nullptr) return probe;
    const int size[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
    const GLXPbuffer pbuffer = ::glXCreatePbuffer(display, config, size);
    // True only asks for direct rendering; GLX may still give an indirect context, hence the
    // glXIsDirect test below.
    const GLXContext context = ::glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    // An indirect context streams every frame through the X server: no use for video.
    if (pbuffer != None && context != nullptr && ::glXIsDirect(display, context) &&
        ::glXMakeContextCurrent(display, pbuffer, pbuffer, context)) {
        probe.ContextMade = true;
        // Copied while the context is current, as the string belongs to it.
        if (const GLubyte* renderer = ::glGetString(GL_RENDERER)) probe.Renderer = reinterpret_cast<const char*>(renderer);
        ::glXMakeContextCurrent(display, None, None, nullptr);
    }
    // Reached on success and failure alike, so each is tested before it is destroyed.
    if (context != nullptr) ::glXDestroyContext(display, context);
    if (pbuffer != None) ::glXDestroyPbuffer(display, pbuffer);
    return probe;
}
}  // namespace

bool HasRenderDevice()
{
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        // "renderD128" passes the name test, "card0" does not.
        if (name.rfind("renderD", 0) == 0 && ::access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

bool PlatformTakesGlSurfaces() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

TGlProbe ProbeOpenGl(const char* displayName)
{
    Display* display = ::XOpenDisplay(displayName);
    if (display == nullptr) return {};
    int errorBase = 0;
    int eventBase = 0;
    const TGlProbe probe = ::glXQueryExtension(display, &errorBase, &eventBase) ? ProbeOnDisplay(display) : TGlProbe{};
    ::XCloseDisplay(display);
    return probe;
}

}  // namespace show
