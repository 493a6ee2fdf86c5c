/*
 * Gives benchmarks an X server of their own and reads single pixels off its screen; the caller
 * receives the server's pid and has to end it.
 */
#include "bench/ScreenBench.h"

#include <X11/Xutil.h>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include "tests/support/Process.h"

namespace show::bench {

std::string StartXvfb(pid_t& server)
{
    int displayPipe[2];
    if (::pipe(displayPipe) != 0) return {};
    server = test::Spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1920x1080x24",
                          "-nolisten", "tcp", "-noreset"});
    ::close(displayPipe[1]);
    // With our write end closed, a server that dies early ends the read instead of blocking it. A
    // reply of "99\n" becomes ":99".
    char number[16] = {};
    const ssize_t got = ::read(displayPipe[0], number, sizeof number - 1);
    ::close(displayPipe[0]);
    return got > 0 ? ":" + std::to_string(std::atoi(number)) : std::string();
}

unsigned long ScreenPixel(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

}  // namespace show::bench
