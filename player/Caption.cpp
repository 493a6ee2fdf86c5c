#include "player/Caption.h"

#include <QLabel>

#include "package/PackageText.h"
#include "package/ScreenSaverFile.h"
#include "toolkit/PackageColor.h"
#include "toolkit/PackageFont.h"

namespace show {

namespace {
const TCaptionPlacement Placements[] = {
    {TCaptionDock::Hidden, Qt::AlignLeft},
    {TCaptionDock::Top, Qt::AlignLeft},
    {TCaptionDock::Top, Qt::AlignHCenter},
    {TCaptionDock::Top, Qt::AlignRight},
    {TCaptionDock::Bottom, Qt::AlignLeft},
    {TCaptionDock::Bottom, Qt::AlignHCenter},
    {TCaptionDock::Bottom, Qt::AlignRight},
};
}  // namespace

TCaptionPlacement CaptionPlacement(std::uint8_t captionLocation)
{
    if (captionLocation < std::size(Placements)) return Placements[captionLocation];
    return {};
}

TCaption::TCaption(QWidget& window) : Label(new QLabel(&window))
{
    Label->setText(QString());
    Label->move(232, 8);
    Label->hide();  // until it is set up: sizing a label loads the fonts, which the first frame does not wait for
}

void TCaption::SetupCaption(const TScreenSaverFile& package, int width, int height)
{
    Label->setFont(ToolkitFont(package.CaptionFont));
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, PackageColor(package.CaptionFont.Color));
    Label->setPalette(palette);
    Label->setCursor(Qt::BlankCursor);
    Label->setWordWrap(false);

    const TCaptionPlacement placement = CaptionPlacement(package.CaptionLocation);
    const int lineHeight = Label->fontMetrics().height();
    switch (placement.Dock) {
    case TCaptionDock::Hidden: return;  // stays hidden
    case TCaptionDock::Top: Label->setGeometry(0, 0, width, lineHeight); break;
    case TCaptionDock::Bottom: Label->setGeometry(0, height - lineHeight, width, lineHeight); break;
    case TCaptionDock::Undocked: break;
    }
    Docked = placement.Dock != TCaptionDock::Undocked;
    Label->setAlignment(placement.Alignment | Qt::AlignVCenter);
    Label->show();
}

void TCaption::SetText(const std::string& caption)
{
    Label->setText(QString::fromStdString(DecodePackageText(caption)));
    if (!Docked) Label->adjustSize();  // an undocked label sizes itself to its text
}

}  // namespace show
