// How video frames reach the screen, and how that is decided. mpv's software
// renderer draws into an image the toolkit paints; its OpenGL renderer draws
// into an OpenGL widget and lets the graphics card decode and scale. OpenGL is
// taken only where a context on a hardware renderer can be made: on a software
// one (Mesa's llvmpipe, as under Xvfb) it drops most frames. The variable
// SHOW_VIDEO_RENDER=software|opengl forces a path, for tests and diagnosis;
// forced OpenGL still needs a context. These are pure functions of what the
// probe found (media/GlProbe.h) and of the variable.
#pragma once

#include <string>
#include <string_view>

namespace show {

enum class TVideoRender { Software, OpenGL };

// What SHOW_VIDEO_RENDER asks for.
enum class TRenderSwitch { Auto, Software, OpenGL };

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

// Whether the switch leaves anything for a probe to decide.
inline bool NeedsGlProbe(TRenderSwitch renderSwitch) { return renderSwitch != TRenderSwitch::Software; }

// The path for the switch and what the probe found.
TVideoRender ChooseVideoRender(TRenderSwitch renderSwitch, const TGlProbe& probe);

}  // namespace show
