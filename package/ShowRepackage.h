// Putting a new package into an existing show executable without touching the
// player or any embedded byte: the new stream goes where the old one stood when
// no embedded range lies after it, else after everything; a new trailer ends
// the file. Written to a temporary file renamed over the show, keeping its mode.
#pragma once

#include <string>

namespace show {

class TScreenSaverFile;

// Throws std::system_error or std::runtime_error; the show is unchanged then.
void ReplacePackageInShow(const std::string& showPath, TScreenSaverFile& package);

}  // namespace show
