#include "package/CaptionFont.h"

namespace show {

TCaptionFont DefaultCaptionFont()
{
    TCaptionFont font;
    font.Name = "MS Sans Serif";
    font.Color = SystemWindowTextColor;
    font.Charset = 1;  // the default character set
    font.Size = 8;
    font.Style = 0;
    return font;
}

}  // namespace show
