// bare_window: the start-up benchmark's peer. The least a toolkit program does
// to cover the screen: one full-screen widget painting the colour given as its
// argument (RRGGBB in hexadecimal) and nothing else, until it is killed.
#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class TBareWindow : public QWidget {
public:
    explicit TBareWindow(QColor color) : Color(color) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Color); }

private:
    QColor Color;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    bool valid = false;
    const uint rgb = arguments.size() > 1 ? arguments[1].toUInt(&valid, 16) : 0;
    if (!valid) return 2;
    TBareWindow window{QColor::fromRgb(static_cast<QRgb>(rgb))};
    // Sized to the screen before it shows, as the player's window is: without a
    // window manager, showFullScreen alone leaves the first frame at 640x480.
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.showFullScreen();
    return application.exec();
}
