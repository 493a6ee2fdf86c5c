// Painting a bitmap a script attached to a clip (attachBitmap): its pixels as
// they are now, one pixel 20 twips of the object's space, seen through the
// object's colour transform, smoothed when the script asked for it.
#pragma once

#include "swf/BitmapPixels.h"
#include "swf/Types.h"
#include "swf/render/PaintContext.h"

#include <QTransform>

namespace show::swf {

void PaintAttachedBitmap(PaintContext& context, const TAttachedBitmap& bitmap, const QTransform& toDevice,
                         const ColorTransform& cxform);

}  // namespace show::swf
