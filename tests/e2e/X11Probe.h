// What the end-to-end tests ask the X server directly.
#pragma once

#include <string>

namespace show::test {

// Whether the server's screen saver starts after a short idle time: the
// server's timeout is set to one second, the idle time reset, and after 1.5 s
// the saver's state read (then the saver is switched off again). A suspended
// screen saver never starts.
bool ScreenSaverStartsWhenIdle(const std::string& display);

}  // namespace show::test
