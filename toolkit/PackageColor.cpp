// The package's colours as toolkit colours.
#include "toolkit/PackageColor.h"

#include <QGuiApplication>
#include <QPalette>

#include "package/CaptionFont.h"

namespace show {

namespace {
// System colour indices and the palette role that plays their part here.
struct TSystemColor {
    std::int32_t Index;
    QPalette::ColorRole Role;
};
constexpr TSystemColor SystemColors[] = {
    {0, QPalette::Button},          // scroll bar
    {1, QPalette::Window},          // desktop
    {2, QPalette::Highlight},       // active caption
    {3, QPalette::Mid},             // inactive caption
    {4, QPalette::Window},          // menu
    {5, QPalette::Base},            // window
    {6, QPalette::Shadow},          // window frame
    {7, QPalette::WindowText},      // menu text
    {8, QPalette::Text},            // window text
    {9, QPalette::HighlightedText}, // caption text
    {10, QPalette::Window},         // active border
    {11, QPalette::Window},         // inactive border
    {12, QPalette::Dark},           // application workspace
    {13, QPalette::Highlight},
    {14, QPalette::HighlightedText},
    {15, QPalette::Button},         // button face
    {16, QPalette::Dark},           // button shadow
    {17, QPalette::PlaceholderText},// grey text
    {18, QPalette::ButtonText},
    {19, QPalette::Light},          // inactive caption text
    {20, QPalette::Light},          // button highlight
    {21, QPalette::Shadow},         // 3D dark shadow
    {22, QPalette::Midlight},       // 3D light
    {23, QPalette::ToolTipText},
    {24, QPalette::ToolTipBase},
    {26, QPalette::Link},           // hot light
    {27, QPalette::Highlight},      // gradient active caption
    {28, QPalette::Mid},            // gradient inactive caption
    {29, QPalette::Highlight},      // menu highlight
    {30, QPalette::Window},         // menu bar
};
}  // namespace

QColor PackageColor(std::int32_t value)
{
    if ((value & SystemColorFlag) == 0)
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    const std::int32_t index = value & 0xFF;
    const QPalette palette = QGuiApplication::palette();
    for (const TSystemColor& color : SystemColors)
        if (color.Index == index) return palette.color(QPalette::Active, color.Role);
    return Qt::black;
}

}  // namespace show
