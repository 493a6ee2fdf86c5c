/*
 * Sends each request over the toolkit's own X connection, which is borrowed and never closed here,
 * and gives up early when there is none. The pointer, monitor and window queries wait for the
 * server's reply; the screen-saver switch and the pointer move only queue a request and flush it.
 * The window lookup takes an id from its caller that may be stale, so it runs with X errors
 * silenced.
 */
#include "platform/X11Desktop.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/ScreenSaver.h"

namespace show {

namespace {
Display* ToolkitDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// A window that went away between the question and the answer raises an X
// error; the default handler would end the program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, so this replaces it everywhere while it lives;
// nested scopes must end in reverse order.
class TQuietXErrors {
public:
    explicit TQuietXErrors(Display* display) : Shown(display), Previous(XSetErrorHandler(IgnoreXError)) {}
    ~TQuietXErrors()
    {
        // Errors arrive later than the requests that cause them. The sync collects those still
        // under way while the quiet handler is in place; without it a late one would reach the
        // previous handler.
        XSync(Shown, False);
        XSetErrorHandler(Previous);
    }
    TQuietXErrors(const TQuietXErrors&) = delete;
    TQuietXErrors& operator=(const TQuietXErrors&) = delete;

private:
    Display* Shown;
    XErrorHandler Previous;
};
}  // namespace

void SetScreenSaverActive(bool active)
{
    Display* display = ToolkitDisplay();
    if (display == nullptr) return;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return;
    // The call takes the opposite sense, True to suspend. The server counts suspensions, so each
    // needs its own resume.
    XScreenSaverSuspend(display, active ? False : True);
    XFlush(display);
}

std::optional<TX11Point> X11PointerPosition()
{
    Display* display = ToolkitDisplay();
    if (display == nullptr) return std::nullopt;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // False also when the pointer is on another X screen than this root window.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &buttons))
        return std::nullopt;
    return TX11Point{rootX, rootY};
}

bool X11MovePointer(TX11Point to)
{
    Display* display = ToolkitDisplay();
    if (display == nullptr) return false;
    // No source window makes the move unconditional, and the root as destination makes the
    // coordinates absolute.
    XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, to.X, to.Y);
    XFlush(display);
    return true;
}

std::optional<TX11Rect> X11MonitorGeometry(const std::string& name)
{
    Display* display = ToolkitDisplay();
    if (display == nullptr) return std::nullopt;
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return std::nullopt;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (monitors == nullptr) return std::nullopt;
    std::optional<TX11Rect> found;
    for (int i = 0; i < count && !found; ++i) {
        // A monitor's name is an atom; its text is a copy that must be freed on every pass, match
        // or not.
        char* monitorName = XGetAtomName(display, monitors[i].name);
        if (monitorName != nullptr && name == monitorName)
            found = TX11Rect{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
        if (monitorName != nullptr) XFree(monitorName);
    }
    XRRFreeMonitors(monitors);
    return found;
}

std::optional<TX11Rect> X11WindowGeometry(std::uint64_t id)
{
    Display* display = ToolkitDisplay();
    if (display == nullptr || id == 0) return std::nullopt;
    XWindowAttributes attributes{};
    int rootX = 0, rootY = 0;
    bool found = false;
    {
        TQuietXErrors quiet(display);
        Window child = 0;
        // The order matters: attributes.root is filled only when the first call succeeds. The
        // attributes' own x and y are relative to the parent, often a window manager's frame, so
        // the window's corner is translated instead: at 4,24 inside a frame at 100,50 it gives
        // 104,74.
        found = XGetWindowAttributes(display, static_cast<Window>(id), &attributes) != 0 &&
                XTranslateCoordinates(display, static_cast<Window>(id), attributes.root, 0, 0, &rootX, &rootY,
                                      &child) != 0;
    }
    if (!found) return std::nullopt;
    return TX11Rect{rootX, rootY, attributes.width, attributes.height};
}

std::optional<std::uint64_t> X11RootWindow()
{
    Display* display = ToolkitDisplay();
    if (display == nullptr) return std::nullopt;
    return static_cast<std::uint64_t>(DefaultRootWindow(display));
}

}  // namespace show
