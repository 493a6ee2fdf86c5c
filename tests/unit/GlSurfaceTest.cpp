// OpenGL on a real X server (an Xvfb of the test's own, whose OpenGL is
// Mesa's llvmpipe): what the probe finds with GLX, without it, and without a
// server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/GlProbe.h"
#include "tests/support/XServer.h"

namespace show {
namespace {

// What the probe finds on a server with and without OpenGL.
struct TProbeCase {
    const char* Name;
    std::vector<std::string> ServerArguments;
    bool ContextMade;
    bool Software;
};

TEST(GlProbe, FindsLlvmpipeOnXvfbAndNothingWithoutGlx)
{
    const TProbeCase cases[] = {
        {"Xvfb with GLX", {}, true, true},
        {"Xvfb without GLX", {"-extension", "GLX"}, false, true},
    };
    for (const TProbeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::TXServer server(c.ServerArguments);
        ASSERT_TRUE(server.Started());
        const TGlProbe probe = ProbeOpenGl(server.Display().c_str());
        EXPECT_EQ(probe.ContextMade, c.ContextMade) << probe.Renderer;
        EXPECT_EQ(IsSoftwareRenderer(probe.Renderer), c.Software) << probe.Renderer;
        if (c.ContextMade) EXPECT_NE(probe.Renderer.find("llvmpipe"), std::string::npos) << probe.Renderer;
        else EXPECT_EQ(probe.Renderer, "");
    }
}

TEST(GlProbe, NoServerNoContext)
{
    std::string ended;
    {
        const test::TXServer server;
        ASSERT_TRUE(server.Started());
        ended = server.Display();
    }
    const TGlProbe probe = ProbeOpenGl(ended.c_str());
    EXPECT_FALSE(probe.ContextMade);
    EXPECT_EQ(probe.Renderer, "");
}

}  // namespace
}  // namespace show
