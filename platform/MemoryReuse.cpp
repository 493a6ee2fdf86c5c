#include "platform/MemoryReuse.h"

#include <malloc.h>

namespace show {

namespace {
constexpr int LargestHeapBlock = 256 << 20;   // blocks up to this come from the heap, not from mmap
constexpr int HeapKeptWhenFree = 512 << 20;   // free heap memory kept before any is returned
constexpr int Arenas = 2;                     // allocation arenas shared by all threads
}  // namespace

void KeepLargeBlocksForReuse()
{
    ::mallopt(M_ARENA_MAX, Arenas);
    ::mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, HeapKeptWhenFree);
}

}  // namespace show
