// What the end-to-end tests ask the X server directly.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace show::test {

// Whether the server's screen saver starts after a short idle time: the
// server's timeout is set to one second, the idle time reset, and after 1.5 s
// the saver's state read (then the saver is switched off again). A suspended
// screen saver never starts.
bool ScreenSaverStartsWhenIdle(const std::string& display);

// Samples the screen's pixel (x, y) as 0xRRGGBB every `everyMs` for `forMs`,
// with the time of each sample in ms from the start: cheap enough to follow a
// show's pictures as they change.
struct TPixelSample {
    int AtMs;
    unsigned Rgb;
};
std::vector<TPixelSample> SamplePixel(const std::string& display, int x, int y, int forMs, int everyMs);

// The whole root window as it is on screen now (opaque RGB32); a null image
// when the server cannot be reached.
QImage GrabRootWindow(const std::string& display);

}  // namespace show::test
