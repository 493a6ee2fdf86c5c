/*
 * Measures the stage in device pixels and in toolkit units, from the primary screen or an X11
 * window, and uses the stage's ratio to turn device rectangles into toolkit units when placing
 * controls.
 */
#include "player/ShowContext.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "platform/DevicePixels.h"
#include "platform/X11Desktop.h"

namespace show {

TStage PrimaryScreenStage()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return {screen->geometry(), ScreenDeviceGeometry(*screen), screen->devicePixelRatio(), 0};
}

std::optional<TStage> HostWindowStage(std::uint64_t id)
{
    const std::optional<TX11Rect> window = X11WindowGeometry(id);
    if (!window) return std::nullopt;
    const QRect device(window->X, window->Y, window->Width, window->Height);
    // The window's pixels are those of the screen it lies on.
    const QScreen* home = QGuiApplication::primaryScreen();
    // The centre decides for a window that lies across two screens; when no screen contains it,
    // the primary one stays.
    for (const QScreen* screen : QGuiApplication::screens())
        if (ScreenDeviceGeometry(*screen).contains(device.center())) home = screen;
    const double ratio = home != nullptr ? home->devicePixelRatio() : 1.0;
    // At ratio 1.5 a host window 1920 pixels wide becomes 1280 units; lround takes the nearest
    // unit where a plain cast would cut the fraction off.
    const QSize logical(static_cast<int>(std::lround(window->Width / ratio)),
                        static_cast<int>(std::lround(window->Height / ratio)));
    return TStage{QRect(QPoint(0, 0), logical), device, ratio, id};
}

void PlaceOnStage(QWidget& control, const TRect& device, const TStage& stage)
{
    const TRect logical = LogicalRect(device, stage.PixelRatio);
    control.setGeometry(logical.Left, logical.Top, logical.Width(), logical.Height());
}

}  // namespace show
