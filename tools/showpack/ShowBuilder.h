// Writing a show executable: the player, then the embedded media, then the
// package stream, then the trailer, all into a temporary file that is renamed
// into place only when everything was written.
#pragma once

#include <string>

#include "tools/showpack/Manifest.h"

namespace show {

// Lays out the plan after `playerPath`, fills in every embedded item's Position
// and Size, and writes `outPath` with the executable bit. Throws TToolError.
void BuildShow(TShowPlan& plan, const std::string& playerPath, const std::string& outPath);

// Writes the package stream alone (what Rewrite writes) to `outPath`, atomically.
void WritePackageFile(TScreenSaverFile& package, const std::string& outPath);

}  // namespace show
