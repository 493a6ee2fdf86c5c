// How the video path is decided, as tables: renderer names sorted into
// software and hardware, the values of SHOW_VIDEO_RENDER, the choice from the
// switch, the probe and the platform, and the handle options of each path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "media/VideoRender.h"
#include "media/VideoSurface.h"

namespace show {
namespace {

struct TRendererCase {
    const char* Renderer;
    bool Software;
};

TEST(VideoRender, RenderersAreSortedIntoSoftwareAndHardware)
{
    // The software names must be found anywhere in the text and in either case, as in "Gallium 0.4
    // on llvmpipe" and the capitals row. "LLVM" alone must not decide: the AMD Radeon names and
    // the SVGA3D one contain it and still count as hardware.
    const TRendererCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
        {"Gallium 0.4 on softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"Google SwiftShader", true},
        {"LLVMPIPE (LLVM 15.0.6, 256 BITS)", true},
        {"", true},   // unknown: not known to be hardware
        {"   ", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"Mesa Intel(R) Xe Graphics (TGL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"AMD Radeon Graphics (renoir, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1050 Ti/PCIe/SSE2", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"NV137", false},  // nouveau
        {"virgl (AMD Radeon RX 6600)", false},
        {"SVGA3D; build: RELEASE;  LLVM;", false},
    };
    // The quotes make the empty and the blank name visible in a failure message.
    for (const TRendererCase& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.Renderer), c.Software) << '"' << c.Renderer << '"';
}

struct TSwitchCase {
    const char* Value;
    TRenderSwitch Expected;
};

TEST(VideoRender, TheVariableNamesAPathOrNone)
{
    // Case is ignored, but the whole value has to match: "gl" and "opengl " with its trailing
    // space both fall back to Auto, as does an unknown word. The null pointer is what getenv
    // returns for a variable that is not set.
    const TSwitchCase cases[] = {
        {nullptr, TRenderSwitch::Auto},        {"", TRenderSwitch::Auto},
        {"software", TRenderSwitch::Software}, {"SOFTWARE", TRenderSwitch::Software},
        {"opengl", TRenderSwitch::OpenGL},     {"OpenGL", TRenderSwitch::OpenGL},
        {"window", TRenderSwitch::Window},     {"Window", TRenderSwitch::Window},
        {"gl", TRenderSwitch::Auto},           {"opengl ", TRenderSwitch::Auto},
        {"auto", TRenderSwitch::Auto},         {"vulkan", TRenderSwitch::Auto},
    };
    for (const TSwitchCase& c : cases)
        EXPECT_EQ(ParseRenderSwitch(c.Value), c.Expected) << (c.Value != nullptr ? c.Value : "(not set)");
}

// One row of the decision: the three inputs of ChooseVideoRender and the path they must give. The
// name is there for the failure message.
struct TChoiceCase {
    const char* Name;
    TRenderSwitch Switch;
    TGlProbe Probe;
    bool NativeWindows;  // the platform has them (X11, XWayland)
    TVideoRender Expected;
};

TEST(VideoRender, MpvPresentsInAWindowWhereThereAreNativeWindowsElseOpenGlOnlyOnHardware)
{
    // The probe results that matter: a context on hardware, one on a software renderer, one whose
    // renderer gives no name, and no context at all. The unnamed one must be treated like
    // software.
    const TGlProbe hardware{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
    const TGlProbe software{true, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const TGlProbe unnamed{true, ""};
    const TGlProbe none{false, ""};
    using R = TVideoRender;
    using S = TRenderSwitch;
    // With native windows, Auto and Window choose alike: WindowGpu on hardware, WindowX11 for
    // anything else. Without them Window acts as Auto does, giving OpenGL on hardware and Software
    // otherwise. A forced Software ignores the probe, while a forced OpenGL accepts even llvmpipe
    // and gives way only when no context could be made.
    const TChoiceCase cases[] = {
        {"X11, auto, hardware", S::Auto, hardware, true, R::WindowGpu},
        {"X11, auto, llvmpipe", S::Auto, software, true, R::WindowX11},
        {"X11, auto, unnamed renderer", S::Auto, unnamed, true, R::WindowX11},
        {"X11, auto, no context", S::Auto, none, true, R::WindowX11},
        {"X11, window, hardware", S::Window, hardware, true, R::WindowGpu},
        {"X11, window, no context", S::Window, none, true, R::WindowX11},
        {"X11, software, hardware", S::Software, hardware, true, R::Software},
        {"X11, opengl, hardware", S::OpenGL, hardware, true, R::OpenGL},
        {"X11, opengl, llvmpipe", S::OpenGL, software, true, R::OpenGL},
        {"X11, opengl, no context", S::OpenGL, none, true, R::Software},
        {"Wayland, auto, hardware", S::Auto, hardware, false, R::OpenGL},
        {"Wayland, auto, llvmpipe", S::Auto, software, false, R::Software},
        {"Wayland, auto, no context", S::Auto, none, false, R::Software},
        {"Wayland, window, hardware", S::Window, hardware, false, R::OpenGL},
        {"Wayland, window, no context", S::Window, none, false, R::Software},
        {"Wayland, software, hardware", S::Software, hardware, false, R::Software},
        {"Wayland, opengl, no context", S::OpenGL, none, false, R::Software},
    };
    for (const TChoiceCase& c : cases)
        EXPECT_EQ(ChooseVideoRender(c.Switch, c.Probe, c.NativeWindows), c.Expected) << c.Name;
}

struct TProbeCase {
    TRenderSwitch Switch;
    bool NativeWindows;
    bool RenderDevice;
    bool Probed;
};

TEST(VideoRender, TheProbeRunsOnlyWhereItCanChangeTheChoice)
{
    using S = TRenderSwitch;
    // With native windows, Auto and Window need a render device to be worth probing, since a
    // software renderer and a missing context both lead to WindowX11. OpenGL is probed even
    // without a device, because there an llvmpipe context gives OpenGL and no context gives
    // Software. A forced Software never needs the answer.
    const TProbeCase cases[] = {
        {S::Auto, true, true, true},       {S::Auto, true, false, false},
        {S::Window, true, true, true},     {S::Window, true, false, false},
        {S::OpenGL, true, true, true},     {S::OpenGL, true, false, true},
        {S::Software, true, true, false},  {S::Software, true, false, false},
        {S::Auto, false, true, false},     {S::OpenGL, false, true, false},
    };
    for (const TProbeCase& c : cases) {
        EXPECT_EQ(NeedsGlProbe(c.Switch, c.NativeWindows, c.RenderDevice), c.Probed)
            << "switch " << static_cast<int>(c.Switch) << ", native windows " << c.NativeWindows << ", render device "
            << c.RenderDevice;
        // Where the probe is skipped, its result (no context) gives what a probe could have given.
        if (!c.Probed && c.Switch != S::Software && c.NativeWindows) {
            // A default TGlProbe is what a skipped probe leaves behind. Putting llvmpipe in its
            // place must not alter the choice; this compares the Auto and Window rows that have
            // native windows but no render device, and both sides come to WindowX11.
            EXPECT_EQ(ChooseVideoRender(c.Switch, TGlProbe{}, true),
                      ChooseVideoRender(c.Switch, TGlProbe{true, "llvmpipe (LLVM 15.0.6, 256 bits)"}, true));
        }
    }
}

// Options named in neither list go unchecked, so a path can gain one without breaking its row.
struct TOptionsCase {
    TVideoRender Render;
    std::vector<std::pair<std::string, std::string>> Expected;  // each of these set, to these values
    std::vector<std::string> Absent;                             // and these not set
};

TEST(VideoRender, EachPathSetsTheHandleOptionsItNeeds)
{
    // The window's number as decimal text: it goes in as an integer through stoull and must come
    // back as the same digits in "wid".
    const std::string window = "4194311";
    // Only the two window paths name an output and a window; Software and OpenGL must leave both
    // unset. WindowX11 also leaves "hwdec" unset, while WindowGpu asks for "auto-safe" as OpenGL
    // does.
    const TOptionsCase cases[] = {
        {TVideoRender::Software, {}, {"hwdec", "vo", "wid"}},
        {TVideoRender::OpenGL, {{"hwdec", "auto-safe"}}, {"vo", "wid"}},
        {TVideoRender::WindowX11,
         {{"vo", "x11"}, {"wid", window}, {"input-cursor", "no"}, {"cursor-autohide", "always"}, {"stop-screensaver", "no"}},
         {"hwdec"}},
        {TVideoRender::WindowGpu,
         {{"vo", "gpu"}, {"hwdec", "auto-safe"}, {"wid", window}, {"input-cursor", "no"}, {"cursor-autohide", "always"}},
         {}},
    };
    for (const TOptionsCase& c : cases) {
        // The messages below name only the option, so the trace adds which path failed.
        SCOPED_TRACE(static_cast<int>(c.Render));
        const TMpvOptions options = MpvOptionsForRender(c.Render, std::stoull(window));
        // Gives the first option of that name, or end() when there is none; the presence and
        // absence checks both rest on that.
        const auto find = [&](const std::string& name) {
            return std::find_if(options.begin(), options.end(), [&](const auto& option) { return option.first == name; });
        };
        for (const auto& [name, value] : c.Expected) {
            const auto found = find(name);
            // This has to be an ASSERT: the next line reads through the iterator, which must not
            // be done with end(). A failure leaves the whole test, so later paths are not checked
            // then.
            ASSERT_TRUE(found != options.end()) << name;
            EXPECT_EQ(found->second, value) << name;
        }
        for (const std::string& name : c.Absent) EXPECT_TRUE(find(name) == options.end()) << name << " is not set";
    }
}

TEST(VideoRender, AVideoIsDecodedOnAThreadPerCoreWithinBoundsAndASongHasNoVideoDecoder)
{
    // The count is held between 2 and 8: 3 cores give 3 threads, 9 give 8. Zero, which
    // hardware_concurrency returns when the count is unknown, gives the lower bound.
    const std::pair<unsigned, int> cores[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {8, 8}, {9, 8}, {64, 8}};
    for (const auto& [count, threads] : cores) EXPECT_EQ(VideoDecoderThreads(count), threads) << count << " cores";

    // Runs through the whole list without stopping at a match, so that a repeated option yields
    // its final value, unlike the find in the test above.
    const auto value = [](const TMpvOptions& options, const std::string& name) -> std::string {
        std::string found = "(not set)";
        for (const auto& [key, set] : options)
            if (key == name) found = set;  // the last one set counts
        return found;
    };
    // 4 cores lie within the bounds and pass through, 32 are cut to 8. For music "vid" is "no",
    // which deselects the video track, so no thread count is expected.
    EXPECT_EQ(value(MpvOptionsFor(TMpvPurpose::Video, 4), "vd-lavc-threads"), "4");
    EXPECT_EQ(value(MpvOptionsFor(TMpvPurpose::Video, 32), "vd-lavc-threads"), "8");
    EXPECT_EQ(value(MpvOptionsFor(TMpvPurpose::Music, 4), "vd-lavc-threads"), "(not set)");
    EXPECT_EQ(value(MpvOptionsFor(TMpvPurpose::Music, 4), "vid"), "no");
}

}  // namespace
}  // namespace show
