// Fonts as the package stores them, turned into toolkit fonts and back.
#pragma once

#include <QFont>

#include "package/CaptionFont.h"

namespace show {

// The toolkit font of a package font; a family the machine lacks falls back
// through fontconfig to the closest one it has. A negative size is a height in pixels.
QFont ToolkitFont(const TCaptionFont& font);

// The package font of a toolkit font; colour and character set are kept from `base`
// (the toolkit's font dialog chooses neither).
TCaptionFont PackageFont(const QFont& font, const TCaptionFont& base);

}  // namespace show
