/*
 * Converts between the toolkit's logical coordinates and device pixels, for screens and for the
 * pointer. The public functions try the X11 calls first and fall back to scaling by a screen's
 * ratio. Both helpers scale about the screen's top-left corner, which is the same point in either
 * system.
 */
#include "platform/DevicePixels.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/X11Desktop.h"

namespace show {

namespace {
// The toolkit keeps each screen's top-left corner in device pixels and scales
// what lies inside it by the screen's ratio.
QPoint ToDevice(QPoint logical, const QScreen& screen)
{
    const QPoint origin = screen.geometry().topLeft();
    const double ratio = screen.devicePixelRatio();
    const QPoint inside = logical - origin;
    return origin + QPoint(static_cast<int>(std::lround(inside.x() * ratio)),
                           static_cast<int>(std::lround(inside.y() * ratio)));
}

// Rounds down to the logical unit that contains the pixel. On a screen 100 units wide at ratio 2,
// pixel 199 gives 99; rounding to nearest would give 100, just outside the screen.
QPoint ToLogical(QPoint device, const QScreen& screen)
{
    const QPoint origin = screen.geometry().topLeft();
    const double ratio = screen.devicePixelRatio();
    const QPoint inside = device - origin;
    return origin + QPoint(static_cast<int>(std::floor(inside.x() / ratio)),
                           static_cast<int>(std::floor(inside.y() / ratio)));
}
}  // namespace

QRect ScreenDeviceGeometry(const QScreen& screen)
{
    if (const std::optional<TX11Rect> monitor = X11MonitorGeometry(screen.name().toStdString()))
        return {monitor->X, monitor->Y, monitor->Width, monitor->Height};
    const QRect logical = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    return {logical.topLeft(), QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                                     static_cast<int>(std::lround(logical.height() * ratio)))};
}

QPoint CursorDevicePosition()
{
    if (const std::optional<TX11Point> pointer = X11PointerPosition()) return {pointer->X, pointer->Y};
    const QPoint logical = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(logical);
    // A position on no screen borrows the primary screen's ratio; with no screen at all it is
    // returned unscaled.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? ToDevice(logical, *screen) : logical;
}

void MoveCursorToDevice(QPoint to)
{
    if (X11MovePointer({to.x(), to.y()})) return;
    // The screen is sought in device pixels, because the ratio that converts the point is known
    // only once its screen is found.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (!ScreenDeviceGeometry(*screen).contains(to)) continue;
        QCursor::setPos(ToLogical(to, *screen));
        return;
    }
    QCursor::setPos(to);
}

}  // namespace show
