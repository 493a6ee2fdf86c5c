// How the video path is decided, as tables: renderer names sorted into
// software and hardware, the values of SHOW_VIDEO_RENDER, the choice from the
// switch and the probe, and the handle options of each path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
    for (const TRendererCase& c : cases) EXPECT_EQ(IsSoftwareRenderer(c.Renderer), c.Software) << '"' << c.Renderer << '"';
}

struct TSwitchCase {
    const char* Value;
    TRenderSwitch Expected;
};

TEST(VideoRender, TheVariableNamesAPathOrNone)
{
    const TSwitchCase cases[] = {
        {nullptr, TRenderSwitch::Auto},        {"", TRenderSwitch::Auto},
        {"software", TRenderSwitch::Software}, {"SOFTWARE", TRenderSwitch::Software},
        {"opengl", TRenderSwitch::OpenGL},     {"OpenGL", TRenderSwitch::OpenGL},
        {"gl", TRenderSwitch::Auto},           {"opengl ", TRenderSwitch::Auto},
        {"auto", TRenderSwitch::Auto},         {"vulkan", TRenderSwitch::Auto},
    };
    for (const TSwitchCase& c : cases)
        EXPECT_EQ(ParseRenderSwitch(c.Value), c.Expected) << (c.Value != nullptr ? c.Value : "(not set)");
}

struct TChoiceCase {
    const char* Name;
    TRenderSwitch Switch;
    TGlProbe Probe;
    TVideoRender Expected;
};

TEST(VideoRender, OpenGlOnlyOnAHardwareRendererUnlessForced)
{
    const TGlProbe hardware{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
    const TGlProbe software{true, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const TGlProbe unnamed{true, ""};
    const TGlProbe none{false, ""};
    const TChoiceCase cases[] = {
        {"auto, hardware", TRenderSwitch::Auto, hardware, TVideoRender::OpenGL},
        {"auto, llvmpipe", TRenderSwitch::Auto, software, TVideoRender::Software},
        {"auto, unnamed renderer", TRenderSwitch::Auto, unnamed, TVideoRender::Software},
        {"auto, no context", TRenderSwitch::Auto, none, TVideoRender::Software},
        {"software, hardware", TRenderSwitch::Software, hardware, TVideoRender::Software},
        {"software, no context", TRenderSwitch::Software, none, TVideoRender::Software},
        {"opengl, hardware", TRenderSwitch::OpenGL, hardware, TVideoRender::OpenGL},
        {"opengl, llvmpipe", TRenderSwitch::OpenGL, software, TVideoRender::OpenGL},
        {"opengl, no context", TRenderSwitch::OpenGL, none, TVideoRender::Software},
    };
    for (const TChoiceCase& c : cases) EXPECT_EQ(ChooseVideoRender(c.Switch, c.Probe), c.Expected) << c.Name;
}

TEST(VideoRender, OnlyTheSoftwareSwitchNeedsNoProbe)
{
    EXPECT_TRUE(NeedsGlProbe(TRenderSwitch::Auto));
    EXPECT_TRUE(NeedsGlProbe(TRenderSwitch::OpenGL));
    EXPECT_FALSE(NeedsGlProbe(TRenderSwitch::Software));
}

struct TOptionsCase {
    TVideoRender Render;
    const char* Hwdec;  // null: not set
};

TEST(VideoRender, OpenGlHandlesDecodeOnTheGraphicsCard)
{
    const TOptionsCase cases[] = {{TVideoRender::OpenGL, "auto-safe"}, {TVideoRender::Software, nullptr}};
    for (const TOptionsCase& c : cases) {
        const TMpvOptions options = MpvOptionsForRender(c.Render);
        const auto hwdec = std::find_if(options.begin(), options.end(), [](const auto& option) { return option.first == "hwdec"; });
        if (c.Hwdec == nullptr) {
            EXPECT_TRUE(hwdec == options.end()) << "software rendering wants frames in memory";
            continue;
        }
        ASSERT_TRUE(hwdec != options.end());
        EXPECT_EQ(hwdec->second, c.Hwdec);
    }
}

}  // namespace
}  // namespace show
