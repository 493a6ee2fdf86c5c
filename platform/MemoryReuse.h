// Large blocks of memory kept for reuse. The player works with screen-sized
// images (a 1920x1080 frame is 8 MB) that come and go with every picture and
// transition; handed back to the system, each new one is faulted in again page
// by page, which costs some 20 ms per frame on a virtual machine. Kept in the
// process's heap, a freed frame's memory serves the next one at once.
// Memory kept so is kept per allocation arena, and by default each thread that
// allocates may get an arena of its own (up to eight per core): the media
// engine's decoder, demuxer and output threads would each keep the frames they
// once held. Two arenas serve all threads: the show's memory while a video and
// a song play stays some 20 MB lower, and the engine's threads hardly contend
// for them (they reuse their buffers from pools of their own).
#pragma once

namespace show {

// Call once, first thing in main.
void KeepLargeBlocksForReuse();

}  // namespace show
