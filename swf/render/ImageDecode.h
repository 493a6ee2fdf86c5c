// PNG and GIF payloads of the format's JPEG bitmap tags, decoded with the
// toolkit's image readers into the engine's premultiplied pixels.
#pragma once

#include "swf/Movie.h"

#include <cstdint>
#include <optional>
#include <span>

namespace show::swf {

std::optional<Image> DecodeToolkitImage(std::span<const uint8_t> bytes);

}  // namespace show::swf
