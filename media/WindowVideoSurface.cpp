#include "media/WindowVideoSurface.h"

#include <QPalette>

namespace show {

TWindowVideoSurface::TWindowVideoSurface(QWidget* parent) : QWidget(parent)
{
    // A native window of its own, without turning the stage or its other
    // children native.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // mpv paints all of it; the toolkit never paints over mpv's frames.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    WindowId = static_cast<std::uint64_t>(winId());
}

}  // namespace show
