// Reading a movie's bytes from a file: the whole file, or a byte range of a
// larger one (a movie embedded in a show is read in place, never copied out).
// Only regular files are opened, so a FIFO or a device cannot block the load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace show::swf {

struct MovieBytes {
    std::vector<uint8_t> bytes;
    std::string error;  // set when the bytes could not be read: "cannot open ...: reason"
};

// The largest movie read (a show's movie is a few megabytes at most).
constexpr uint64_t MaxMovieBytes = 512u << 20;

// `length` < 0 reads from `offset` to the end of the file.
MovieBytes ReadMovieBytes(const std::string& path, uint64_t offset = 0, int64_t length = -1);

}  // namespace show::swf
