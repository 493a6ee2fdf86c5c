// The caption's placement as the show's settings give it.
#pragma once

#include <Qt>
#include <cstdint>

namespace show {

enum class TCaptionDock { Hidden, Top, Bottom, Undocked };

struct TCaptionPlacement {
    TCaptionDock Dock = TCaptionDock::Undocked;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// 0 hidden; 1-3 top left, middle, right; 4-6 bottom left, middle, right;
// any other value leaves the label where the form puts it, undocked.
TCaptionPlacement CaptionPlacement(std::uint8_t captionLocation);

}  // namespace show
