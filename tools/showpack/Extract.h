// Copying a show's embedded media (items and the two decorative pictures) into a folder.
#pragma once

#include <string>

#include "package/ScreenSaverFile.h"

namespace show {

// Extracts into `folder` (made when missing) under plain, unique names; prints
// one line per file. A file already there (a link too, dangling or not) is left
// as it is and named, unless `replace`. Throws TToolError when any item could
// not be extracted or was left.
void ExtractShow(const TScreenSaverFile& package, const std::string& container, const std::string& folder, bool replace);

}  // namespace show
