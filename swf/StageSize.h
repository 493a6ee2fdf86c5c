// The stage size a SWF file states in its header, read from the file's first
// bytes (inflated as far as the header needs) without parsing the movie: what
// an authoring tool shows and stores as a Flash item's width and height.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "swf/Types.h"

namespace show::swf {

struct StageSize {
    int32_t width = 0;   // pixels
    int32_t height = 0;
};

// From the first bytes of a SWF file (a few hundred are plenty); nothing when
// they are not a SWF header or state no positive size.
std::optional<StageSize> ReadStageSize(std::span<const uint8_t> head);

// The same from a file; nothing when it cannot be read.
std::optional<StageSize> ReadStageSizeOfFile(const std::string& path);

}  // namespace show::swf
