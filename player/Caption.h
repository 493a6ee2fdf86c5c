// The caption of the current item: one label on the player window, styled and
// docked to the top or bottom edge (aligned left, centred or right) as the
// show's settings say, or hidden, or left undocked at its design-time place
// where it sizes itself to its text.
#pragma once

#include <Qt>
#include <cstdint>
#include <string>

class QLabel;
class QWidget;

namespace show {

class TScreenSaverFile;

enum class TCaptionDock { Hidden, Top, Bottom, Undocked };

struct TCaptionPlacement {
    TCaptionDock Dock = TCaptionDock::Undocked;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// 0 hidden; 1-3 top left, middle, right; 4-6 bottom left, middle, right;
// any other value leaves the label where the form puts it, undocked.
TCaptionPlacement CaptionPlacement(std::uint8_t captionLocation);

class TCaption {
public:
    // Creates LabelCaption on `window`, empty, at its design-time place.
    explicit TCaption(QWidget& window);

    // Font, colour, hidden cursor and placement from the package, in a window
    // `width` x `height` pixels; once, when the window is shown.
    void SetupCaption(const TScreenSaverFile& package, int width, int height);
    // The current item's caption text (bytes as stored).
    void SetText(const std::string& caption);

    QLabel* LabelCaption() const { return Label; }

private:
    QLabel* Label;  // owned by the window
    bool Docked = false;
};

}  // namespace show
