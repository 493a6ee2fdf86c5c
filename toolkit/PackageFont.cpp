/*
 * Converts fonts between the package's record and QFont in both directions, with the sign of the
 * size telling its unit: points above zero, pixels below.
 */
#include "toolkit/PackageFont.h"

#include "package/PackageText.h"

namespace show {

QFont ToolkitFont(const TCaptionFont& font)
{
    QFont result(QString::fromStdString(DecodePackageText(font.Name)));
    // Size 0 sets neither, so the toolkit's default size stays.
    if (font.Size > 0) result.setPointSize(font.Size);
    else if (font.Size < 0) result.setPixelSize(-font.Size);
    result.setBold((font.Style & FontBold) != 0);
    result.setItalic((font.Style & FontItalic) != 0);
    result.setUnderline((font.Style & FontUnderline) != 0);
    result.setStrikeOut((font.Style & FontStrikeOut) != 0);
    return result;
}

TCaptionFont PackageFont(const QFont& font, const TCaptionFont& base)
{
    TCaptionFont result = base;
    result.Name = font.family().toStdString().substr(0, 255);
    // pointSize() is -1 for a font set in pixels, so one of 16 pixels is stored as -16, which
    // ToolkitFont turns back into 16 pixels.
    result.Size = font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
    result.Style = static_cast<std::uint8_t>((font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0) |
                                             (font.underline() ? FontUnderline : 0) |
                                             (font.strikeOut() ? FontStrikeOut : 0));
    return result;
}

}  // namespace show
