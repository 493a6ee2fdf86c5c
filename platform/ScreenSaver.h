// The system screen saver, kept from starting while a show runs. On X11 this is
// the MIT-SCREEN-SAVER suspension, which the server lifts by itself if the
// process dies, so a crash cannot leave the user's screen saver off. Without an
// X display it does nothing. (Implemented with the other X requests in
// platform/X11Desktop.cpp.)
#pragma once

namespace show {

// Suspends (false) or resumes (true) the screen saver for this client.
void SetScreenSaverActive(bool active);

}  // namespace show
