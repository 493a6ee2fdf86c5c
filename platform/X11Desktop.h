// What the player asks the X server directly, in the server's own (device)
// pixels: where the pointer is and moving it, a monitor's place by name, and a
// window's size. Each answers nothing when the toolkit runs on no X display.
// The screen-saver switch (platform/ScreenSaver.h) is the X server's too and is
// implemented beside these. Xlib stays in X11Desktop.cpp: its headers define
// macros that break toolkit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace show {

struct TX11Point {
    int X = 0;
    int Y = 0;
};

struct TX11Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// The pointer in root-window coordinates.
std::optional<TX11Point> X11PointerPosition();
// Moves the pointer to root-window coordinates; false without X.
bool X11MovePointer(TX11Point to);
// The geometry of the RandR monitor of that name (the toolkit names its screens
// after them).
std::optional<TX11Rect> X11MonitorGeometry(const std::string& name);
// Window `id`'s place on the root window and its size; nothing when the window
// does not exist.
std::optional<TX11Rect> X11WindowGeometry(std::uint64_t id);
// The root window of the display's default screen.
std::optional<std::uint64_t> X11RootWindow();

}  // namespace show
