// A placed video object drawn: the picture its playback gives for the
// placement's ratio, stretched over the stream's width and height (in pixels
// of the object's space), smoothed when the stream or a script asks, through
// the object's colour transform. A stream without a size, or one outside the
// device, draws (and decodes) nothing.
#pragma once

#include "swf/DisplayObject.h"
#include "swf/render/PaintContext.h"

#include <QTransform>

namespace show::swf {

class TVideoCodecLibrary;

void PaintVideo(PaintContext& context, const DisplayObject& object, TVideoCodecLibrary& library,
                const QTransform& toDevice, const ColorTransform& cxform);

}  // namespace show::swf
