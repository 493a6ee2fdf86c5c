// Copying a byte range from one open file into another without holding it in
// memory: in the kernel where it can (copy_file_range, then sendfile), else
// through a bounded buffer.
#pragma once

#include <cstdint>
#include <functional>

namespace show {

// Called now and then with the number of bytes copied so far.
using TCopyProgress = std::function<void(std::uint64_t copied)>;

// Copies `length` bytes from offset `offset` of `source` to the current position
// of `target`. False on a read or write error or when the source ends early.
bool CopyRange(int source, std::uint64_t offset, int target, std::uint64_t length,
               const TCopyProgress& progress = {});

}  // namespace show
