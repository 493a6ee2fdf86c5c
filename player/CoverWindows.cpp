#include "player/CoverWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace show {

TCoverWindows::TCoverWindows(QScreen* showScreen) : ShowScreen(showScreen)
{
    for (QScreen* screen : QGuiApplication::screens()) Cover(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &Watch, [this](QScreen* screen) { Cover(screen); });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &Watch, [this](QScreen* screen) { Uncover(screen); });
}

TCoverWindows::~TCoverWindows() = default;

void TCoverWindows::Show()
{
    Shown = true;
    for (auto& [screen, cover] : Covers) cover->showFullScreen();
}

void TCoverWindows::Cover(QScreen* screen)
{
    if (screen == ShowScreen || Covers.count(screen) != 0) return;
    auto cover = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette black = cover->palette();
    black.setColor(QPalette::Window, Qt::black);
    cover->setPalette(black);
    cover->setAutoFillBackground(true);
    cover->setCursor(Qt::BlankCursor);
    cover->setScreen(screen);
    cover->setGeometry(screen->geometry());
    if (Shown) cover->showFullScreen();
    Covers.emplace(screen, std::move(cover));
}

void TCoverWindows::Uncover(QScreen* screen) { Covers.erase(screen); }

}  // namespace show
