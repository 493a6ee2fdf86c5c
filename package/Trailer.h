// The eight bytes that end a show: the offset of the package stream and the
// trailer signature, both plain 32-bit little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace show {

// The stream offset of the trailer at the end of the open file `fd`; nothing
// when the file is too short, unreadable or ends without the signature.
std::optional<std::uint32_t> ReadTrailer(int fd);

// The trailer pointing at a package stream that starts at `streamOffset`.
std::string TrailerBytes(std::uint32_t streamOffset);

}  // namespace show
