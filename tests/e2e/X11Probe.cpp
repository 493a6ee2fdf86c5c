// Xlib stays in this file: its headers' macros clash with everything else
// (the toolkit's headers come first, through X11Probe.h).
#include "tests/e2e/X11Probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace show::test {

bool ScreenSaverStartsWhenIdle(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    // The first number is the timeout in seconds.
    XSetScreenSaver(connection, 1, 0, DontPreferBlanking, AllowExposures);
    XResetScreenSaver(connection);
    // Xlib buffers requests; without this the server might get them only after the sleep, and the
    // idle second would not have run.
    XSync(connection, False);
    // Half a second more than the timeout, as a margin for the saver to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    bool started = false;
    // The query fails on a server without the screen saver extension, and the answer is then
    // false.
    if (info != nullptr && XScreenSaverQueryInfo(connection, DefaultRootWindow(connection), info))
        started = info->state == ScreenSaverOn;
    XFree(info);
    XResetScreenSaver(connection);
    XSync(connection, False);
    XCloseDisplay(connection);
    return started;
}

// The real spacing is everyMs plus the time of the grab, which is why each sample carries its own
// time. With forMs 100 and everyMs 40, samples come at about 0, 40 and 80 ms, and the round at 120
// ends the loop.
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
        // The pixel must lie on the screen: outside it the server answers with an error, which
        // Xlib's default handler meets by ending the program.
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

QImage GrabRootWindow(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return {};
    const Window root = DefaultRootWindow(connection);
    XWindowAttributes attributes{};
    XGetWindowAttributes(connection, root, &attributes);
    QImage shot;
    XImage* image = XGetImage(connection, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        shot = QImage(image->width, image->height, QImage::Format_RGB32);
        for (int y = 0; y < image->height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(shot.scanLine(y));
            // In this layout a pixel's bytes already lie as a QRgb does on a little-endian
            // machine, so whole rows can be copied. They go one by one because the two images may
            // pad their rows differently.
            if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
                std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                            static_cast<std::size_t>(image->width) * 4);
                // The server need not fill the top byte, while Format_RGB32 expects it to be 0xFF:
                // 0x00336699 becomes 0xFF336699.
                for (int x = 0; x < image->width; ++x) row[x] |= 0xFF000000u;
            } else {
                // Any other depth or byte order goes through XGetPixel, slower but independent of
                // the layout.
                for (int x = 0; x < image->width; ++x)
                    row[x] = 0xFF000000u | static_cast<QRgb>(XGetPixel(image, x, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return shot;
}

TTestWindow::TTestWindow(const std::string& display, int x, int y, int width, int height, unsigned rgb)
{
    ::Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return;
    Connection = connection;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // placed where asked, as a desktop's own windows are
    attributes.background_pixel = rgb;
    // The mask names the two attributes the server is to read. It paints the background itself, so
    // the window shows its colour without any drawing or event loop here.
    Window = XCreateWindow(connection, DefaultRootWindow(connection), x, y, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(connection, Window);
    // Waits until the server has handled the mapping, so that another client started next finds
    // the window.
    XSync(connection, False);
}

TTestWindow::~TTestWindow()
{
    auto* connection = static_cast<::Display*>(Connection);
    // Null when the constructor could not connect; there is then nothing to release. Otherwise the
    // window goes first, as destroying it needs the connection.
    if (connection == nullptr) return;
    if (Window != 0) XDestroyWindow(connection, Window);
    XCloseDisplay(connection);
}

}  // namespace show::test
