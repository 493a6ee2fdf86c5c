#include "player/ShowContext.h"

#include <QGuiApplication>
#include <QScreen>

namespace show {

TScreenSize PrimaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(0, 0);
    return {size.width(), size.height()};
}

}  // namespace show
