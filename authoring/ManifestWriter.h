// The manifest of an existing show: its settings and lists as `showpack build`
// reads them, with embedded media named as `showpack extract` writes them, so a
// manifest printed beside extracted files builds the same show again.
#pragma once

#include "package/ScreenSaverFile.h"
#include "authoring/PackageJson.h"

namespace show {

TJson ManifestOf(const TScreenSaverFile& package);

}  // namespace show
