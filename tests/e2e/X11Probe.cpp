// Xlib stays in this file: its headers' macros clash with everything else.
#include "tests/e2e/X11Probe.h"

#include <X11/Xlib.h>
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

}  // namespace show::test
