// Large blocks of memory kept for reuse. The player works with screen-sized
// images (a 1920x1080 frame is 8 MB) that come and go with every picture and
// transition; handed back to the system, each new one is faulted in again page
// by page, which costs some 20 ms per frame on a virtual machine. Kept in the
// process's heap, a freed frame's memory serves the next one at once.
#pragma once

namespace show {

// Call once, first thing in main.
void KeepLargeBlocksForReuse();

}  // namespace show
