// How video frames reach the screen, and how that is decided. Where the
// platform has native windows (X11, also under XWayland), mpv's own video
// output presents into a native child window of the stage from mpv's own
// thread, so no frame passes through the GUI thread: its X11 output on a
// software renderer, its GPU output with hardware decoding on a hardware one.
// Elsewhere (Wayland without X) the render API draws into the toolkit's
// widgets: software into an image the toolkit paints, OpenGL into an OpenGL
// widget. OpenGL is taken only where a context on a hardware renderer can be
// made: on a software one (Mesa's llvmpipe, as under Xvfb) it drops most
// frames. The variable SHOW_VIDEO_RENDER=software|opengl|window forces a path,
// for tests and diagnosis; forced OpenGL still needs a context, a forced
// window a platform with native windows. These are pure functions of what the
// probe found (media/GlProbe.h), of the platform and of the variable.
#pragma once

#include <string>
#include <string_view>

namespace show {

enum class TVideoRender {
    Software,   // the render API into an image the toolkit paints
    OpenGL,     // the render API into an OpenGL widget
    WindowX11,  // mpv's X11 output in a native window
    WindowGpu,  // mpv's GPU output, with hardware decoding, in a native window
};

// Whether mpv presents the frames itself, in a native window of the stage.
inline bool PresentsInWindow(TVideoRender render)
{
    return render == TVideoRender::WindowX11 || render == TVideoRender::WindowGpu;
}

// What SHOW_VIDEO_RENDER asks for.
enum class TRenderSwitch { Auto, Software, OpenGL, Window };

inline constexpr const char* RenderSwitchVariable = "SHOW_VIDEO_RENDER";

// What an OpenGL probe found.
struct TGlProbe {
    bool ContextMade = false;  // a context could be made current
    std::string Renderer;      // its GL_RENDERER; empty without a context
};

// The switch a value of the variable names (null: not set). Case is ignored;
// a value that names no path counts as not set.
TRenderSwitch ParseRenderSwitch(const char* value);

// True for a renderer that draws on the processor (Mesa's llvmpipe, softpipe
// and swrast, and their kind), and for an unknown (empty) one.
bool IsSoftwareRenderer(std::string_view renderer);

// Whether the OpenGL probe has anything to decide: only on X11 (elsewhere
// there is no probe, media/GlProbe.h), and not for forced software. Automatic
// and window choices look for a hardware renderer, so without a graphics
// device the user may open (a render node) there is nothing to find: the probe
// would only load the software driver (LLVM and all, tens of megabytes that
// stay) to learn that. Forced OpenGL needs the context whatever it runs on.
bool NeedsGlProbe(TRenderSwitch renderSwitch, bool nativeWindows, bool renderDevice);

// The path for the switch, what the probe found, and whether the platform has
// native windows that mpv can present into.
TVideoRender ChooseVideoRender(TRenderSwitch renderSwitch, const TGlProbe& probe, bool nativeWindows);

}  // namespace show
