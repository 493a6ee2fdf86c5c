// The toolkit's painter of scripts' bitmaps (swf/BitmapPainter.h): the
// renderer draws clips, text and other bitmaps into a bitmap's pixels, the
// filters of swf/render/Filters.h filter them.
#pragma once

#include "swf/BitmapPainter.h"

#include <memory>

namespace show::swf {

std::shared_ptr<TBitmapPainter> MakeToolkitBitmapPainter();

}  // namespace show::swf
