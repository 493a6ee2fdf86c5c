#include "media/VideoSurface.h"

#include "media/MediaControl.h"

namespace show {

TVideoSurface* CreateVideoSurface(TMpvHandle& handle, QWidget* parent) { return new TMediaControl(handle, parent); }

}  // namespace show
