// The caption label: font, placement, and the text of each item.
#include "player/Caption.h"

#include <QLabel>

#include "package/PackageText.h"
#include "package/ScreenSaverFile.h"
#include "player/FormMain.h"
#include "platform/PackageColor.h"
#include "platform/PackageFont.h"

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

void TFormMain::SetupCaption()
{
    LabelCaption->setFont(ToolkitFont(Package.CaptionFont));
    QPalette palette = LabelCaption->palette();
    palette.setColor(QPalette::WindowText, PackageColor(Package.CaptionFont.Color));
    LabelCaption->setPalette(palette);
    LabelCaption->setCursor(Qt::BlankCursor);
    LabelCaption->setWordWrap(false);

    const TCaptionPlacement placement = CaptionPlacement(Package.CaptionLocation);
    const int lineHeight = LabelCaption->fontMetrics().height();
    switch (placement.Dock) {
    case TCaptionDock::Hidden: LabelCaption->hide(); return;
    case TCaptionDock::Top: LabelCaption->setGeometry(0, 0, width(), lineHeight); break;
    case TCaptionDock::Bottom: LabelCaption->setGeometry(0, height() - lineHeight, width(), lineHeight); break;
    case TCaptionDock::Undocked: break;
    }
    CaptionDocked = placement.Dock != TCaptionDock::Undocked;
    LabelCaption->setAlignment(placement.Alignment | Qt::AlignVCenter);
}

void TFormMain::SetCaptionText(const std::string& caption)
{
    LabelCaption->setText(QString::fromStdString(DecodePackageText(caption)));
    if (!CaptionDocked) LabelCaption->adjustSize();  // an undocked label sizes itself to its text
}

}  // namespace show
