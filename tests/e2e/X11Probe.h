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

// A window of the test's own on the display, mapped and filled with one
// colour, for as long as the object lives: what a desktop or a screen-saver
// host shows.
class TTestWindow {
public:
    TTestWindow(const std::string& display, int x, int y, int width, int height, unsigned rgb);
    ~TTestWindow();
    TTestWindow(const TTestWindow&) = delete;
    TTestWindow& operator=(const TTestWindow&) = delete;
    // The window's number as X names it; 0 when it could not be made.
    unsigned long Id() const { return Window; }

private:
    void* Connection = nullptr;
    unsigned long Window = 0;
};

}  // namespace show::test
