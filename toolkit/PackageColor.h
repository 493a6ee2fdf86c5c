// Colours as the package stores them: 0x00BBGGRR, or 0x80000000 plus the index
// of a system colour, which is taken from the toolkit's palette.
#pragma once

#include <QColor>
#include <cstdint>

namespace show {

QColor PackageColor(std::int32_t value);

}  // namespace show
