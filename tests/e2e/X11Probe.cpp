// Xlib stays in this file: its headers' macros clash with everything else.
#include "tests/e2e/X11Probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <chrono>
#include <thread>

namespace show::test {

bool ScreenSaverStartsWhenIdle(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    XSetScreenSaver(connection, 1, 0, DontPreferBlanking, AllowExposures);
    XResetScreenSaver(connection);
    XSync(connection, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    bool started = false;
    if (info != nullptr && XScreenSaverQueryInfo(connection, DefaultRootWindow(connection), info))
        started = info->state == ScreenSaverOn;
    XFree(info);
    XResetScreenSaver(connection);
    XSync(connection, False);
    XCloseDisplay(connection);
    return started;
}

std::vector<TPixelSample> SamplePixel(const std::string& display, int x, int y, int forMs, int everyMs)
{
    std::vector<TPixelSample> samples;
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return samples;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int at = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        if (at > forMs) break;
        XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image != nullptr) {
            samples.push_back({at, static_cast<unsigned>(XGetPixel(image, 0, 0) & 0xFFFFFF)});
            XDestroyImage(image);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
    XCloseDisplay(connection);
    return samples;
}

}  // namespace show::test
