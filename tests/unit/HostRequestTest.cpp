// Which window a screen-saver host gives the player, read from its arguments
// and XSCREENSAVER_WINDOW; every other argument changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScreenSaverHost.h"

namespace show {
namespace {

THostRequest Read(std::vector<std::string> args, const char* environment = nullptr)
{
    args.insert(args.begin(), "show");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return ReadHostRequest(static_cast<int>(argv.size()), argv.data(), environment);
}

// -window-id first; then the window the host names in its variable (also with
// -root, which xscreensaver always passes: its window lies over the root
// window); the root window itself only when no window is named.
TEST(HostRequest, WindowThenTheVariableThenTheRoot)
{
    struct {
        std::vector<std::string> Args;
        const char* Variable;
        THostKind Kind;
        std::uint64_t Window;
    } cases[] = {
        {{}, nullptr, THostKind::None, 0},
        {{"/s", "-nolock", "--fullscreen", "-geometry", "640x480"}, nullptr, THostKind::None, 0},
        {{"-window-id", "0x3a00007"}, nullptr, THostKind::Window, 0x3a00007},
        {{"-window-id", "44040199"}, nullptr, THostKind::Window, 44040199},
        {{"-root"}, nullptr, THostKind::RootWindow, 0},
        {{"-root", "-window-id", "0x10"}, "0x20", THostKind::Window, 0x10},
        {{"-root"}, "0x20", THostKind::Window, 0x20},
        {{"-root"}, "garbage", THostKind::RootWindow, 0},
        {{}, "0x20", THostKind::Window, 0x20},
        {{"-window-id", "7", "-window-id", "9"}, nullptr, THostKind::Window, 9},
        // a variable that names no window is not a host's
        {{}, "", THostKind::None, 0},
        {{}, "0", THostKind::None, 0},
        {{}, "window", THostKind::None, 0},
        {{}, "0x1ffffffff", THostKind::None, 0},
        {{"--window-id", "0x10", "-Root"}, nullptr, THostKind::None, 0},  // not the host's spelling: changes nothing
    };
    for (const auto& c : cases) {
        const THostRequest request = Read(c.Args, c.Variable);
        std::string described;
        for (const std::string& arg : c.Args) described += arg + " ";
        EXPECT_EQ(request.Kind, c.Kind) << described << "with " << (c.Variable ? c.Variable : "no variable");
        EXPECT_EQ(request.Window, c.Window) << described;
        EXPECT_EQ(request.Error, "") << described;
    }
}

TEST(HostRequest, AWindowNumberThatCannotBeReadIsAnError)
{
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-window-id"}, {"-window-id", ""}, {"-window-id", "0"},
                                               {"-window-id", "-5"}, {"-window-id", "0x"}, {"-window-id", "12ab"},
                                               {"-window-id", "99999999999999999999"}, {"-window-id", "-root"}}) {
        const THostRequest request = Read(args, "0x20");
        EXPECT_FALSE(request.Error.empty()) << args.back();
    }
}

}  // namespace
}  // namespace show
