// Xlib lives in this file alone: its headers define KeyPress, None and Bool as
// macros that break toolkit code.
#include "platform/ScreenSaver.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace show {

void SetScreenSaverActive(bool active)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr) return;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return;
    XScreenSaverSuspend(display, active ? False : True);
    XFlush(display);
}

}  // namespace show
