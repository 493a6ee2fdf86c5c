// Sending what the program has drawn to the window system now. The toolkit
// hands a painted frame to the X server in a request that may wait in the
// connection's buffer until the event loop next goes idle; a long piece of
// work right after the first frame would hold it back from the screen.
#pragma once

namespace show {

// Flushes the connection to the X server; does nothing without one.
void FlushDisplay();

}  // namespace show
