// The player as a screen-saver display mode: a host (xscreensaver) names the
// window to play in with `-window-id ID`, or sets XSCREENSAVER_WINDOW, or asks
// for the root window with `-root`. The show then plays inside that window at
// its size and leaves input, the cursor, idle inhibition, the other monitors
// and stacking to the host. Every other argument changes nothing.
//
// xscreensaver starts its modes with `-root` and names its own window, which
// lies over the real root window, in XSCREENSAVER_WINDOW: `-root` therefore
// means that window when it is named (the "virtual root" every display mode
// draws on), and the real root window only when it is not.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace show {

enum class THostKind {
    None,        // the show has the screen to itself
    Window,      // a window the host made
    RootWindow,  // the root window of the display
};

struct THostRequest {
    THostKind Kind = THostKind::None;
    std::uint64_t Window = 0;  // with THostKind::Window
    std::string Error;         // an argument that cannot be read: the program says so and ends
};

// A window number as hosts write it: decimal, or hexadecimal after 0x; never 0.
inline std::optional<std::uint64_t> ReadWindowNumber(const std::string& text)
{
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value == 0 || value > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

// `-window-id ID` wins over `screenSaverWindow` (the XSCREENSAVER_WINDOW
// variable, null when unset; ignored when it names no window), which wins over `-root`.
inline THostRequest ReadHostRequest(int argc, char** argv, const char* screenSaverWindow)
{
    THostRequest request;
    bool root = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-window-id") {
            const std::optional<std::uint64_t> window = i + 1 < argc ? ReadWindowNumber(argv[i + 1]) : std::nullopt;
            if (!window) {
                request.Error = "-window-id needs a window number (such as 0x3a00007)";
                return request;
            }
            request.Kind = THostKind::Window;
            request.Window = *window;
            ++i;
        } else if (arg == "-root") {
            root = true;
        }
    }
    if (request.Kind == THostKind::Window) return request;
    if (screenSaverWindow != nullptr) {
        if (const std::optional<std::uint64_t> window = ReadWindowNumber(screenSaverWindow)) {
            request.Kind = THostKind::Window;
            request.Window = *window;
            return request;
        }
    }
    if (root) request.Kind = THostKind::RootWindow;
    return request;
}

}  // namespace show
