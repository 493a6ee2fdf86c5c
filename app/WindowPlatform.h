// Which of the toolkit's window platforms the player runs on, chosen before the
// toolkit starts. An explicit QT_QPA_PLATFORM is kept. Otherwise X11 (xcb) when
// an X display is there, also under a Wayland session (XWayland): parking the
// cursor and the screen-saver switch need X. Without X, Wayland itself, where
// the show plays without those two (the session's idle inhibition still holds).
#pragma once

#include <cstdlib>
#include <string>

namespace show {

// The platform to name, or empty to leave the toolkit's own choice; `given`
// is QT_QPA_PLATFORM's value, `x11` and `wayland` whether DISPLAY and
// WAYLAND_DISPLAY are set.
inline std::string ChooseWindowPlatform(const std::string& given, bool x11, bool wayland)
{
    if (!given.empty()) return {};
    if (x11) return "xcb";
    if (wayland) return "wayland";
    return {};
}

// Sets QT_QPA_PLATFORM to the choice, if any.
inline void UseWindowPlatform()
{
    const auto value = [](const char* name) {
        const char* set = std::getenv(name);
        return std::string(set != nullptr ? set : "");
    };
    const std::string platform =
        ChooseWindowPlatform(value("QT_QPA_PLATFORM"), !value("DISPLAY").empty(), !value("WAYLAND_DISPLAY").empty());
    if (!platform.empty()) ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace show
