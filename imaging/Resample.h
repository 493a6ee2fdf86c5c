// Resampling a picture to an exact size with a bilinear filter. A reduction to
// less than half first halves the picture by averaging 2x2 blocks (as often as
// needed), so that fine detail does not alias into grain.
#pragma once

#include <QImage>
#include <QSize>

namespace show {

// The picture redrawn at exactly `size` (32-bit RGB); a null image for an empty size.
QImage ResamplePicture(const QImage& source, QSize size);

}  // namespace show
