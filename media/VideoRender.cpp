/*
 * Settles the render path without keeping any state: the variable's text becomes a switch,
 * NeedsGlProbe tells whether a probe could change the outcome, and ChooseVideoRender combines the
 * switch, the probe's result and the platform. A default TGlProbe, with no context made, fits a
 * skipped probe and leads to a path without OpenGL.
 */
#include "media/VideoRender.h"

#include <algorithm>
#include <cctype>

namespace show {

namespace {
std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    // The unsigned char parameter keeps bytes above 127 from reaching std::tolower as negative
    // numbers, which would be undefined.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Names that software renderers put into GL_RENDERER.
constexpr std::string_view SoftwareRendererMarks[] = {
    "llvmpipe",             // Mesa's LLVM rasteriser ("llvmpipe (LLVM 15.0.6, 256 bits)"), also under zink
    "softpipe",             // Mesa's reference rasteriser
    "swrast",               // Mesa's classic software driver
    "software rasterizer",  // what Mesa's swrast reports itself as
    "swiftshader",          // Google's software renderer
    "mesa offscreen",       // OSMesa
};
}  // namespace

TRenderSwitch ParseRenderSwitch(const char* value)
{
    if (value == nullptr) return TRenderSwitch::Auto;
    const std::string lowered = Lowered(value);
    if (lowered == "software") return TRenderSwitch::Software;
    if (lowered == "opengl") return TRenderSwitch::OpenGL;
    if (lowered == "window") return TRenderSwitch::Window;
    return TRenderSwitch::Auto;
}

bool IsSoftwareRenderer(std::string_view renderer)
{
    const std::string lowered = Lowered(renderer);
    // An empty name, or one of spaces and tabs, gives npos here and counts as software.
    if (lowered.find_first_not_of(" \t") == std::string::npos) return true;
    // The marks are sought anywhere in the lowered name, so each must itself be written in lower
    // case.
    return std::any_of(std::begin(SoftwareRendererMarks), std::end(SoftwareRendererMarks),
                       [&lowered](std::string_view mark) { return lowered.find(mark) != std::string::npos; });
}

bool NeedsGlProbe(TRenderSwitch renderSwitch, bool nativeWindows, bool renderDevice)
{
    if (!nativeWindows) return false;
    switch (renderSwitch) {
    case TRenderSwitch::Software: return false;
    case TRenderSwitch::OpenGL: return true;
    case TRenderSwitch::Window:
    case TRenderSwitch::Auto: return renderDevice;
    }
    return false;
}

TVideoRender ChooseVideoRender(TRenderSwitch renderSwitch, const TGlProbe& probe, bool nativeWindows)
{
    // A context on llvmpipe has ContextMade true but `hardware` false: Auto then avoids OpenGL,
    // while the forced switch still takes it.
    const bool hardware = probe.ContextMade && !IsSoftwareRenderer(probe.Renderer);
    switch (renderSwitch) {
    case TRenderSwitch::Software: return TVideoRender::Software;
    case TRenderSwitch::OpenGL: return probe.ContextMade ? TVideoRender::OpenGL : TVideoRender::Software;
    case TRenderSwitch::Window:
    case TRenderSwitch::Auto: break;
    }
    // Window and Auto share this choice, so a forced window without native windows ends as Auto
    // would.
    if (nativeWindows) return hardware ? TVideoRender::WindowGpu : TVideoRender::WindowX11;
    return hardware ? TVideoRender::OpenGL : TVideoRender::Software;
}

}  // namespace show
