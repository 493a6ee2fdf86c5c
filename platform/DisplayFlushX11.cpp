// Xlib lives in this file alone: its headers define macros that break toolkit code.
#include "platform/DisplayFlush.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

namespace show {

void FlushDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display != nullptr) XFlush(display);
}

}  // namespace show
