// Opening what the user names as SHOW: a show executable (it ends with the
// package trailer) or a stand-alone package file (it starts with the
// complemented signature).
#pragma once

#include <string>

#include "package/ScreenSaverFile.h"
#include "package/ShowFileKind.h"

namespace show {

// The kind of `path`; a file that cannot be opened is a TToolError.
TShowFileKind ShowFileKindOf(const std::string& path);
const char* ShowFileKindName(TShowFileKind kind);

// Opens `path` in `package` by its kind (read-only). Returns the kind; for
// Neither the package is left fresh.
TShowFileKind OpenShowFile(const std::string& path, TScreenSaverFile& package);

// Like OpenShowFile, but a file that is neither, or that cannot be read, is a TToolError.
TShowFileKind OpenShowFileOrFail(const std::string& path, TScreenSaverFile& package);

}  // namespace show
