// The desktop in device pixels, the screen's own pixels. The toolkit places
// windows in its own units, each `devicePixelRatio` device pixels wide on a
// high-density screen; the show counts device pixels so that its pictures are
// as sharp as the screen allows and its distances are what the user sees. On
// X11 the answers are the server's own coordinates; elsewhere they are the
// toolkit's units scaled by the screen's ratio.
#pragma once

#include <QPoint>
#include <QRect>

class QScreen;

namespace show {

// The screen's place and size in device pixels.
QRect ScreenDeviceGeometry(const QScreen& screen);
// Where the pointer is, in device pixels.
QPoint CursorDevicePosition();
// Moves the pointer to a place in device pixels (where the platform lets a
// program move it at all).
void MoveCursorToDevice(QPoint to);

}  // namespace show
