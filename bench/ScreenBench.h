// What the benchmarks that watch the screen share: an Xvfb of their own at
// 1920x1080, one screen pixel read with XGetImage (well under a millisecond),
// and the timing helpers of bench/Timing.h.
#pragma once

#include "bench/Timing.h"

#include <X11/Xlib.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace show::bench {

// Starts Xvfb on a display number it picks; the display's name (":N"), or an
// empty string when it did not start.
std::string StartXvfb(pid_t& server);

// The pixel at (x, y) of the root window as 0xRRGGBB; 0 when it cannot be read.
unsigned long ScreenPixel(Display* display, int x, int y);

}  // namespace show::bench
