// The caption's font and placement as the show's settings give them.
#pragma once

#include <QFont>
#include <Qt>
#include <cstdint>

#include "package/CaptionFont.h"

namespace show {

// The toolkit font of a package font; a family the machine lacks falls back
// through fontconfig to the closest one it has.
QFont CaptionQFont(const TCaptionFont& font);

enum class TCaptionDock { Hidden, Top, Bottom, Undocked };

struct TCaptionPlacement {
    TCaptionDock Dock = TCaptionDock::Undocked;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// 0 hidden; 1-3 top left, middle, right; 4-6 bottom left, middle, right;
// any other value leaves the label where the form puts it, undocked.
TCaptionPlacement CaptionPlacement(std::uint8_t captionLocation);

}  // namespace show
