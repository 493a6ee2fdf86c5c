// Black windows over every screen but the one the show plays on, so that a
// second monitor does not keep showing the desktop. They hide the cursor; the
// player window's input filter sees their input like its own, so the show's
// exit rules hold on every screen. A monitor plugged in while the show runs is
// covered too, and one unplugged loses its cover.
#pragma once

#include <QObject>
#include <map>
#include <memory>

class QScreen;
class QWidget;

namespace show {

class TCoverWindows {
public:
    // Covers every screen except `showScreen`; shown by Show().
    explicit TCoverWindows(QScreen* showScreen);
    ~TCoverWindows();
    TCoverWindows(const TCoverWindows&) = delete;
    TCoverWindows& operator=(const TCoverWindows&) = delete;

    void Show();

private:
    void Cover(QScreen* screen);
    void Uncover(QScreen* screen);

    QScreen* ShowScreen;
    bool Shown = false;
    QObject Watch;  // the context of the screen-list connections
    std::map<QScreen*, std::unique_ptr<QWidget>> Covers;
};

}  // namespace show
